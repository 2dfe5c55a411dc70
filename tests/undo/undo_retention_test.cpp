// Which undo runs go: too old first, then the oldest while the total is over the limit; the new
// run never, and a run from "the future" (a clock put back) counts as new.
#include "undo/undo_retention.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavik {
namespace {

constexpr uint64_t kDay = 864000000000ull;
constexpr uint64_t kNow = 1000 * kDay;
constexpr uint64_t kMb = 1 << 20;

TEST(UndoRetention, PurgesByAgeThenBySize) {
  const std::vector<TUndoRunSize> runs = {
      {L"new", kNow, 300 * kMb},            // the run just made
      {L"d40", kNow - 40 * kDay, 1 * kMb},  // too old
      {L"d30", kNow - 30 * kDay, 1 * kMb},  // exactly 30 days: stays by age
      {L"d10", kNow - 10 * kDay, 500 * kMb},
      {L"d2", kNow - 2 * kDay, 400 * kMb},
      {L"future", kNow + 5 * kDay, 100 * kMb},
  };
  const struct {
    const char* what;
    TUndoRetention retention;
    std::vector<std::wstring> purged;
  } cases[] = {
      {"defaults: d40 by age, then d30 and d10 for size", {30, 1024 * kMb}, {L"d10", L"d30", L"d40"}},
      {"no size limit", {30, 0}, {L"d40"}},
      {"no age limit, big enough", {0, 2048 * kMb}, {}},
      {"no limits", {0, 0}, {}},
      {"a limit below the new run: all others go", {0, 1 * kMb},
       {L"d10", L"d2", L"d30", L"d40", L"future"}},
      {"one day", {1, 0}, {L"d10", L"d2", L"d30", L"d40"}},
  };
  for (const auto& c : cases) {
    std::vector<std::wstring> purged = UndoRunsToPurge(runs, kNow, c.retention, L"new");
    std::sort(purged.begin(), purged.end());
    EXPECT_EQ(purged, c.purged) << c.what;
  }
}

TEST(UndoRetention, OldestGoFirstForSize) {
  const std::vector<TUndoRunSize> runs = {
      {L"b", kNow - 3 * kDay, 10 * kMb}, {L"a", kNow - 4 * kDay, 10 * kMb},
      {L"c", kNow - 2 * kDay, 10 * kMb}, {L"new", kNow, 10 * kMb}};
  EXPECT_EQ(UndoRunsToPurge(runs, kNow, {30, 25 * kMb}, L"new"),
            (std::vector<std::wstring>{L"a", L"b"}));
}

}  // namespace
}  // namespace tavik
