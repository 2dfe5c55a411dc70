// The main window's categories of installed programs: which records each one shows, the search
// rule of the search box, and the day difference that the date categories are measured in.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "inventory/soft_info.h"
#include "sys/date_time.h"

namespace tavik {

// The `kind` of ShowCategory. The main window's six buttons are kinds 1 to 6.
enum CategoryKind : int {
  kEveryProgram = 0,       // not a button
  kAllPrograms = 1,        // everything but Windows updates (toolbars included)
  kToolbarPrograms = 2,
  kWindowsUpdates = 3,
  kRecentlyInstalled = 4,
  kLargePrograms = 5,
  kRarelyUsedPrograms = 6,
};

struct CategoryThresholds {
  int64_t LargeThreshold = 52428800;  // bytes (50 MiB); a larger Size is a large program
  int64_t RecentDays = 10;            // installed at most this many days ago
  int64_t RarelyUsedDays = 30;        // last used more than this many days ago
};

// The whole number of days between two date-times, truncated toward zero, whichever comes
// first; measured in milliseconds so that a difference of exactly N days is N. Nothing for a
// date-time that is not a number or lies beyond any calendar date.
std::optional<int64_t> DaysBetween(TDateTime a, TDateTime b);

enum class CategoryMatch {
  Shown,
  NotShown,
  NoDayDifference,  // the category needs a day difference that cannot be taken: not shown
};

// Whether the category of `kind` shows the record at the local date-time `now`. A hidden record
// and an unknown kind show nothing.
CategoryMatch MatchCategory(const TSoftInfo& record, int kind, TDateTime now,
                            const CategoryThresholds& thresholds);

// The search box's rule: an empty search finds every record; otherwise the text must occur in
// the record's DisplayName (without the "(x64)" of its row), ASCII letter case ignored.
bool MatchesSearch(const TSoftInfo& record, std::wstring_view search);

}  // namespace tavik
