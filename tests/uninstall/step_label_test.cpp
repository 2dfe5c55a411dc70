// The dots of the waits' labels: one to five, one more every pollsPerDot polls, then over again.
#include "uninstall/step_label.h"

#include <gtest/gtest.h>

#include <string>

namespace tavik {
namespace {

TEST(StepLabelDots, GrowFromOneToFiveAndStartOver) {
  for (TDotCycle cycle : {kRestorePointDots, kRegistryBackupDots}) {
    SCOPED_TRACE(cycle.period);
    // Two full cycles, walked as a wait walks them.
    std::wstring seen;
    int counter = 0;
    for (int poll = 0; poll < 2 * cycle.period; ++poll) {
      const int dots = DotCount(counter, cycle);
      ASSERT_GE(dots, 1) << "poll " << poll;
      ASSERT_LE(dots, 5) << "poll " << poll;
      // The count changes only at the start of a dot's run of polls.
      const int expected = (poll % cycle.period) / cycle.pollsPerDot + 1;
      ASSERT_EQ(dots, expected) << "poll " << poll;
      counter = NextDotCounter(counter, cycle);
    }
    EXPECT_EQ(counter, 0) << "after two cycles the counter is where it began";
  }
}

TEST(StepLabelDots, CountsAtTheEdges) {
  struct Case {
    TDotCycle cycle;
    int counter, dots, next;
  };
  const Case cases[] = {
      {kRestorePointDots, 0, 1, 1},     {kRestorePointDots, 4, 1, 5},
      {kRestorePointDots, 5, 2, 6},     {kRestorePointDots, 24, 5, 0},
      {kRegistryBackupDots, 0, 1, 1},   {kRegistryBackupDots, 49, 1, 50},
      {kRegistryBackupDots, 50, 2, 51}, {kRegistryBackupDots, 249, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DotCount(c.counter, c.cycle), c.dots)
        << "counter " << c.counter << " of period " << c.cycle.period;
    EXPECT_EQ(NextDotCounter(c.counter, c.cycle), c.next)
        << "counter " << c.counter << " of period " << c.cycle.period;
  }
}

TEST(StepLabelDots, TextGetsItsDotsAndAnEmptyTextNone) {
  EXPECT_EQ(DottedText(L"Creating System Restore Point", 0, kRestorePointDots),
            L"Creating System Restore Point.");
  EXPECT_EQ(DottedText(L"Backup", 7, kRestorePointDots), L"Backup..");
  EXPECT_EQ(DottedText(L"Backup", 24, kRestorePointDots), L"Backup.....");
  EXPECT_EQ(DottedText(L"Backup", 249, kRegistryBackupDots), L"Backup.....");
  EXPECT_EQ(DottedText(L"", 0, kRestorePointDots), L"");
  EXPECT_EQ(DottedText(L"", 24, kRegistryBackupDots), L"");
}

}  // namespace
}  // namespace tavik
