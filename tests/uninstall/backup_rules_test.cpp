// Registry backup folders: their names, which ones a new backup deletes, and the room it asks for.
#include "uninstall/backup_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace tavik {
namespace {

CivilDateTime At(int year, int month, int day, int hour, int minute, int second) {
  CivilDateTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  return t;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(BackupFolderNames, AreTheStartTimeWithASequenceWhenTaken) {
  EXPECT_EQ(BackupFolderName(At(2024, 3, 7, 9, 5, 1)), L"2024-03-07 09-05-01");
  EXPECT_EQ(BackupFolderName(At(2024, 3, 7, 9, 5, 1), 1), L"2024-03-07 09-05-01");
  EXPECT_EQ(BackupFolderName(At(2024, 12, 31, 23, 59, 59), 2), L"2024-12-31 23-59-59 (2)");
  EXPECT_EQ(BackupFolderName(At(987, 1, 1, 0, 0, 0), 12), L"0987-01-01 00-00-00 (12)");
  EXPECT_EQ(PartialFolderName(At(2024, 3, 7, 9, 5, 1), 4242), L"2024-03-07 09-05-01.partial-4242");
}

TEST(BackupFolderNames, ReadBackWhatTheyWrite) {
  for (int sequence : {1, 2, 9, 10, 137}) {
    const CivilDateTime t = At(2024, 2, 29, 23, 0, 59);
    const std::wstring name = BackupFolderName(t, sequence);
    auto parts = ParseBackupFolderName(name);
    ASSERT_TRUE(parts) << Narrow(name);
    EXPECT_EQ(parts->sequence, sequence) << Narrow(name);
    EXPECT_EQ(parts->started.year, 2024);
    EXPECT_EQ(parts->started.month, 2);
    EXPECT_EQ(parts->started.day, 29);
    EXPECT_EQ(parts->started.hour, 23);
    EXPECT_EQ(parts->started.minute, 0);
    EXPECT_EQ(parts->started.second, 59);
  }
  auto owner = ParsePartialFolderName(PartialFolderName(At(2024, 3, 7, 9, 5, 1), 4294967295u));
  ASSERT_TRUE(owner);
  EXPECT_EQ(*owner, 4294967295u);
}

TEST(BackupFolderNames, OtherNamesAreNotBackups) {
  const wchar_t* const others[] = {
      L"",
      L"RegBackup",
      L"2024-03-07",
      L"2024-03-07 09-05-0",    // a digit short
      L"2024-03-07 09-05-011",  // one too many
      L"2024-03-07 09:05:01",   // other separators
      L"2024-03-07T09-05-01",
      L"2024_03_07 09-05-01",
      L"2024-3-07 09-05-01",
      L" 2024-03-07 09-05-01",
      L"2024-03-07 09-05-01 ",
      L"2024-03-07 09-05-01x",
      L"2023-02-29 09-05-01",  // no such day
      L"2024-13-01 09-05-01",
      L"2024-00-01 09-05-01",
      L"2024-04-31 09-05-01",
      L"0000-01-01 00-00-00",
      L"2024-03-07 24-00-00",
      L"2024-03-07 09-60-00",
      L"2024-03-07 09-05-60",
      L"2024-03-07 09-05-01 (1)",  // the first has no sequence
      L"2024-03-07 09-05-01 (0)",
      L"2024-03-07 09-05-01 (02)",  // leading zero
      L"2024-03-07 09-05-01 (-2)",
      L"2024-03-07 09-05-01 ()",
      L"2024-03-07 09-05-01 (2",
      L"2024-03-07 09-05-01(2)",
      L"2024-03-07 09-05-01 (2) ",
      L"2024-03-07 09-05-01 (2)(3)",
      L"2024-03-07 09-05-01 (99999999999)",
      L"2024-03-07 09-05-01.partial-12",
      L"\xFF12\xFF10\xFF12\xFF14-03-07 09-05-01",  // full-width digits
  };
  for (const wchar_t* name : others) EXPECT_FALSE(ParseBackupFolderName(name)) << Narrow(name);

  const wchar_t* const notPartial[] = {
      L"2024-03-07 09-05-01",
      L"2024-03-07 09-05-01.partial-",
      L"2024-03-07 09-05-01.partial-0",
      L"2024-03-07 09-05-01.partial-012",
      L"2024-03-07 09-05-01.partial-12x",
      L"2024-03-07 09-05-01.partial-4294967296",  // above 32 bits
      L"2024-03-07 09-05-01.PARTIAL-12",
      L"2024-02-30 09-05-01.partial-12",
      L"notes.partial-12",
  };
  for (const wchar_t* name : notPartial) EXPECT_FALSE(ParsePartialFolderName(name)) << Narrow(name);
}

TEST(BackupFolderRotation, DeletesOnlyBackupsBeyondTheNewest) {
  const std::vector<std::wstring> names = {
      L"2024-01-05 10-00-00",     L"Notes",
      L"2023-12-31 23-59-59",     L"2024-01-05 10-00-00 (10)",
      L"2024-01-05 10-00-00 (9)", L"2024-01-05 10-00-00.partial-77",
      L"2024-01-04 08-00-00",     L"2024-01-05 10-00-00 (2)",
      L"2024-02-30 10-00-00",     L"desktop.ini",
  };
  struct Case {
    size_t keep;
    std::wstring made;
    std::vector<std::wstring> doomed;
  };
  const Case cases[] = {
      // (10) is newer than (9): sequences count as numbers.
      {3,
       L"2024-01-05 10-00-00 (10)",
       {L"2024-01-05 10-00-00", L"2024-01-04 08-00-00", L"2023-12-31 23-59-59"}},
      {1,
       L"2024-01-05 10-00-00 (10)",
       {L"2024-01-05 10-00-00 (9)", L"2024-01-05 10-00-00 (2)", L"2024-01-05 10-00-00",
        L"2024-01-04 08-00-00", L"2023-12-31 23-59-59"}},
      // Nothing less than the backup just made stays.
      {0,
       L"2024-01-05 10-00-00 (10)",
       {L"2024-01-05 10-00-00 (9)", L"2024-01-05 10-00-00 (2)", L"2024-01-05 10-00-00",
        L"2024-01-04 08-00-00", L"2023-12-31 23-59-59"}},
      {6, L"2024-01-05 10-00-00 (10)", {}},
      {5, L"2024-01-05 10-00-00 (10)", {L"2023-12-31 23-59-59"}},
      // Made after the clock was put back: it is the oldest by name and still stays.
      {2,
       L"2023-12-31 23-59-59",
       {L"2024-01-05 10-00-00 (9)", L"2024-01-05 10-00-00 (2)", L"2024-01-05 10-00-00",
        L"2024-01-04 08-00-00"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BackupFoldersToDelete(names, c.keep, c.made), c.doomed)
        << "keep " << c.keep << ", made " << Narrow(c.made);
  }
  EXPECT_TRUE(BackupFoldersToDelete({L"Notes", L"x.partial-1"}, 1, L"").empty());
}

TEST(BackupFolderRotation, NewestIsTheLatestStartThenTheHighestSequence) {
  EXPECT_EQ(NewestBackupFolder({L"2024-01-05 10-00-00 (9)", L"Zeta", L"2024-01-05 10-00-00 (10)",
                                L"2024-01-05 10-00-00"}),
            L"2024-01-05 10-00-00 (10)");
  EXPECT_EQ(NewestBackupFolder({L"2023-12-31 23-59-59", L"2024-01-01 00-00-00"}),
            L"2024-01-01 00-00-00");
  EXPECT_FALSE(NewestBackupFolder({L"Notes", L"2024-01-05 10-00-00.partial-3"}));
  EXPECT_FALSE(NewestBackupFolder({}));
}

TEST(BackupRoom, IsHalfAsMuchAgainAsTheLastBackup) {
  constexpr uint64_t MB = uint64_t(1) << 20;
  constexpr uint64_t kMost = std::numeric_limits<uint64_t>::max();
  struct Case {
    uint64_t last, needed;
  };
  const Case cases[] = {
      {0, 256 * MB},  // no backup yet
      {1, 32 * MB},   // a tiny one asks for the least
      {20 * MB, 32 * MB},
      {22 * MB, 33 * MB},
      {100 * MB, 150 * MB},
      {101, 32 * MB},
      {3 * MB + 1, 32 * MB},
      {1000 * MB + 1, 1500 * MB + 2},  // the half rounds up
      {kMost / 3 * 2, kMost / 3 * 3},
      {kMost - 1, kMost},  // no overflow
      {kMost, kMost},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EstimatedBackupBytes(c.last), c.needed) << "last " << c.last;
}

TEST(BackupRoom, RefusalSaysWhatIsNeededAndFree) {
  EXPECT_EQ(NoRoomReason(uint64_t(256) << 20, uint64_t(12) << 20),
            L"Not enough free space for a registry backup: 256.00 MB needed, 12.00 MB free.");
  EXPECT_EQ(NoRoomReason(std::numeric_limits<uint64_t>::max(), 0),
            L"Not enough free space for a registry backup: 8589934592.00 GB needed, 0 Byte free.");
}

}  // namespace
}  // namespace tavik
