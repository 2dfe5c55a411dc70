#include "inventory/categories.h"

#include <cmath>

#include "sys/text.h"

namespace tavik {

namespace {

constexpr double kMillisecondsPerDay = 86400000.0;
// Beyond year 9999 in either direction there is no calendar date; this bound also keeps the
// millisecond count far inside 64 bits.
constexpr double kLargestDayNumber = 3000000.0;

// The day number on a straight time line: before the epoch the fraction (the time of day) counts
// away from zero, so -1.25 is 18 hours before the epoch, not 30.
std::optional<double> LinearDays(TDateTime date) {
  double days = date.Days();
  if (!std::isfinite(days) || std::fabs(days) > kLargestDayNumber) return std::nullopt;
  double whole = std::trunc(days);
  return whole + std::fabs(days - whole);
}

}  // namespace

std::optional<int64_t> DaysBetween(TDateTime a, TDateTime b) {
  auto first = LinearDays(a), second = LinearDays(b);
  if (!first || !second) return std::nullopt;
  int64_t milliseconds = std::llround(std::fabs(*first - *second) * kMillisecondsPerDay);
  return milliseconds / int64_t(kMillisecondsPerDay);
}

CategoryMatch MatchCategory(const TSoftInfo& record, int kind, TDateTime now,
                            const CategoryThresholds& thresholds) {
  if (record.Hidden) return CategoryMatch::NotShown;
  auto shownIf = [](bool condition) {
    return condition ? CategoryMatch::Shown : CategoryMatch::NotShown;
  };
  const bool plainProgram = !record.IsToolbar && !record.IsUpdate;
  switch (kind) {
    case kEveryProgram:
      return CategoryMatch::Shown;
    case kAllPrograms:
      return shownIf(!record.IsUpdate);
    case kToolbarPrograms:
      return shownIf(record.IsToolbar);
    case kWindowsUpdates:
      return shownIf(record.IsUpdate);
    case kLargePrograms:
      return shownIf(plainProgram && record.Size > thresholds.LargeThreshold);
    case kRecentlyInstalled:
    case kRarelyUsedPrograms: {
      if (!plainProgram) return CategoryMatch::NotShown;
      const bool recent = kind == kRecentlyInstalled;
      auto days = DaysBetween(now, recent ? record.InstallDateT : record.LastAccessDate);
      if (!days) return CategoryMatch::NoDayDifference;
      return shownIf(recent ? *days <= thresholds.RecentDays : *days > thresholds.RarelyUsedDays);
    }
    default:
      return CategoryMatch::NotShown;
  }
}

bool MatchesSearch(const TSoftInfo& record, std::wstring_view search) {
  return search.empty() || ContainsIgnoreCase(record.DisplayName, search);
}

}  // namespace tavik
