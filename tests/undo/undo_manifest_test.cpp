// The undo run's manifest: every kind and state read back as written (times beyond 53 bits
// included), and manifests whose stored places would lead out of the run's folder refused.
#include "undo/undo_manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>

namespace tavik {
namespace {

// Builds a manifest with the four kinds (key, value, file, folder) in four different states, with
// edge values: an empty value name, quotes in key paths, a non-ASCII path, a size of 2^40+3 and a
// write time of all ones, the largest 64-bit value.
TUndoManifest Sample() {
  TUndoManifest manifest;
  manifest.Id = L"20261213-150723";
  manifest.Operation = L"Powerful Scan";
  manifest.Made = 0x01DB2A3B4C5D6E7Full;
  TUndoItem key;
  key.kind = TUndoItem::Kind::RegistryKey;
  key.state = TUndoItem::State::Kept;
  key.Root = L"HKEY_LOCAL_MACHINE";
  key.KeyPath = L"SOFTWARE\\Acme \"Tool\"";
  key.RegPath = L"SOFTWARE\\Wow6432Node\\Acme \"Tool\"";
  key.FirstSection = 0;
  key.SectionCount = 3;
  // Starts as a copy of the key, so Root, KeyPath and RegPath are shared; its sections follow the
  // key's, 0..2 then 3.
  TUndoItem value = key;
  value.kind = TUndoItem::Kind::RegistryValue;
  value.state = TUndoItem::State::NotDeleted;
  value.ValueName = L"";
  value.View64 = true;
  value.FirstSection = 3;
  value.SectionCount = 1;
  TUndoItem file;
  file.kind = TUndoItem::Kind::File;
  file.state = TUndoItem::State::Scheduled;
  file.Path = L"C:\\Program Files\\Acme\\acme \u00e9.dll";
  file.Size = (uint64_t(1) << 40) + 3;
  file.Written = 0xFFFFFFFFFFFFFFFFull;
  file.Created = 1;
  file.Attributes = 0x21;
  // Copies the file's times and sizes; its stored place names slot 3, its own index in Items,
  // which the refusal tests below rely on.
  TUndoItem folder = file;
  folder.kind = TUndoItem::Kind::Folder;
  folder.state = TUndoItem::State::Restored;
  folder.Stored = L"Files\\3\\Data";
  manifest.Items = {key, value, file, folder};
  return manifest;
}

// Every field is compared for every item, including fields a kind does not use, so the text has to
// carry all of them.
TEST(UndoManifest, ReadsBackAsWritten) {
  const TUndoManifest written = Sample();
  TUndoManifest read;
  std::wstring error;
  ASSERT_TRUE(ReadUndoManifest(UndoManifestText(written), read, error));
  EXPECT_TRUE(read.Id == written.Id);
  EXPECT_TRUE(read.Operation == written.Operation);
  EXPECT_EQ(read.Made, written.Made);
  ASSERT_EQ(read.Items.size(), written.Items.size());
  for (size_t i = 0; i < read.Items.size(); ++i) {
    const TUndoItem& a = written.Items[i];
    const TUndoItem& b = read.Items[i];
    EXPECT_EQ(int(a.kind), int(b.kind)) << i;
    EXPECT_EQ(int(a.state), int(b.state)) << i;
    EXPECT_TRUE(a.Root == b.Root && a.KeyPath == b.KeyPath && a.ValueName == b.ValueName) << i;
    EXPECT_EQ(a.View64, b.View64) << i;
    EXPECT_TRUE(a.RegPath == b.RegPath) << i;
    EXPECT_EQ(a.FirstSection, b.FirstSection) << i;
    EXPECT_EQ(a.SectionCount, b.SectionCount) << i;
    EXPECT_TRUE(a.Path == b.Path && a.Stored == b.Stored) << i;
    EXPECT_EQ(a.Size, b.Size) << i;
    EXPECT_EQ(a.Written, b.Written) << i;
    EXPECT_EQ(a.Created, b.Created) << i;
    EXPECT_EQ(a.Attributes, b.Attributes) << i;
  }
}

// Each place either climbs out with "..", is rooted or has a drive, uses forward slashes, or
// differs from Files\3\Data, the only place item 3 may have.
TEST(UndoManifest, RefusesStoredPlacesOutsideTheRun) {
  for (const wchar_t* stored : {L"..\\x", L"Files\\..\\..\\x", L"\\Windows\\x", L"C:\\x",
                                L"Files/../x", L"..", L"Files\\3\\..", L"Files\\2\\Data",
                                L"Files\\3\\a\\b", L"Files\\3\\", L"Other\\3\\Data"}) {
    TUndoManifest manifest = Sample();
    manifest.Items[3].Stored = stored;
    TUndoManifest read;
    // A refused read must leave the output as it was, which this marker checks.
    read.Id = L"sentinel";
    std::wstring error;
    EXPECT_FALSE(ReadUndoManifest(UndoManifestText(manifest), read, error))
        << std::string(stored, stored + wcslen(stored));
    EXPECT_TRUE(read.Id == L"sentinel");
  }
}

// Each case lacks or spoils one required piece and must fail with a non-empty error; "a time past
// 64 bits" is 2^64, one above the largest value.
TEST(UndoManifest, RefusesMalformedText) {
  const std::string good = UndoManifestText(Sample());
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"not JSON", "{"},
      {"no items", "{\"made\":\"1\"}"},
      {"no time", "{\"items\":[]}"},
      {"a time that is no number", "{\"made\":\"1x\",\"items\":[]}"},
      {"a time past 64 bits", "{\"made\":\"18446744073709551616\",\"items\":[]}"},
      {"an unknown kind", "{\"made\":\"1\",\"items\":[{\"kind\":\"disk\",\"state\":\"kept\"}]}"},
      {"a key without a path",
       "{\"made\":\"1\",\"items\":[{\"kind\":\"key\",\"state\":\"kept\",\"root\":\"HKEY_USERS\","
       "\"firstSection\":0,\"sections\":1}]}"},
      {"a file without times",
       "{\"made\":\"1\",\"items\":[{\"kind\":\"file\",\"state\":\"kept\",\"path\":\"C:\\\\a\","
       "\"attributes\":0}]}"},
  };
  for (const auto& c : cases) {
    TUndoManifest read;
    std::wstring error;
    EXPECT_FALSE(ReadUndoManifest(c.text, read, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // The good text must still read, so the failures above come from each case's own flaw.
  TUndoManifest read;
  std::wstring error;
  EXPECT_TRUE(ReadUndoManifest(good, read, error));
}

// Full means a drive letter, backslashes, no "." or ".." parts, and no trailing backslash.
TEST(UndoManifest, RefusesItemPathsThatAreNotFull) {
  for (const wchar_t* path : {L"Acme\\x.dll", L"C:\\Acme\\..\\Windows", L"C:\\Acme\\.\\x",
                              L"C:Acme", L"C:/Acme/x", L"C:\\Acme\\", L"\\x"}) {
    TUndoManifest manifest = Sample();
    manifest.Items[2].Path = path;
    TUndoManifest read;
    std::wstring error;
    EXPECT_FALSE(ReadUndoManifest(UndoManifestText(manifest), read, error))
        << std::string(path, path + wcslen(path));
  }
}

// The journal names each item before it moves: its lines over the manifest give every item, the
// later line of an index replacing the earlier, and a torn last line is left out.
TEST(UndoManifest, JournalLinesApplyOverTheManifest) {
  // The base manifest holds only item 0, so the journal has to supply items 1 to 3 and then a
  // second line for item 1.
  const TUndoManifest full = Sample();
  TUndoManifest base = full;
  base.Items.resize(1);
  TUndoItem settled = full.Items[1];
  settled.state = TUndoItem::State::Kept;
  std::string journal;
  for (size_t i = 1; i < full.Items.size(); ++i) journal += UndoJournalLine(i, full.Items[i]);
  journal += UndoJournalLine(1, settled);
  // Each journal line ends in one newline: three items plus the update give 4.
  EXPECT_EQ(std::count(journal.begin(), journal.end(), '\n'), 4);
  TUndoManifest read = base;
  EXPECT_TRUE(ApplyUndoJournal(journal, read));
  ASSERT_EQ(read.Items.size(), full.Items.size());
  EXPECT_EQ(int(read.Items[1].state), int(TUndoItem::State::Kept));
  EXPECT_TRUE(read.Items[3].Stored == full.Items[3].Stored);

  // Dropping the last 5 bytes tears the fourth line, so the update is lost while the three whole
  // lines still apply.
  const std::string torn = journal.substr(0, journal.size() - 5);
  read = base;
  EXPECT_FALSE(ApplyUndoJournal(torn, read));
  EXPECT_EQ(read.Items.size(), full.Items.size());  // the torn line was the state update
  EXPECT_EQ(int(read.Items[1].state), int(full.Items[1].state));

  // A line that skips an index, or puts an item outside its own place, ends the reading.
  read = base;
  // With only item 0 present, index 2 skips index 1, so nothing is added.
  EXPECT_FALSE(ApplyUndoJournal(UndoJournalLine(2, full.Items[2]), read));
  EXPECT_EQ(read.Items.size(), 1u);
  TUndoItem elsewhere = full.Items[3];
  elsewhere.Stored = L"Files\\0\\Data";
  read = base;
  // Three items make index 3 the next slot, so the only thing wrong with the line is its stored
  // place naming slot 0.
  read.Items.resize(3, full.Items[2]);
  EXPECT_FALSE(ApplyUndoJournal(UndoJournalLine(3, elsewhere), read));
  EXPECT_EQ(read.Items.size(), 3u);
}

}  // namespace
}  // namespace tavik
