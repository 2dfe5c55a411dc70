// The journal of removed programs in a real file: records go in with ids that never repeat,
// read back whole (also as a saved list that `tavik-cli scan --record` reads), their scans are
// marked done, and a journal that cannot be read is no journal.
#include "uninstall/removal_journal.h"

#include <gtest/gtest.h>

#include "cli/record_json.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

TSoftInfo Record(const std::wstring& name) {
  TSoftInfo record;
  record.DisplayName = name;
  record.Publisher = L"Prismfold Labs";
  record.RootKey = L"HKEY_LOCAL_MACHINE";
  record.KeyPath = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
  record.InstallLocation = L"C:\\Program Files (x86)\\" + name + L"\\";
  record.UninstallString = L"\"C:\\Program Files (x86)\\" + name + L"\\uninst.exe\"";
  record.Is64Bit = true;
  return record;
}

TEST(RemovalJournal, EntriesGoInReadBackAndAreMarked) {
  test::ScratchFolder folder(L"TavikJournal Entries");
  const std::wstring path = folder.Path() + L"\\Journal.json";
  const TRemovalJournal journal(path);
  EXPECT_TRUE(journal.Read().empty()) << "no file, no entries";

  const TSoftInfo lumen = Record(L"Lumen Notes"), orbit = Record(L"Orbit Sketch Ωmega");
  const std::vector<long long> first = journal.Add({&lumen, &orbit});
  ASSERT_EQ(first, (std::vector<long long>{1, 2}));
  const TSoftInfo cinder = Record(L"Cinder Ledger");
  ASSERT_EQ(journal.Add({&cinder}), std::vector<long long>{3});

  std::vector<TJournalEntry> entries = journal.Read();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1].Record.DisplayName, L"Orbit Sketch Ωmega");
  EXPECT_EQ(entries[1].Record.KeyPath, orbit.KeyPath);
  EXPECT_EQ(entries[1].Record.InstallLocation, orbit.InstallLocation);
  EXPECT_TRUE(entries[1].Record.Is64Bit);
  EXPECT_EQ(entries[1].Journaled.size(), 19u) << "yyyy-mm-dd hh:mm:ss";
  EXPECT_EQ(journal.PendingScans().size(), 3u);

  // The journal is a saved list: its id is the record's index.
  std::wstring error;
  const auto saved = cli::RecordFromJson(test::FileBytes(path), 2, error);
  ASSERT_TRUE(saved) << error.size();
  EXPECT_EQ(saved->DisplayName, L"Orbit Sketch Ωmega");

  ASSERT_TRUE(journal.MarkScanned({1, 3}));
  const std::vector<TJournalEntry> pending = journal.PendingScans();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].Id, 2);
  entries = journal.Read();
  EXPECT_TRUE(entries[0].Scanned);
  EXPECT_FALSE(entries[1].Scanned);
  EXPECT_TRUE(entries[2].Scanned);

  // Ids never come back, also after the oldest scanned entries have gone.
  std::vector<const TSoftInfo*> many(TRemovalJournal::kKeptScanned + 5, &lumen);
  const std::vector<long long> ids = journal.Add(many);
  ASSERT_EQ(ids.front(), 4);
  ASSERT_TRUE(journal.MarkScanned(ids));
  const std::vector<long long> next = journal.Add({&cinder});
  entries = journal.Read();
  size_t scanned = 0;
  for (const TJournalEntry& entry : entries) scanned += entry.Scanned ? 1 : 0;
  EXPECT_EQ(scanned, TRemovalJournal::kKeptScanned);
  EXPECT_EQ(next, std::vector<long long>{ids.back() + 1});
  EXPECT_EQ(journal.PendingScans().size(), 2u) << "the unscanned entries stay";
  EXPECT_EQ(journal.PendingScans()[0].Id, 2);
}

TEST(RemovalJournal, AFileThatIsNoJournalGivesNoEntries) {
  test::ScratchFolder folder(L"TavikJournal Broken");
  for (const char* text : {"", "{", "{\"Index\": 1}", "[{\"Index\": -1}, 7, \"x\"]"}) {
    folder.WriteFile(L"Journal.json", text);
    EXPECT_TRUE(TRemovalJournal(folder.Path() + L"\\Journal.json").Read().empty()) << text;
  }
  EXPECT_TRUE(TRemovalJournal(L"").Add({}).empty()) << "no data folder, nothing written";
}

}  // namespace
}  // namespace tavik
