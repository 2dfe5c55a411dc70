// TSoftwareInfo against the real registry, file system and analysis thread of the prefix: the
// categories at their boundaries, indexes across a refresh, removed entries, and refreshes that
// meet a running pass.
#include "inventory/software_info.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "i18n/ext_ini_file.h"
#include "inventory/analysis_fixture.h"
#include "inventory/cache_digest.h"
#include "inventory/installed_programs.h"
#include "inventory/program_image_lists.h"
#include "sys/locale.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::ProgramEntry;
using test::ProgramFolder;
using test::RecordIndexOf;

class SoftwareInfo : public test::InventoryTest {
 protected:
  SoftwareInfo() : InventoryTest(L"TavikTest Inventory", L"TavikTest Inventory Cache") {}

  // Caption -> record index of the rows of a category, narrowed to the test's programs.
  std::map<std::wstring, std::wstring> Shown(TSoftwareInfo& info, int kind,
                                             const std::wstring& search = L"TavikTest") {
    EXPECT_EQ(info.ShowCategory(&rows_, kind, search), -1);
    std::map<std::wstring, std::wstring> shown;
    for (const auto& row : rows_.Rows()) {
      EXPECT_TRUE(shown.emplace(row.Caption, row.SubItem(kRecordIndexSubItem)).second)
          << "twice: " << ToUtf8(row.Caption);
    }
    return shown;
  }
};

TEST_F(SoftwareInfo, CategoriesAtTheirBoundaries) {
  auto command = [&](const std::wstring& file) { return L"\"" + programs_.In(file) + L"\""; };
  // Size: exactly 50 MiB from the registry; one byte more measured in the program's folder.
  ProgramEntry exact(L"TavikTest Exact", L"TavikTest Exact", command(L"Exact\\gone.exe"));
  exact.SetDword(L"EstimatedSize", 51200);
  programs_.WriteFile(L"Over\\data.bin", 52428801);
  ProgramEntry over(L"TavikTest Over", L"TavikTest Over", command(L"Over\\gone.exe"));
  // Install dates guessed from the uninstaller's age; none without an uninstaller.
  programs_.WriteFile(L"Recent\\unins.exe", 10);
  programs_.SetAge(L"Recent\\unins.exe", 10 + 23.0 / 24);
  ProgramEntry recent(L"TavikTest Recent", L"TavikTest Recent", command(L"Recent\\unins.exe"));
  programs_.WriteFile(L"Eleven\\unins.exe", 10);
  programs_.SetAge(L"Eleven\\unins.exe", 11);
  ProgramEntry eleven(L"TavikTest Eleven", L"TavikTest Eleven", command(L"Eleven\\unins.exe"));
  ProgramEntry noDate(L"TavikTest NoDate", L"TavikTest NoDate",
                      L"C:\\TavikTest Missing\\unins.exe");
  // Last use from the cache (NTFS last-access times are not kept here).
  ProgramEntry rare(L"TavikTest Rare", L"TavikTest Rare", L"rare.exe");
  ProgramEntry used(L"TavikTest Used", L"TavikTest Used", L"used.exe");
  ProgramEntry update(L"TavikTest Update KB5001", L"TavikTest Update KB5001", L"wusa.exe /x");
  ProgramEntry wide(L"TavikTest Wide", L"TavikTest Wide", L"wide.exe", HKEY_LOCAL_MACHINE, true);
  {
    TExtIniFile cache;
    Md5Hasher hasher;
    const double now = LocalNow().Days();
    cache.WriteFloat(L"TavikTest Rare", L"LastAccessDate", now - 31);
    cache.WriteString(L"TavikTest Rare", L"MD5", hasher.CacheDigest(L"", L"rare.exe"));
    cache.WriteFloat(L"TavikTest Used", L"LastAccessDate", now - 30 + 1.0 / 24);
    cache.WriteString(L"TavikTest Used", L"MD5", hasher.CacheDigest(L"", L"used.exe"));
    ASSERT_TRUE(cache.SaveToFile(CachePath()));
  }

  auto info = Start(true);
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));
  const std::map<std::wstring, std::set<int>> expected = {
      {L"TavikTest Exact", {1}},           {L"TavikTest Over", {1, 5}},
      {L"TavikTest Recent", {1, 4}},       {L"TavikTest Eleven", {1}},
      {L"TavikTest NoDate", {1}},          {L"TavikTest Rare", {1, 6}},
      {L"TavikTest Used", {1}},            {L"TavikTest Update KB5001", {3}},
      {L"TavikTest Wide(x64)", {1}},
  };
  std::map<std::wstring, std::set<int>> seen;
  for (int kind = kAllPrograms; kind <= kRarelyUsedPrograms; ++kind)
    for (const auto& [caption, index] : Shown(*info, kind)) seen[caption].insert(kind);
  for (const auto& [caption, kinds] : expected) {
    std::string got;
    for (int k : seen[caption]) got += char('0' + k);
    std::string want;
    for (int k : kinds) want += char('0' + k);
    EXPECT_EQ(got, want) << ToUtf8(caption);
  }
  EXPECT_EQ(info->Records()[size_t(RecordIndexOf(info->Records(), exact))]->Size, 52428800);
  EXPECT_EQ(info->Records()[size_t(RecordIndexOf(info->Records(), over))]->Size, 52428801);

  // The search looks at the name only, not at the "(x64)" of the caption.
  EXPECT_EQ(Shown(*info, kAllPrograms, L"tAVIKtEST wIDE").size(), 1u);
  EXPECT_TRUE(Shown(*info, kAllPrograms, L"Wide(x64)").empty());
  // Every program of the kind 0 view, updates included.
  EXPECT_EQ(Shown(*info, kEveryProgram).size(), expected.size());
  EXPECT_EQ(info->ShowCategory(nullptr, kAllPrograms, L""), -1);
}

TEST_F(SoftwareInfo, IndexesSurviveARefresh) {
  auto alpha = std::make_unique<ProgramEntry>(L"TavikTest Keep A", L"TavikTest Keep A", L"a.exe");
  auto beta = std::make_unique<ProgramEntry>(L"TavikTest Keep B", L"TavikTest Keep B", L"b.exe");
  auto gamma = std::make_unique<ProgramEntry>(L"TavikTest Keep C", L"TavikTest Keep C", L"c.exe");
  auto delta = std::make_unique<ProgramEntry>(L"TavikTest Keep D", L"TavikTest Keep D", L"d.exe");
  auto info = Start(false);
  const auto before = Shown(*info, kAllPrograms, L"TavikTest Keep");
  ASSERT_EQ(before.size(), 4u);
  const size_t count = info->Records().size();
  const size_t betaIndex = size_t(RecordIndexOf(info->Records(), *beta));

  beta.reset();  // uninstalled
  ProgramEntry epsilon(L"TavikTest Keep E", L"TavikTest Keep E", L"e.exe");  // installed
  delta->Set(L"UninstallString", L"d2.exe");  // reinstalled with another command
  info->Refresh();
  const auto after = Shown(*info, kAllPrograms, L"TavikTest Keep");

  EXPECT_EQ(after.at(L"TavikTest Keep A"), before.at(L"TavikTest Keep A"));
  EXPECT_EQ(after.at(L"TavikTest Keep C"), before.at(L"TavikTest Keep C"));
  EXPECT_EQ(after.count(L"TavikTest Keep B"), 0u);
  ASSERT_EQ(info->Records().size(), count + 2);
  EXPECT_TRUE(info->Records()[betaIndex]->Hidden) << "hidden, not removed";
  EXPECT_EQ(info->Records()[betaIndex]->DisplayName, L"TavikTest Keep B");
  // The new program and the reinstalled one get the next free indexes, in enumeration order.
  std::set<std::wstring> appended = {after.at(L"TavikTest Keep D"), after.at(L"TavikTest Keep E")};
  EXPECT_EQ(appended, (std::set<std::wstring>{std::to_wstring(count), std::to_wstring(count + 1)}));
  EXPECT_TRUE(info->Records()[std::stoul(before.at(L"TavikTest Keep D"))]->Hidden);
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));
}

TEST_F(SoftwareInfo, RemoveEntry) {
  ProgramEntry plain(L"TavikTest Remove Plain", L"TavikTest Remove Plain", L"p.exe");
  ProgramEntry wide(L"TavikTest Remove Wide", L"TavikTest Remove Wide", L"w.exe",
                    HKEY_LOCAL_MACHINE, true);
  ProgramEntry twin(L"TavikTest Remove Twin", L"TavikTest Remove Twin", L"t.exe");
  ProgramEntry twin2(L"TavikTest Remove Twin 2", L"TavikTest Remove Twin", L"t2.exe");
  // An entry written onto the Uninstall key itself: removing "its" key would remove them all.
  struct ValuesOnUninstallKey {
    ValuesOnUninstallKey() {
      RegCreateKeyExW(HKEY_CURRENT_USER, kKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                      &key, nullptr);
      for (const wchar_t* name : {L"DisplayName", L"UninstallString"})
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(L"TavikTest Top"),
                       sizeof(L"TavikTest Top"));
    }
    ~ValuesOnUninstallKey() {
      for (const wchar_t* name : {L"DisplayName", L"UninstallString"}) RegDeleteValueW(key, name);
      RegCloseKey(key);
    }
    const std::wstring kKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    HKEY key = nullptr;
  } top;

  auto info = Start(false);
  const auto& records = info->Records();
  const size_t plainIndex = size_t(RecordIndexOf(records, plain));
  const size_t wideIndex = size_t(RecordIndexOf(records, wide));
  const size_t twin2Index = size_t(RecordIndexOf(records, twin2));
  // HKEY_CURRENT_USER is read in both views: the second record of each entry there is hidden.
  size_t topIndex = records.size();
  for (size_t i = 0; i < records.size() && topIndex == records.size(); ++i)
    if (records[i]->DisplayName == L"TavikTest Top" && !records[i]->Hidden) topIndex = i;
  ASSERT_LT(topIndex, records.size());
  ASSERT_TRUE(records[twin2Index]->Hidden);

  struct Case { size_t index; bool removed; const char* what; } cases[] = {
      {plainIndex, true, "a visible entry"},
      {plainIndex, false, "the same entry again: its record is hidden now"},
      {wideIndex, true, "an entry of the 64-bit view"},
      {twin2Index, false, "a record hidden as a duplicate"},
      {topIndex, false, "the Uninstall key itself"},
      {records.size(), false, "an index past the end"},
      {size_t(-1), false, "the largest index"},
  };
  for (const auto& c : cases) EXPECT_EQ(info->RemoveEntry(c.index), c.removed) << c.what;

  const std::wstring uninstall = test::kUninstallSubkey;
  EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, uninstall + L"TavikTest Remove Plain", false));
  EXPECT_TRUE(records[plainIndex]->Hidden);
  EXPECT_FALSE(test::KeyExists(HKEY_LOCAL_MACHINE, uninstall + L"TavikTest Remove Wide", true));
  EXPECT_TRUE(records[wideIndex]->Hidden);
  EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, uninstall + L"TavikTest Remove Twin 2", false));
  EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, uninstall + L"TavikTest Remove Twin", false));
  EXPECT_FALSE(records[topIndex]->Hidden);
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));
}

// A program installed while a pass is at work: the refresh stops that pass, and the new pass it
// starts completes the new record too. (A pass that went on would end at the count of records it
// started with.) The pass is surely at work: its first hand-over waits to be served.
TEST_F(SoftwareInfo, ARefreshDuringAPassStartsANewOne) {
  programs_.WriteFile(L"First\\data.bin", 555);
  ProgramEntry first(L"TavikTest Busy First", L"TavikTest Busy First",
                     L"\"" + programs_.In(L"First\\unins.exe") + L"\"");
  programs_.WriteFile(L"New\\data.bin", 777);
  auto info = Start(true);
  ASSERT_NE(MsgWaitForMultipleObjects(0, nullptr, FALSE, kPassTimeoutMs, QS_SENDMESSAGE),
            WAIT_TIMEOUT);
  ASSERT_TRUE(HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE);
  ProgramEntry late(L"TavikTest Busy New", L"TavikTest Busy New",
                    L"\"" + programs_.In(L"New\\unins.exe") + L"\"");
  info->Refresh();
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));
  const int index = RecordIndexOf(info->Records(), late);
  ASSERT_GE(index, 0);
  EXPECT_EQ(info->Records()[size_t(index)]->Size, 777);
  EXPECT_EQ(info->Records()[size_t(RecordIndexOf(info->Records(), first))]->Size, 555);
}

// Refreshes while a pass is at work, again and again, with programs appearing and going: the
// list of records grows under the pass's feet unless the refresh waits for it. Afterwards every
// record must hold its own program's values.
TEST_F(SoftwareInfo, RefreshesDuringAPass) {
  constexpr int kPrograms = 8;
  constexpr int kRounds = 60;
  struct Program {
    std::unique_ptr<ProgramEntry> entry;
    int64_t size = 0;
  };
  std::map<std::wstring, Program> programs;  // by name
  auto install = [&](const std::wstring& name, int files) {
    Program& p = programs[name];
    p.size = 0;
    for (int f = 0; f < files; ++f) {
      int64_t size = 1 + (f * 7 + int64_t(name.size()) * 13) % 97;
      programs_.WriteFile(name + L"\\f" + std::to_wstring(f) + L".bin", size);
      p.size += size;
    }
    p.entry = std::make_unique<ProgramEntry>(name, name,
                                             L"\"" + programs_.In(name + L"\\unins.exe") + L"\"");
  };
  for (int i = 0; i < kPrograms; ++i)
    install(L"TavikTest Race " + std::to_wstring(100 + i) + std::wstring(size_t(i), L'x'), 150);

  auto info = Start(true);
  std::vector<std::wstring> extras;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 4 == 1) {
      extras.push_back(L"TavikTest Race Extra " + std::to_wstring(round));
      install(extras.back(), 20);
    } else if (round % 4 == 3) {
      programs[extras.back()].entry.reset();
    }
    // Sometimes let a hand-over or two through first, so the refresh meets the pass elsewhere.
    if (round % 3 != 0) info->WaitForAnalysis(0);
    if (round % 3 == 2) info->WaitForAnalysis(0);
    info->Refresh();
    info->ShowCategory(&rows_, kAllPrograms, L"TavikTest Race");
  }
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));

  const TSoftInfoList& records = info->Records();
  std::map<std::wstring, size_t> visibleByKey;
  for (size_t i = 0; i < records.size(); ++i) {
    const TSoftInfo& r = *records[i];
    if (r.DisplayName.rfind(L"TavikTest Race", 0) != 0) continue;
    const Program& p = programs.at(r.DisplayName);
    std::string name = ToUtf8(r.DisplayName);
    if (!p.entry) {
      EXPECT_TRUE(r.Hidden) << name;
      continue;
    }
    // HKEY_CURRENT_USER is read in both views; the second record of each entry stays hidden.
    if (r.Hidden) continue;
    EXPECT_TRUE(visibleByKey.emplace(r.KeyPath, i).second) << "two visible records: " << name;
    EXPECT_EQ(r.Size, p.size) << name;
    EXPECT_EQ(r.UseSize, FormatSize(p.size)) << name;
    EXPECT_TRUE(EqualsIgnoreCase(r.InstallLocation, programs_.In(r.DisplayName + L"\\"))) << name;
    EXPECT_LT(r.ImageIndex, ImageList_GetImageCount(images_.Small.get())) << name;
  }
  size_t installed = 0;
  for (const auto& [name, p] : programs) installed += p.entry ? 1 : 0;
  EXPECT_EQ(visibleByKey.size(), installed);

  // The rows shown match their records exactly.
  info->ShowCategory(&rows_, kAllPrograms, L"TavikTest Race");
  EXPECT_EQ(rows_.RowCount(), installed);
  for (const auto& row : rows_.Rows()) {
    size_t index = std::stoul(row.SubItem(kRecordIndexSubItem));
    const InventoryRow expected = RowOf(*records[index], index);
    EXPECT_EQ(row.Caption, expected.Caption);
    EXPECT_EQ(row.SubItems, expected.SubItems) << ToUtf8(row.Caption);
  }
}

}  // namespace
}  // namespace tavik
