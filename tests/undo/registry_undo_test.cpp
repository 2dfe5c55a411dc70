// Registry items kept by an undo run and put back, against the real registry of the prefix:
// every value type byte for byte, whole subtrees, both views, the redirected path the backup
// names, conflicts left alone, and Wine's own regedit importing the backup file.
#include <gtest/gtest.h>

#include <algorithm>

#include "leftovers/leftover_deletion.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "sys/wow64.h"
#include "test_support/registry_fixture.h"
#include "undo/registry_export.h"
#include "undo/undo_restore.h"
#include "undo/undo_run.h"
#include "undo/undo_runs.h"
#include "undo/undo_test_support.h"

namespace tavik {
namespace {

using test::KeyExists;
using ScratchFolder = test::TreeFolder;
using test::ScratchKey;
using test::Snap;
using Outcome = TRestoredItem::Outcome;

std::string Narrow(const std::wstring& text) { return ToUtf8(text); }

// Keeps the key in the run, deletes it, and marks it gone.
void KeepAndDelete(TUndoRun& run, HKEY root, const std::wstring& path, bool view64) {
  const TKeepResult kept = run.KeepRegistryKey(root, path, view64);
  ASSERT_EQ(int(kept.outcome), int(TKeepResult::Outcome::Kept)) << Narrow(kept.reason);
  ASSERT_TRUE(DeleteRegKey(root, path, view64));
  run.Settle(kept.entry, TUndoItem::State::Kept);
}

TEST(RegistryUndo, RedirectedPathsAsThe64BitViewNamesThem) {
  ScratchKey key32(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRedirect", false);
  ScratchKey key64(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRedirect", true);
  ScratchKey user(HKEY_CURRENT_USER, L"Software\\TavikUndoRedirect", false);
  key32.CreateSubkey(L"Sub");
  const struct {
    HKEY root;
    const wchar_t* path;
    bool view64;
    const wchar_t* named;
  } cases[] = {
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRedirect", false,
       L"SOFTWARE\\Wow6432Node\\TavikUndoRedirect"},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRedirect\\Sub", false,
       L"SOFTWARE\\Wow6432Node\\TavikUndoRedirect\\Sub"},
      {HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRedirect", true, L"SOFTWARE\\TavikUndoRedirect"},
      {HKEY_CURRENT_USER, L"Software\\TavikUndoRedirect", false, L"Software\\TavikUndoRedirect"},
  };
  for (const auto& c : cases) {
    UniqueKey key = OpenRegKey(c.root, c.path, c.view64);
    ASSERT_TRUE(key) << Narrow(c.path);
    EXPECT_EQ(Narrow(RedirectedKeyPath(key.get(), c.path)), Narrow(c.named))
        << Narrow(c.path) << " view64 " << c.view64;
  }
}

TEST(RegistryUndo, EveryValueTypeAndSubtreeComesBackInItsView) {
  ScratchFolder runs(L"TavikUndoRegistryRuns");
  // The same name in both views with different contents: each item is kept and put back in its
  // own view only.
  ScratchKey key32(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoTypes", false);
  ScratchKey key64(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoTypes", true);
  test::FillEveryType(key32, L"");
  test::FillEveryType(key32, L"Sub\\Deeper");
  key32.CreateSubkey(L"Empty");
  key64.SetString(L"", L"Mark", L"64");
  test::FillEveryType(key64, L"Sub64");
  const test::Snapshot before32 = Snap(HKEY_LOCAL_MACHINE, key32.Path(), false);
  const test::Snapshot before64 = Snap(HKEY_LOCAL_MACHINE, key64.Path(), true);
  ASSERT_EQ(before32.size(), 4u);
  ASSERT_FALSE(before32 == before64);

  std::wstring id;
  {
    TUndoRun run(runs.Path(), L"test");
    KeepAndDelete(run, HKEY_LOCAL_MACHINE, key32.Path(), false);
    ASSERT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, key64.Path(), true)) << "the other view stays";
    KeepAndDelete(run, HKEY_LOCAL_MACHINE, key64.Path(), true);
    id = run.Id();
    ASSERT_FALSE(id.empty());
    EXPECT_EQ(run.Manifest().Items[0].RegPath, L"SOFTWARE\\Wow6432Node\\TavikUndoTypes");
  }
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key32.Path(), false));
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key64.Path(), true));

  const TRestoreReport report = RestoreUndoRun(runs.Path(), id);
  ASSERT_TRUE(report.found) << Narrow(report.error);
  ASSERT_EQ(report.items.size(), 2u);
  for (const TRestoredItem& item : report.items)
    EXPECT_EQ(int(item.outcome), int(Outcome::Restored)) << Narrow(item.text) << Narrow(item.reason);
  EXPECT_TRUE(Snap(HKEY_LOCAL_MACHINE, key32.Path(), false) == before32);
  EXPECT_TRUE(Snap(HKEY_LOCAL_MACHINE, key64.Path(), true) == before64);

  // Once back, a second restore has nothing left to do.
  const TRestoreReport again = RestoreUndoRun(runs.Path(), id);
  EXPECT_EQ(again.Count(Outcome::WasRestored), 2u);
}

TEST(RegistryUndo, AValueComesBackAloneAndAConflictIsLeftAlone) {
  ScratchFolder runs(L"TavikUndoValueRuns");
  ScratchKey key(HKEY_CURRENT_USER, L"Software\\TavikUndoValue", false);
  const BYTE odd[] = {1, 2, 3};
  key.SetBytes(L"", L"Odd", REG_SZ, odd, sizeof(odd));
  key.SetString(L"", L"", L"default");
  key.SetString(L"", L"Other", L"stays");
  key.SetString(L"Sub", L"x", L"1");

  TUndoRun run(runs.Path(), L"test");
  for (const wchar_t* name : {L"Odd", L""}) {
    const TKeepResult kept = run.KeepRegistryValue(HKEY_CURRENT_USER, key.Path(), name, false);
    ASSERT_EQ(int(kept.outcome), int(TKeepResult::Outcome::Kept));
    ASSERT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, key.Path(), name, false));
    run.Settle(kept.entry, TUndoItem::State::Kept);
  }
  // A value that is not there is not kept.
  EXPECT_EQ(int(run.KeepRegistryValue(HKEY_CURRENT_USER, key.Path(), L"Missing", false).outcome),
            int(TKeepResult::Outcome::Absent));
  KeepAndDelete(run, HKEY_CURRENT_USER, key.Path() + L"\\Sub", false);
  // The default value and the subkey come again before the restore.
  key.SetString(L"", L"", L"new default");
  key.SetString(L"Sub", L"y", L"new");

  const TRestoreReport report = RestoreUndoRun(runs.Path(), run.Id());
  ASSERT_EQ(report.items.size(), 3u);
  // Latest first: the subkey, the default value, Odd.
  EXPECT_EQ(int(report.items[0].outcome), int(Outcome::Conflict));
  EXPECT_EQ(int(report.items[1].outcome), int(Outcome::Conflict));
  EXPECT_EQ(int(report.items[2].outcome), int(Outcome::Restored));
  EXPECT_EQ(ReadRegString(L"HKEY_CURRENT_USER", key.Path(), L"", false), L"new default");
  EXPECT_FALSE(RegValueExists(L"HKEY_CURRENT_USER", key.Path() + L"\\Sub", L"x", false));
  EXPECT_TRUE(RegValueExists(L"HKEY_CURRENT_USER", key.Path() + L"\\Sub", L"y", false));
  const test::Snapshot after = Snap(HKEY_CURRENT_USER, key.Path(), false);
  const test::SnapValue& back = after.at(L"").at(L"Odd");
  EXPECT_EQ(back.type, DWORD(REG_SZ));
  EXPECT_EQ(back.data, std::vector<BYTE>(odd, odd + 3));
  EXPECT_EQ(ReadRegString(L"HKEY_CURRENT_USER", key.Path(), L"Other", false), L"stays");

  // The conflicts stay in the run: once they are gone, a restore brings the items back.
  ASSERT_TRUE(DeleteRegKey(HKEY_CURRENT_USER, key.Path() + L"\\Sub", false));
  ASSERT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, key.Path(), L"", false));
  const TRestoreReport second = RestoreUndoRun(runs.Path(), run.Id());
  EXPECT_EQ(second.Count(Outcome::Restored), 2u);
  EXPECT_EQ(second.Count(Outcome::WasRestored), 1u);
  EXPECT_EQ(ReadRegString(L"HKEY_CURRENT_USER", key.Path(), L"", false), L"default");
  EXPECT_TRUE(RegValueExists(L"HKEY_CURRENT_USER", key.Path() + L"\\Sub", L"x", false));
}

// A name with a line break cannot go into the backup file: the item is not deleted.
TEST(RegistryUndo, ANameTheBackupCannotHoldKeepsTheItem) {
  ScratchFolder runs(L"TavikUndoBreakRuns");
  ScratchKey key(HKEY_CURRENT_USER, L"Software\\TavikUndoBreak", false);
  key.SetString(L"Sub", L"two\nlines", L"x");
  key.SetString(L"", L"plain", L"y");
  TUndoRun run(runs.Path(), L"test");
  const TKeepResult kept = run.KeepRegistryKey(HKEY_CURRENT_USER, key.Path(), false);
  EXPECT_EQ(int(kept.outcome), int(TKeepResult::Outcome::Failed));
  EXPECT_EQ(kept.error, DWORD(ERROR_INVALID_DATA));
  EXPECT_EQ(int(run.KeepRegistryValue(HKEY_CURRENT_USER, key.Path() + L"\\Sub", L"two\nlines",
                                      false).outcome),
            int(TKeepResult::Outcome::Failed));
  EXPECT_TRUE(run.Id().empty()) << "nothing was kept";
  // Through the deletion: reported as not deleted, and still there.
  TDeletionItem item;
  item.kind = TDeletionItem::Kind::RegistryKey;
  item.RootKey = 0x80000001u;
  item.KeyPath = key.Path();
  TDeletionHooks hooks;
  hooks.Undo = &run;
  const std::vector<TDeletionResult> results = DeleteLeftovers({item}, hooks);
  EXPECT_EQ(int(results[0].outcome), int(TDeletionOutcome::Failed));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key.Path() + L"\\Sub", false));
  // The rest of the tree is kept as usual.
  EXPECT_EQ(int(run.KeepRegistryValue(HKEY_CURRENT_USER, key.Path(), L"plain", false).outcome),
            int(TKeepResult::Outcome::Kept));
}

// Runs a program and waits for it; its exit code, or -1.
int RunAndWait(std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // WOW64 redirects C:\windows\regedit.exe too (to the 32-bit one in syswow64), as Windows does.
  SetWow64Redirection(true);
  const bool started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &process);
  SetWow64Redirection(false);
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, 60000);
  DWORD code = DWORD(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return int(code);
}

// The same keys and values after an import by Wine's regedit. Wine's regedit (8.0) ends the hex
// data of a string type (hex(1), hex(2), hex(7)) that lacks a terminating wide null with one,
// written at the next whole character: an unterminated string comes back with zeros after it,
// and the last byte of an odd-length one is overwritten (61,00,62 comes back as 61,00,00,00,00).
// Windows' regedit stores hex data as given. The restore itself, through the registry API, keeps
// such values exactly (EveryValueTypeAndSubtreeComesBackInItsView).
std::string Hex(const std::vector<BYTE>& data) {
  std::string text;
  char digits[4];
  for (BYTE b : data) {
    snprintf(digits, sizeof(digits), "%02x ", b);
    text += digits;
  }
  return text;
}

void ExpectImported(const char* what, const test::Snapshot& before, const test::Snapshot& after) {
  SCOPED_TRACE(what);
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [path, values] : before) {
    auto key = after.find(path);
    ASSERT_TRUE(key != after.end()) << Narrow(path);
    EXPECT_EQ(key->second.size(), values.size()) << Narrow(path);
    for (const auto& [name, value] : values) {
      auto found = key->second.find(name);
      ASSERT_TRUE(found != key->second.end()) << Narrow(path) << " | " << Narrow(name);
      const std::vector<BYTE>& data = found->second.data;
      const bool stringType = value.type == REG_SZ || value.type == REG_EXPAND_SZ ||
                              value.type == REG_MULTI_SZ;
      const size_t size = value.data.size();
      const bool terminated = size >= 2 && size % 2 == 0 && value.data[size - 1] == 0 &&
                              value.data[size - 2] == 0;
      if (stringType && size > 0 && !terminated) {
        EXPECT_EQ(found->second.type, value.type) << Narrow(name);
        ASSERT_GE(data.size(), size) << Narrow(name);
        const size_t whole = size & ~size_t(1);
        EXPECT_TRUE(std::equal(value.data.begin(), value.data.begin() + whole, data.begin()))
            << Narrow(name) << ": " << Hex(data) << "was " << Hex(value.data);
        EXPECT_TRUE(std::all_of(data.begin() + whole, data.end(), [](BYTE b) { return b == 0; }))
            << Narrow(name);
        continue;
      }
      EXPECT_TRUE(found->second == value)
          << Narrow(path) << " | " << Narrow(name) << ": type " << found->second.type << " of "
          << data.size() << " bytes, was " << value.type << " of " << size;
    }
  }
}

TEST(RegistryUndo, WinesRegeditImportsTheBackupIntoTheSameKeys) {
  ScratchFolder runs(L"TavikUndoRegeditRuns");
  ScratchKey key32(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRegedit", false);
  ScratchKey key64(HKEY_LOCAL_MACHINE, L"SOFTWARE\\TavikUndoRegedit", true);
  ScratchKey user(HKEY_CURRENT_USER, L"Software\\TavikUndoRegedit", false);
  test::FillEveryType(key32, L"");
  test::FillEveryType(key32, L"Sub");
  key64.SetString(L"", L"Mark", L"64");
  test::FillEveryType(key64, L"Sub64");
  test::FillEveryType(user, L"");
  const test::Snapshot before32 = Snap(HKEY_LOCAL_MACHINE, key32.Path(), false);
  const test::Snapshot before64 = Snap(HKEY_LOCAL_MACHINE, key64.Path(), true);
  const test::Snapshot beforeUser = Snap(HKEY_CURRENT_USER, user.Path(), false);

  TUndoRun run(runs.Path(), L"test");
  KeepAndDelete(run, HKEY_LOCAL_MACHINE, key32.Path(), false);
  KeepAndDelete(run, HKEY_LOCAL_MACHINE, key64.Path(), true);
  KeepAndDelete(run, HKEY_CURRENT_USER, user.Path(), false);
  ASSERT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key32.Path(), false));

  // The 64-bit regedit (C:\windows\regedit.exe of a 64-bit prefix) imports the whole file: the
  // backup names the 32-bit key by its Wow6432Node path, so it lands in the 32-bit view.
  const std::wstring regedit = L"C:\\windows\\regedit.exe";
  ASSERT_NE(GetFileAttributesW(regedit.c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(RunAndWait(L"\"" + regedit + L"\" /s \"" + run.BackupFile() + L"\""), 0);
  ExpectImported("32-bit view", before32, Snap(HKEY_LOCAL_MACHINE, key32.Path(), false));
  ExpectImported("64-bit view", before64, Snap(HKEY_LOCAL_MACHINE, key64.Path(), true));
  ExpectImported("current user", beforeUser, Snap(HKEY_CURRENT_USER, user.Path(), false));
}

}  // namespace
}  // namespace tavik
