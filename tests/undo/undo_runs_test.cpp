// Undo runs as the deletion makes them: a checked file inside a checked folder and registry items
// put back in the right order, a key that cannot be read whole not deleted, the runs listed and
// old runs purged by the retention settings when a new run is made.
#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>

#include "leftovers/leftover_deletion.h"
#include "sys/atomic_file.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "undo/undo_restore.h"
#include "undo/undo_run.h"
#include "undo/undo_runs.h"
#include "undo/undo_test_support.h"

namespace tavik {
namespace {

using Kind = TDeletionItem::Kind;
using Outcome = TRestoredItem::Outcome;

TDeletionItem PathItem(Kind kind, const std::wstring& path) {
  TDeletionItem item;
  item.kind = kind;
  item.Path = path;
  return item;
}

TDeletionItem KeyItem(const std::wstring& path, const std::wstring* value = nullptr) {
  TDeletionItem item;
  item.kind = value ? Kind::RegistryValue : Kind::RegistryKey;
  item.RootKey = 0x80000001u;
  item.KeyPath = path;
  if (value) item.ValueName = *value;
  return item;
}

TEST(UndoRuns, ADeletionComesBackWholeInTheRightOrder) {
  test::TreeFolder runs(L"TavikUndoWholeRuns");
  test::TreeFolder base(L"TavikUndoWhole");
  ASSERT_TRUE(CreateDirectoryW((base.Path() + L"\\App").c_str(), nullptr));
  {
    HANDLE file = CreateFileW((base.Path() + L"\\App\\inner.txt").c_str(), GENERIC_WRITE, 0,
                              nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "inner", 5, &written, nullptr);
    CloseHandle(file);
  }
  // The folder's times from long ago: taking its file out first and putting it back last
  // changes them, and the restore gives them back.
  const std::wstring app = base.Path() + L"\\App";
  {
    HANDLE folder = CreateFileW(app.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(folder, INVALID_HANDLE_VALUE);
    const FILETIME old = {0x5c2a8000u, 0x01c0e5a1u};  // 2001
    EXPECT_TRUE(SetFileTime(folder, &old, nullptr, &old));
    CloseHandle(folder);
  }
  WIN32_FILE_ATTRIBUTE_DATA appBefore = {}, appAfter = {};
  ASSERT_TRUE(GetFileAttributesExW(app.c_str(), GetFileExInfoStandard, &appBefore));
  test::ScratchKey key(HKEY_CURRENT_USER, L"Software\\TavikUndoWhole", false);
  key.SetString(L"", L"Folder", base.Path());
  key.SetString(L"Sub", L"x", L"1");
  const test::Snapshot before = test::Snap(HKEY_CURRENT_USER, key.Path(), false);
  const std::wstring folderValue = L"Folder";
  // In tree order: the key's subkey, a value, the folder, and the file inside the folder (which
  // goes first, in the first pass, and comes back last, into the folder put back before it).
  std::vector<TDeletionItem> items = {
      KeyItem(key.Path() + L"\\Sub"), KeyItem(key.Path(), &folderValue),
      PathItem(Kind::Folder, base.Path() + L"\\App"),
      PathItem(Kind::File, base.Path() + L"\\App\\inner.txt")};
  TUndoRun run(runs.Path(), L"test");
  TDeletionHooks hooks;
  hooks.Undo = &run;
  const std::vector<TDeletionResult> results =
      DeleteLeftovers(test::ForProgramIn(items, base.Path()), hooks);
  for (const TDeletionResult& result : results)
    EXPECT_EQ(int(result.outcome), int(TDeletionOutcome::Deleted)) << ToUtf8(result.reason);
  EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, key.Path() + L"\\Sub", false));
  EXPECT_EQ(GetFileAttributesW((base.Path() + L"\\App").c_str()), INVALID_FILE_ATTRIBUTES);

  const TRestoreReport report = RestoreUndoRun(runs.Path(), run.Id());
  EXPECT_EQ(report.Count(Outcome::Restored), 4u);
  EXPECT_EQ(test::FileBytes(base.Path() + L"\\App\\inner.txt"), "inner");
  EXPECT_TRUE(test::Snap(HKEY_CURRENT_USER, key.Path(), false) == before);
  ASSERT_TRUE(GetFileAttributesExW(app.c_str(), GetFileExInfoStandard, &appAfter));
  EXPECT_EQ(CompareFileTime(&appAfter.ftLastWriteTime, &appBefore.ftLastWriteTime), 0);
  EXPECT_EQ(CompareFileTime(&appAfter.ftCreationTime, &appBefore.ftCreationTime), 0);
}

TEST(UndoRuns, AKeyThatCannotBeReadWholeIsNotDeleted) {
  test::TreeFolder runs(L"TavikUndoDeniedRuns");
  test::ScratchKey key(HKEY_CURRENT_USER, L"Software\\TavikUndoDenied", false);
  key.SetString(L"Closed", L"secret", L"1");
  {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;WD;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
    UniqueKey open;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (key.Path() + L"\\Closed").c_str(), 0, WRITE_DAC,
                            open.put()),
              ERROR_SUCCESS);
    RegSetKeySecurity(open.get(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
  }
  UniqueKey probe;
  const bool enforced = RegOpenKeyExW(HKEY_CURRENT_USER, (key.Path() + L"\\Closed").c_str(), 0,
                                      KEY_READ, probe.put()) != ERROR_SUCCESS;
  if (enforced) {
    TUndoRun run(runs.Path(), L"test");
    TDeletionHooks hooks;
    hooks.Undo = &run;
    const std::vector<TDeletionResult> results = DeleteLeftovers({KeyItem(key.Path())}, hooks);
    EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::Failed));
    EXPECT_NE(results[0].reason.find(L"backup"), std::wstring::npos) << ToUtf8(results[0].reason);
    EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, key.Path(), false));
    EXPECT_TRUE(run.Manifest().Items.empty());
  }
  // Give the key back to the fixture.
  PSECURITY_DESCRIPTOR open = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &open,
                                                       nullptr);
  UniqueKey owned;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, (key.Path() + L"\\Closed").c_str(), 0, WRITE_DAC,
                    owned.put()) == ERROR_SUCCESS)
    RegSetKeySecurity(owned.get(), DACL_SECURITY_INFORMATION, open);
  LocalFree(open);
  if (!enforced) GTEST_SKIP() << "this system does not check registry permissions";
}

// The manifest is written at checkpoints, not after every item; once the run ends it holds every
// item, and a restore brings every one back.
TEST(UndoRuns, EveryItemIsInTheManifestWhenTheRunEnds) {
  test::TreeFolder runs(L"TavikUndoManyRuns");
  test::TreeFolder base(L"TavikUndoMany");
  std::vector<TDeletionItem> items;
  for (int i = 0; i < 70; ++i) {
    const std::wstring path = base.Path() + L"\\f" + std::to_wstring(i) + L".txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, path.data(), DWORD(path.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(file);
    items.push_back(PathItem(Kind::File, path));
  }
  std::wstring id;
  {
    TUndoRun run(runs.Path(), L"test");
    TDeletionHooks hooks;
    hooks.Undo = &run;
    DeleteLeftovers(test::ForProgramIn(items, base.Path()), hooks);
    id = run.Id();
  }
  TUndoManifest manifest;
  std::wstring error;
  ASSERT_TRUE(ReadUndoRun(runs.Path(), id, manifest, error)) << ToUtf8(error);
  ASSERT_EQ(manifest.Items.size(), items.size());
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(manifest.Items[i].Path, items[i].Path);
    EXPECT_EQ(int(manifest.Items[i].state), int(TUndoItem::State::Kept)) << i;
  }
  const TRestoreReport report = RestoreUndoRun(runs.Path(), id);
  EXPECT_EQ(report.Count(Outcome::Restored), items.size());
  EXPECT_TRUE(report.error.empty());
  ASSERT_TRUE(ReadUndoRun(runs.Path(), id, manifest, error));
  for (const TUndoItem& item : manifest.Items)
    EXPECT_EQ(int(item.state), int(TUndoItem::State::Restored)) << ToUtf8(item.Path);
  for (const TDeletionItem& item : items)
    EXPECT_EQ(test::FileBytes(item.Path).size(), item.Path.size() * sizeof(wchar_t));
}

// A run folder made by hand, as an older run would have left it.
void PlantRun(const std::wstring& root, const std::wstring& id, uint64_t made, size_t bytes) {
  ASSERT_TRUE(CreateDirectoryW((root + L"\\" + id).c_str(), nullptr));
  TUndoManifest manifest;
  manifest.Id = id;
  manifest.Operation = L"old";
  manifest.Made = made;
  ASSERT_TRUE(SaveUndoManifest(root, manifest));
  ASSERT_TRUE(WriteFileAtomically(root + L"\\" + id + L"\\Backup.reg", std::string(bytes, 'x')));
}

TEST(UndoRuns, OldRunsArePurgedWhenANewRunIsMade) {
  test::TreeFolder data(L"TavikUndoRetention");
  const std::wstring root = data.Path() + L"\\Undo";
  ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr));
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr uint64_t kDay = 864000000000ull;
  PlantRun(root, L"20000101-000000", ticks - 40 * kDay, 10);           // too old
  PlantRun(root, L"20000102-000000", ticks - 5 * kDay, 900 * 1024);    // goes for size
  PlantRun(root, L"20000103-000000", ticks - 4 * kDay, 200 * 1024);    // stays
  // Not a run: left alone whatever its age.
  ASSERT_TRUE(CreateDirectoryW((root + L"\\notes").c_str(), nullptr));
  // 7 days, 1 MB.
  ASSERT_TRUE(WriteFileAtomically(data.Path() + L"\\Settings.ini",
                                  "[Undo]\r\nKeepDays=7\r\nMaxMegabytes=1\r\n"));
  EXPECT_EQ(ReadUndoRetention(data.Path()).KeepDays, 7u);
  EXPECT_EQ(ReadUndoRetention(data.Path()).MaxBytes, uint64_t(1) << 20);
  EXPECT_EQ(ListUndoRuns(root).size(), 3u);

  test::ScratchKey key(HKEY_CURRENT_USER, L"Software\\TavikUndoRetention", false);
  // About 60 KB of backup text: with the 900 KB run the runs are over 1 MB, without it under.
  key.SetBytes(L"", L"Big", REG_BINARY, std::string(10 * 1024, 'b').data(), 10 * 1024);
  TUndoRun run(root, L"test");
  ASSERT_EQ(int(run.KeepRegistryKey(HKEY_CURRENT_USER, key.Path(), false).outcome),
            int(TKeepResult::Outcome::Kept));
  std::vector<std::wstring> left;
  for (const TUndoRunInfo& info : ListUndoRuns(root)) left.push_back(info.Id);
  EXPECT_EQ(left, (std::vector<std::wstring>{L"20000103-000000", run.Id()}));
  EXPECT_NE(GetFileAttributesW((root + L"\\notes").c_str()), INVALID_FILE_ATTRIBUTES);
  // The defaults without a settings file.
  DeleteFileW((data.Path() + L"\\Settings.ini").c_str());
  EXPECT_EQ(ReadUndoRetention(data.Path()).KeepDays, 30u);
  EXPECT_EQ(ReadUndoRetention(data.Path()).MaxBytes, uint64_t(1024) << 20);
}

TEST(UndoRuns, NoRunIdLeadsOutOfTheRunsFolder) {
  test::TreeFolder data(L"TavikUndoIds");
  for (const wchar_t* id : {L"..", L"..\\Undo", L"C:\\x", L"", L"a/b", L"20261213-150723\\.."}) {
    TUndoManifest manifest;
    std::wstring error;
    EXPECT_FALSE(ReadUndoRun(data.Path(), id, manifest, error)) << ToUtf8(id);
    EXPECT_FALSE(RestoreUndoRun(data.Path(), id).found) << ToUtf8(id);
  }
}

}  // namespace
}  // namespace tavik
