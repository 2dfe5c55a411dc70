#include "inventory/categories.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "sys/text.h"

namespace tavik {
namespace {

constexpr double kHour = 1.0 / 24;
// A local time with a fraction that binary doubles cannot hold exactly.
constexpr double kNow = 46003.7;

TEST(DaysBetween, WholeDaysOfTheDifference) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { double a, b; std::optional<int64_t> days; const char* what; } cases[] = {
      {kNow, kNow, 0, "the same moment"},
      {kNow, kNow - 11, 11, "exactly eleven days, although the doubles differ by less"},
      {kNow, kNow - 10 - 23 * kHour, 10, "ten days and 23 hours"},
      {kNow, kNow - 1.0 / 86400000, 0, "one millisecond"},
      {kNow, kNow + 11, 11, "a date in the future counts like one in the past"},
      {kNow, 0, 46003, "the unknown date lies far in the past"},
      {0, -1.25, 0, "18 hours before the epoch (the fraction counts away from zero)"},
      {1, -1.25, 1, "a day and 18 hours across the epoch"},
      {kNow, nan, std::nullopt, "not a number"},
      {inf, kNow, std::nullopt, "infinity"},
      {kNow, 1e300, std::nullopt, "beyond every calendar date"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DaysBetween(TDateTime(c.a), TDateTime(c.b)), c.days) << c.what;
}

struct Kind {
  bool hidden = false, update = false, toolbar = false;
};

TSoftInfo Record(Kind kind, int64_t size = 0, double installed = 0, double lastUse = kNow) {
  TSoftInfo record;
  record.DisplayName = L"Program";
  record.Hidden = kind.hidden;
  record.IsUpdate = kind.update;
  record.IsToolbar = kind.toolbar;
  record.Size = size;
  record.InstallDateT = TDateTime(installed);
  record.LastAccessDate = TDateTime(lastUse);
  return record;
}

// The kinds (0 to 6, and 7) that show the record, as a string of digits.
std::string KindsShowing(const TSoftInfo& record) {
  std::string kinds;
  for (int kind = 0; kind <= 7; ++kind)
    if (MatchCategory(record, kind, TDateTime(kNow), CategoryThresholds()) == CategoryMatch::Shown)
      kinds += char('0' + kind);
  return kinds;
}

TEST(Categories, WhichKindsShowARecord) {
  const int64_t mib50 = 52428800;
  struct Case { TSoftInfo record; const char* kinds; const char* what; } cases[] = {
      {Record({}), "01", "a plain program without size or date"},
      {Record({}, mib50), "01", "exactly 50 MiB is not large"},
      {Record({}, mib50 + 1), "015", "one byte more is"},
      {Record({}, -1), "01", "a negative size is not large"},
      {Record({}, 0, kNow - 10 - 23 * kHour), "014", "installed 10 days and 23 hours ago"},
      {Record({}, 0, kNow - 11), "01", "installed 11 days ago"},
      {Record({}, 0, kNow + 3), "014", "an install date 3 days ahead"},
      {Record({}, 0, 0, kNow - 30), "01", "used 30 days ago is not rarely used"},
      {Record({}, 0, 0, kNow - 31), "016", "used 31 days ago is"},
      {Record({}, 0, 0, 0), "016", "a last use of 0 lies far in the past"},
      {Record({false, true}, mib50 + 1, kNow, kNow - 99), "03", "updates only under updates"},
      {Record({false, false, true}, mib50 + 1, kNow, kNow - 99), "012",
       "toolbars under All Programs and Toolbars, never in the date and size views"},
      {Record({true}, mib50 + 1, kNow, kNow - 99), "", "a hidden record nowhere"},
      {Record({true, true, true}), "", "a hidden toolbar nowhere"},
  };
  for (const auto& c : cases) EXPECT_EQ(KindsShowing(c.record), c.kinds) << c.what;
}

TEST(Categories, DatesWithoutDayDifference) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CategoryThresholds thresholds;
  EXPECT_EQ(MatchCategory(Record({}, 0, 0, nan), kRarelyUsedPrograms, TDateTime(kNow), thresholds),
            CategoryMatch::NoDayDifference);
  EXPECT_EQ(MatchCategory(Record({}, 0, 1e300), kRecentlyInstalled, TDateTime(kNow), thresholds),
            CategoryMatch::NoDayDifference);
  // Only the date categories take day differences.
  EXPECT_EQ(MatchCategory(Record({}, 0, nan, nan), kAllPrograms, TDateTime(kNow), thresholds),
            CategoryMatch::Shown);
}

TEST(Categories, ThresholdsAreTheObjects) {
  CategoryThresholds thresholds;
  thresholds.LargeThreshold = 100;
  thresholds.RecentDays = 2;
  thresholds.RarelyUsedDays = 5;
  const TDateTime now(kNow);
  EXPECT_EQ(MatchCategory(Record({}, 101), kLargePrograms, now, thresholds), CategoryMatch::Shown);
  EXPECT_EQ(MatchCategory(Record({}, 0, kNow - 2.5), kRecentlyInstalled, now, thresholds),
            CategoryMatch::Shown);
  EXPECT_EQ(MatchCategory(Record({}, 0, kNow - 3), kRecentlyInstalled, now, thresholds),
            CategoryMatch::NotShown);
  EXPECT_EQ(MatchCategory(Record({}, 0, 0, kNow - 6), kRarelyUsedPrograms, now, thresholds),
            CategoryMatch::Shown);
}

TEST(Categories, SearchRule) {
  TSoftInfo record;
  record.DisplayName = L"Orbit Sketch St\u00fcdio";
  record.Is64Bit = true;
  struct Case { const wchar_t* search; bool found; } cases[] = {
      {L"", true},           {L"sketch", true},  {L"ORBIT S", true}, {L"t Sk", true},
      {L"(x64)", false},     {L"Studio", false}, {L"ST\u00fcDIO", true}, {L"st\u00dcdio", false},
      {L"orbit  sketch", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesSearch(record, c.search), c.found) << ToUtf8(c.search);
  // Only ASCII letters fold.
  record.DisplayName = L"\u00c4rger";
  EXPECT_FALSE(MatchesSearch(record, L"\u00e4rger"));
}

}  // namespace
}  // namespace tavik
