#include "inventory/installed_programs.h"

#include <gtest/gtest.h>

#include "inventory/analysis_fixture.h"
#include "sys/locale.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::ScratchFolder;
using test::ScratchKey;

constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::wstring kFullUninstall = std::wstring(kUninstallKeyPath) + L"\\";

// One uninstall entry in the real registry, removed at the end of the test.
struct Entry {
  Entry(HKEY root, bool view64, const std::wstring& name)
      : name(name), key(root, kUninstall + name, view64) {}
  Entry& Set(const std::wstring& value, const std::wstring& data) {
    key.SetString(L"", value, data);
    return *this;
  }
  Entry& SetDword(const std::wstring& value, DWORD data) {
    key.SetDword(L"", value, data);
    return *this;
  }
  std::wstring name;
  ScratchKey key;
};

struct Found {
  size_t index;
  const TSoftInfo* record;
};

// The records read from the entry whose key ends in `name` below the Uninstall key.
std::vector<Found> Records(const TSoftInfoList& list, const std::wstring& root,
                           const std::wstring& name) {
  std::vector<Found> found;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->RootKey == root && list[i]->KeyPath == kFullUninstall + name)
      found.push_back({i, list[i].get()});
  return found;
}

const std::wstring HKLM = L"HKEY_LOCAL_MACHINE";
const std::wstring HKCU = L"HKEY_CURRENT_USER";

class InstalledPrograms : public ::testing::Test {
 protected:
  TSoftInfoList Collect() {
    TSoftInfoList list;
    CollectInstalledPrograms(list);
    return list;
  }
};

TEST_F(InstalledPrograms, NamesDifferingInCaseFoldIntoTheFirst) {
  Entry a(HKEY_LOCAL_MACHINE, false, L"TavikTest Fold A");
  a.Set(L"DisplayName", L"TavikTest Fold").Set(L"UninstallString", L"a.exe");
  Entry b(HKEY_LOCAL_MACHINE, false, L"TavikTest Fold B");
  b.Set(L"DisplayName", L" TAVIKTEST FOLD ").Set(L"UninstallString", L"b.exe")
      .Set(L"DisplayIcon", L"C:\\windows\\notepad.exe").Set(L"Readme", L"C:\\readme.txt")
      .Set(L"InstallLocation", L"C:\\windows").Set(L"Publisher", L"Tavik")
      .SetDword(L"EstimatedSize", 10);
  auto list = Collect();
  auto first = Records(list, HKLM, a.name);
  auto second = Records(list, HKLM, b.name);
  ASSERT_EQ(first.size(), 1u);
  ASSERT_EQ(second.size(), 1u);
  EXPECT_LT(first[0].index, second[0].index);
  const TSoftInfo& kept = *first[0].record;
  EXPECT_FALSE(kept.Hidden);
  EXPECT_TRUE(second[0].record->Hidden);
  EXPECT_EQ(kept.UninstallString, L"a.exe");
  EXPECT_EQ(kept.Size, 10 * 1024);
  EXPECT_EQ(kept.UseSize, FormatSize(10 * 1024));
  EXPECT_EQ(kept.DisplayIcon, L"C:\\windows\\notepad.exe");
  EXPECT_EQ(kept.Readme, L"C:\\readme.txt");
  EXPECT_EQ(kept.InstallLocation, L"C:\\windows");
  EXPECT_EQ(kept.Publisher, L"-");  // "-" counts as a value and is not replaced
}

TEST_F(InstalledPrograms, SystemComponentsAndCachedPackages) {
  ScratchFolder source(L"TavikTestSource");
  source.WriteFile(L"notes.msi");
  Entry msiExec(HKEY_LOCAL_MACHINE, false, L"{7A3C0E11-0000-4000-8000-00000000A001}");
  msiExec.Set(L"DisplayName", L"TavikTest Runtime")
      .Set(L"UninstallString", L"MsiExec.exe /X{7A3C0E11-0000-4000-8000-00000000A001}")
      .SetDword(L"SystemComponent", 1);
  Entry msiInstall(HKEY_LOCAL_MACHINE, false, L"TavikTest Repair");
  msiInstall.Set(L"DisplayName", L"TavikTest Repair")
      .Set(L"UninstallString", L"msiexec.exe /I{7A3C0E11-0000-4000-8000-00000000A002}")
      .SetDword(L"SystemComponent", 1);
  Entry cached(HKEY_LOCAL_MACHINE, false, L"{7A3C0E11-0000-4000-8000-00000000A003}");
  cached.Set(L"DisplayName", L"TavikTest Cached").Set(L"InstallSource", source.Path());
  Entry cachedHidden(HKEY_LOCAL_MACHINE, false, L"{7A3C0E11-0000-4000-8000-00000000A004}");
  cachedHidden.Set(L"DisplayName", L"TavikTest Cached Component")
      .Set(L"InstallSource", source.Path()).SetDword(L"SystemComponent", 1);
  Entry noSource(HKEY_LOCAL_MACHINE, false, L"{7A3C0E11-0000-4000-8000-00000000A005}");
  noSource.Set(L"DisplayName", L"TavikTest No Source");

  auto list = Collect();
  auto runtime = Records(list, HKLM, msiExec.name);
  ASSERT_EQ(runtime.size(), 1u);
  EXPECT_TRUE(runtime[0].record->Hidden);
  EXPECT_TRUE(runtime[0].record->IsSystemComponent);
  auto repair = Records(list, HKLM, msiInstall.name);
  ASSERT_EQ(repair.size(), 1u);
  EXPECT_FALSE(repair[0].record->Hidden);

  auto package = Records(list, HKLM, cached.name);
  ASSERT_EQ(package.size(), 1u);
  EXPECT_EQ(package[0].record->UninstallString, source.Path() + L"\\notes.msi");
  EXPECT_TRUE(Records(list, HKLM, cachedHidden.name).empty());
  EXPECT_TRUE(Records(list, HKLM, noSource.name).empty());
}

TEST_F(InstalledPrograms, SkippedEntriesAndNestedOnes) {
  Entry nameless(HKEY_LOCAL_MACHINE, false, L"TavikTest Nameless");
  nameless.Set(L"DisplayName", L"   ").Set(L"UninstallString", L"u.exe");
  Entry commandless(HKEY_LOCAL_MACHINE, false, L"TavikTest Commandless");
  commandless.Set(L"DisplayName", L"TavikTest Commandless");
  Entry wrongType(HKEY_LOCAL_MACHINE, false, L"TavikTest Wrong Type");
  wrongType.SetDword(L"DisplayName", 5).Set(L"UninstallString", L"u.exe");
  Entry regsvr(HKEY_LOCAL_MACHINE, false, L"TavikTest Regsvr");
  regsvr.Set(L"DisplayName", L"TavikTest Regsvr")
      .Set(L"UninstallString", L"regsvr32 /u /s C:\\x.dll").Set(L"Publisher", L"Microsoft Corp.");
  Entry regsvrCaps(HKEY_LOCAL_MACHINE, false, L"TavikTest Regsvr Caps");
  regsvrCaps.Set(L"DisplayName", L"TavikTest Regsvr Caps")
      .Set(L"UninstallString", L"Regsvr32 /u /s C:\\x.dll").Set(L"Publisher", L"Microsoft Corp.");
  Entry parent(HKEY_LOCAL_MACHINE, false, L"TavikTest Suite");
  parent.Set(L"DisplayName", L"TavikTest Suite").Set(L"UninstallString", L"suite.exe")
      .SetDword(L"EstimatedSize", 0xFFFFFFFF);
  parent.key.SetString(L"Plugin", L"DisplayName", L"TavikTest Suite Plugin");
  parent.key.SetString(L"Plugin", L"UninstallString", L"plugin.exe");
  parent.key.SetString(L"Plugin\\Deeper", L"DisplayName", L"TavikTest Suite Deeper");
  parent.key.SetString(L"Plugin\\Deeper", L"UninstallString", L"deeper.exe");
  parent.key.SetString(L"Plugin", L"EstimatedSize", L"12");  // a string is no size

  auto list = Collect();
  for (const auto* name : {L"TavikTest Nameless", L"TavikTest Commandless",
                           L"TavikTest Wrong Type", L"TavikTest Regsvr"})
    EXPECT_TRUE(Records(list, HKLM, name).empty()) << ToUtf8(name);
  EXPECT_EQ(Records(list, HKLM, regsvrCaps.name).size(), 1u);

  auto suite = Records(list, HKLM, parent.name);
  auto plugin = Records(list, HKLM, parent.name + L"\\Plugin");
  auto deeper = Records(list, HKLM, parent.name + L"\\Plugin\\Deeper");
  ASSERT_EQ(suite.size(), 1u);
  ASSERT_EQ(plugin.size(), 1u);
  ASSERT_EQ(deeper.size(), 1u);
  EXPECT_LT(suite[0].index, plugin[0].index);
  EXPECT_LT(plugin[0].index, deeper[0].index);
  EXPECT_EQ(plugin[0].record->UninstallString, L"plugin.exe");
  EXPECT_EQ(suite[0].record->Size, -1024);  // the value is a signed 32-bit number
  EXPECT_EQ(plugin[0].record->Size, 0);
  EXPECT_EQ(plugin[0].record->UseSize, L"0 Byte");
}

TEST_F(InstalledPrograms, InstallDatesAndFolders) {
  struct Case { const wchar_t* key; const wchar_t* date; double days; } cases[] = {
      {L"TavikTest Date Leap", L"20240229", 45351},
      {L"TavikTest Date Separated", L"2024-02-29", 0},
      {L"TavikTest Date US", L"02/29/2024", 0},
      {L"TavikTest Date Month 13", L"20241301", 0},
  };
  std::vector<std::unique_ptr<Entry>> entries;
  for (const auto& c : cases) {
    entries.push_back(std::make_unique<Entry>(HKEY_CURRENT_USER, false, c.key));
    entries.back()->Set(L"DisplayName", c.key).Set(L"UninstallString", L"u.exe")
        .Set(L"InstallDate", c.date).Set(L"InstallLocation", L"\"%WINDIR%\\Fonts\"");
  }
  Entry missingFolder(HKEY_CURRENT_USER, false, L"TavikTest Missing Folder");
  missingFolder.Set(L"DisplayName", L"TavikTest Missing Folder").Set(L"UninstallString", L"u.exe")
      .Set(L"InstallLocation", L"C:\\Program Files\\TavikTest Gone");

  auto list = Collect();
  for (const auto& c : cases) {
    auto found = Records(list, HKCU, c.key);
    ASSERT_FALSE(found.empty()) << ToUtf8(c.key);
    const TSoftInfo& r = *found[0].record;
    EXPECT_EQ(r.InstallDateT.Days(), c.days) << ToUtf8(c.key);
    EXPECT_EQ(r.InstallDate, c.days ? FormatShortDate(TDateTime(c.days)) : L"") << ToUtf8(c.key);
    EXPECT_TRUE(EqualsIgnoreCase(r.InstallLocation, L"C:\\windows\\Fonts")) << ToUtf8(r.InstallLocation);
  }
  EXPECT_FALSE(FormatShortDate(TDateTime(45351)).empty());
  auto missing = Records(list, HKCU, missingFolder.name);
  ASSERT_EQ(missing.size(), 2u);
  EXPECT_EQ(missing[0].record->InstallLocation, L"");
}

TEST_F(InstalledPrograms, BothViewsOnWow64) {
  // HKCU\Software is shared by both views: the entry is read twice and the copy is hidden.
  Entry user(HKEY_CURRENT_USER, false, L"TavikTest Per User");
  user.Set(L"DisplayName", L"TavikTest Per User").Set(L"UninstallString", L"u.exe");
  // HKLM keeps the views apart: one entry in each, and one only in the 64-bit view.
  Entry machine32(HKEY_LOCAL_MACHINE, false, L"TavikTest Both Views");
  machine32.Set(L"DisplayName", L"TavikTest Both Views").Set(L"UninstallString", L"u32.exe");
  Entry machine64(HKEY_LOCAL_MACHINE, true, L"TavikTest Both Views");
  machine64.Set(L"DisplayName", L"TavikTest Both Views").Set(L"UninstallString", L"u64.exe")
      .Set(L"DisplayVersion", L"6.4");
  Entry only64(HKEY_LOCAL_MACHINE, true, L"TavikTest Only 64");
  only64.Set(L"DisplayName", L"TavikTest Only 64").Set(L"UninstallString", L"u64.exe")
      .Set(L"Publisher", L"Tavik");

  auto list = Collect();
  auto users = Records(list, HKCU, user.name);
  ASSERT_EQ(users.size(), 2u);
  EXPECT_FALSE(users[0].record->Is64Bit);
  EXPECT_FALSE(users[0].record->Hidden);
  EXPECT_TRUE(users[1].record->Is64Bit);
  EXPECT_TRUE(users[1].record->Hidden);

  auto both = Records(list, HKLM, machine32.name);
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].record->UninstallString, L"u32.exe");
  EXPECT_FALSE(both[0].record->Hidden);
  EXPECT_EQ(both[0].record->DisplayVersion, L"-");
  EXPECT_TRUE(both[1].record->Hidden);
  EXPECT_TRUE(both[1].record->Is64Bit);

  auto only = Records(list, HKLM, only64.name);
  ASSERT_EQ(only.size(), 1u);
  EXPECT_TRUE(only[0].record->Is64Bit);
  EXPECT_FALSE(only[0].record->Hidden);
  EXPECT_EQ(only[0].record->Publisher, L"Tavik");

  // A single pass in one view sees only that view.
  TSoftInfoList first;
  size_t count = EnumerateUninstallEntries(first, false);
  EXPECT_EQ(count, first.size());
  EXPECT_TRUE(Records(first, HKLM, only64.name).empty());
}

// Many entries whose folders share a parent, several of them gone: once the parent has been
// found lacking a few names it is listed, and the folders that exist are still found (in any
// letter case, quoted or not) while the gone ones are cleared.
TEST_F(InstalledPrograms, FoldersOfManyEntriesInOneParent) {
  test::ProgramFolder parent(L"TavikTest Folders");  // removed whole, subfolders included
  for (const wchar_t* folder : {L"Kept A", L"Kept B", L"kept c"})
    ASSERT_TRUE(CreateDirectoryW(parent.In(folder).c_str(), nullptr)) << ToUtf8(folder);
  struct Case { const wchar_t* stored; const wchar_t* found; } cases[] = {
      {L"Gone 1", nullptr},           {L"\"Gone 2\"", nullptr},   {L"Gone 3", nullptr},
      {L"Kept A", L"Kept A"},         {L"\"Kept B\"", L"Kept B"}, {L"KEPT C", L"KEPT C"},
      {L"\"Gone 4\"", nullptr},       {L"Kept A\\", L"Kept A\\"}, {L"Gone 5", nullptr},
  };
  std::vector<std::unique_ptr<Entry>> entries;
  for (const auto& c : cases) {
    const std::wstring name = L"TavikTest Folder " + std::to_wstring(entries.size());
    std::wstring stored = c.stored;
    const bool quoted = stored.front() == L'"';
    if (quoted) stored = stored.substr(1, stored.size() - 2);
    stored = parent.Path() + L"\\" + stored;
    entries.push_back(std::make_unique<Entry>(HKEY_CURRENT_USER, false, name));
    entries.back()->Set(L"DisplayName", name).Set(L"UninstallString", L"u.exe")
        .Set(L"InstallLocation", quoted ? L"\"" + stored + L"\"" : stored);
  }
  auto list = Collect();
  for (size_t i = 0; i < entries.size(); ++i) {
    auto found = Records(list, HKCU, entries[i]->name);
    ASSERT_FALSE(found.empty()) << ToUtf8(cases[i].stored);
    const std::wstring expected =
        cases[i].found ? parent.Path() + L"\\" + cases[i].found : std::wstring();
    EXPECT_EQ(found[0].record->InstallLocation, expected) << ToUtf8(cases[i].stored);
  }
}

// Enough entries that they are read side by side, some with more values than the inventory asks
// for, some with entries nested below them: the records come in the order of a walk that reads
// the keys one after the other, breadth first (EnumerateSubkeys gives that order), each with its
// own values.
TEST_F(InstalledPrograms, ManyEntriesComeInTheOrderOfDiscovery) {
  std::vector<std::unique_ptr<Entry>> entries;
  for (int i = 0; i < 48; ++i) {
    const std::wstring name = L"TavikTest Order " + std::to_wstring(100 + i * 7 % 48);
    entries.push_back(std::make_unique<Entry>(HKEY_LOCAL_MACHINE, false, name));
    Entry& e = *entries.back();
    e.Set(L"DisplayName", name).Set(L"UninstallString", name + L"\\u.exe")
        .Set(L"Publisher", L"Publisher " + name).SetDword(L"EstimatedSize", DWORD(i + 1));
    if (i % 2 == 0)  // more values than the inventory asks for
      for (int extra = 0; extra < 16; ++extra)
        e.Set(L"Extra " + std::to_wstring(extra), std::wstring(size_t(extra * 40), L'x'));
    if (i % 9 == 0) {
      e.key.SetString(L"Plugin", L"DisplayName", name + L" Plugin");
      e.key.SetString(L"Plugin", L"UninstallString", L"plugin.exe");
      e.key.SetString(L"Plugin\\Deeper", L"DisplayName", name + L" Deeper");
      e.key.SetString(L"Plugin\\Deeper", L"UninstallString", L"deeper.exe");
      e.key.SetString(L"Empty", L"Comment", L"no entry here");
    }
  }
  std::vector<std::wstring> walk;
  EnumerateSubkeys(L"HKEY_LOCAL_MACHINE", kUninstallKeyPath, walk, false);
  std::vector<std::wstring> expected;
  for (const auto& path : walk)
    if (path.find(L"\\TavikTest Order ") != std::wstring::npos &&
        path.find(L"\\Empty") == std::wstring::npos)
      expected.push_back(path);
  ASSERT_EQ(expected.size(), 48u + 6 * 2);

  auto list = Collect();
  std::vector<std::wstring> order;
  for (const auto& r : list) {
    if (r->RootKey != HKLM || r->Is64Bit ||
        r->KeyPath.find(L"\\TavikTest Order ") == std::wstring::npos)
      continue;
    order.push_back(r->KeyPath);
    const std::wstring entryName = r->KeyPath.substr(kFullUninstall.size());
    if (entryName.find(L'\\') != std::wstring::npos) continue;
    EXPECT_EQ(r->DisplayName, entryName);
    EXPECT_EQ(r->UninstallString, entryName + L"\\u.exe");
    EXPECT_EQ(r->Publisher, L"Publisher " + entryName);
  }
  EXPECT_EQ(order, expected);
  for (size_t i = 0; i < entries.size(); ++i) {
    auto found = Records(list, HKLM, entries[i]->name);
    ASSERT_EQ(found.size(), 1u) << ToUtf8(entries[i]->name);
    EXPECT_EQ(found[0].record->Size, int64_t(i + 1) * 1024) << ToUtf8(entries[i]->name);
  }
}

}  // namespace
}  // namespace tavik
