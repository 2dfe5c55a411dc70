#include "sys/date_time.h"

#include <cmath>

namespace tavik {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's civil-day algorithm).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<long long>(yoe) + era * 400 + (m <= 2));
}

// 1899-12-30 counted from 1970-01-01.
constexpr long long kEpochOffset = -25569;

}  // namespace

bool IsValidDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  int last = kDays[month - 1] + ((month == 2 && leap) ? 1 : 0);
  return day <= last;
}

std::optional<TDateTime> TDateTime::FromDate(int year, int month, int day) {
  if (!IsValidDate(year, month, day)) return std::nullopt;
  return TDateTime(double(DaysFromCivil(year, unsigned(month), unsigned(day)) - kEpochOffset));
}

std::optional<TDateTime> TDateTime::FromCivil(const CivilDateTime& t) {
  auto date = FromDate(t.year, t.month, t.day);
  if (!date) return std::nullopt;
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 ||
      t.second > 59 || t.millisecond < 0 || t.millisecond > 999)
    return std::nullopt;
  double fraction =
      ((t.hour * 60.0 + t.minute) * 60.0 + t.second + t.millisecond / 1000.0) / 86400.0;
  // Before the epoch the fraction counts away from zero, as in the day-number convention.
  return TDateTime(date->Days() < 0 ? date->Days() - fraction : date->Days() + fraction);
}

CivilDateTime TDateTime::ToCivil() const {
  CivilDateTime t;
  double whole = std::trunc(days_);
  double fraction = std::fabs(days_ - whole);
  CivilFromDays(static_cast<long long>(whole) + kEpochOffset, t.year, t.month, t.day);
  long long ms = std::llround(fraction * 86400000.0);
  if (ms >= 86400000) ms = 86399999;
  t.hour = int(ms / 3600000);
  t.minute = int(ms / 60000 % 60);
  t.second = int(ms / 1000 % 60);
  t.millisecond = int(ms % 1000);
  return t;
}

}  // namespace tavik
