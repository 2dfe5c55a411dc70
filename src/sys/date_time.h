// The system's date-time: a day number (days since 1899-12-30, the fraction is the time of day),
// as stored in records and in the software cache.
#pragma once

#include <optional>

namespace tavik {

struct CivilDateTime {
  int year = 0, month = 0, day = 0;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};

class TDateTime {
 public:
  constexpr TDateTime() = default;
  constexpr explicit TDateTime(double days) : days_(days) {}

  // Nothing for a date that does not exist (month 13, 30 February, year 0 ...).
  static std::optional<TDateTime> FromDate(int year, int month, int day);
  static std::optional<TDateTime> FromCivil(const CivilDateTime& t);

  constexpr double Days() const { return days_; }
  constexpr bool IsZero() const { return days_ == 0.0; }
  CivilDateTime ToCivil() const;

  friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.days_ == b.days_; }
  friend constexpr bool operator!=(TDateTime a, TDateTime b) { return a.days_ != b.days_; }

 private:
  double days_ = 0.0;
};

bool IsValidDate(int year, int month, int day);

}  // namespace tavik
