// Undo with a real installer, end to end. Tessellate Studio (its NSIS installer) is removed
// twice, and what was deleted is put back each time and compared with what the test read on its
// own before the deletion: every key and value (type and bytes, both views), every file
// (contents, times, attributes) and every folder.
// - Through the windows: the user cancels the program's uninstaller, so "Powerful Scan" finds
//   the whole program; Select All, Delete, Yes; then the log manager's Restore. The program's
//   own uninstaller then runs again and removes it.
// - Through tavik-cli: uninstall, scan from the journal, delete everything; the run's backup
//   file imported by Wine's regedit gives back the same keys and values; then, with one file
//   made again in the meantime, `restore` puts back the rest and leaves that file alone.
#include "app/program_windows.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/main_form_ids.h"
#include "cli/json_reader.h"
#include "sys/file_ops.h"
#include "sys/text.h"
#include "sys/wow64.h"
#include "test_support/leftover_state.h"
#include "test_support/message_pump.h"
#include "test_support/own_windows.h"
#include "test_support/registry_fixture.h"
#include "test_support/saved_file.h"
#include "test_support/screenshot.h"
#include "test_support/test_paths.h"
#include "test_support/test_program_windows.h"
#include "uninstall/uninstall_run_driver.h"
#include "undo/undo_runs.h"
#include "uninstall/run_and_wait.h"

namespace tavik {
namespace {

constexpr wchar_t kFolder[] = L"C:\\Program Files (x86)\\Tessellate Studio";
constexpr wchar_t kUninstallKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessellate Studio";

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Installed() { return test::KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey, false); }

// Installs Tessellate Studio; its own uninstaller runs at the end if it is still there.
class InstalledProgram {
 public:
  InstalledProgram() {
    RunAndWait(test::Quoted(test::FixturesFolder() + L"\\tessellate-studio-setup.exe") + L" /S",
               L"", {});
  }
  ~InstalledProgram() {
    if (Exists(std::wstring(kFolder) + L"\\uninst.exe"))
      RunAndWait(test::Quoted(std::wstring(kFolder) + L"\\uninst.exe") + L" /S", L"", {});
  }
};

using States = std::map<std::wstring, std::string>;  // item text -> its state

States Capture(const std::vector<test::TWatchedItem>& items) {
  States states;
  for (const test::TWatchedItem& item : items) states[item.text] = test::LeftoverState(item);
  return states;
}

// Each item as it was, but those named in `except`.
void ExpectBack(const std::vector<test::TWatchedItem>& items, const States& before,
                const std::wstring& except = L"") {
  for (const test::TWatchedItem& item : items) {
    if (lstrcmpiW(item.text.c_str(), except.c_str()) == 0) continue;
    // A folder that holds the exception holds what the user made again too.
    if (!except.empty() && item.root == nullptr && item.path.size() < except.size() &&
        except[item.path.size()] == L'\\' &&
        _wcsnicmp(item.path.c_str(), except.c_str(), item.path.size()) == 0)
      continue;
    EXPECT_EQ(test::LeftoverState(item), before.at(item.text)) << ToUtf8(item.text);
  }
}

std::wstring RunFolder(const std::wstring& id) { return UndoRoot() + L"\\" + id; }

// The undo runs the test makes, removed at its end.
class NewUndoRuns {
 public:
  NewUndoRuns() {
    for (const TUndoRunInfo& run : ListUndoRuns(UndoRoot())) before_.insert(run.Id);
  }
  ~NewUndoRuns() {
    for (const TUndoRunInfo& run : ListUndoRuns(UndoRoot()))
      if (before_.count(run.Id) == 0) DeleteFolderTree(RunFolder(run.Id));
  }

 private:
  std::set<std::wstring> before_;
};

// ---------------------------------------------------------------------------------------------
// Through the windows.

TEST(UndoEndToEnd, WindowDeletionComesBackFromTheLogManager) {
  test::SavedFile journal(JournalPath());
  InstalledProgram program;
  ASSERT_TRUE(Installed());
  NewUndoRuns runs;

  test::ScratchFolder logs(L"TavikUndoE2E Logs"), data(L"TavikUndoE2E Data");
  test::TestProgramWindows owned(test::ScratchRunOptions(logs, data));
  TProgramWindows& windows = *owned;
  ASSERT_TRUE(test::ShowAndSelect(windows, L"Tessellate Studio"));

  // The uninstall: the user cancels the program's wizard, scans, selects all and deletes.
  std::vector<std::wstring> failures, nodes;
  std::vector<test::TWatchedItem> items;
  States before;
  std::wstring finished;
  std::thread driver([&] {
    const std::wstring failed = test::DriveToPowerScan(windows, IDCANCEL);
    if (!failed.empty()) {
      failures.push_back(failed);
      return;
    }
    TPowerScan_Form& scan = windows.PowerScan();
    for (int node = 0; node < scan.NodeCount(); ++node) {
      nodes.push_back(scan.NodeText(node));
      const std::wstring& text = nodes.back();
      if (node > 0 && text.rfind(L"Registry(", 0) != 0 && text.rfind(L"File(", 0) != 0)
        items.push_back(test::WatchedFromText(text));
    }
    before = Capture(items);
    const HWND tree = scan.Components().Control(L"TreeView_PowerfullScan");
    PostMessageW(scan.Components().Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
    for (int i = 0; i < 200; ++i, Sleep(5))
      if ((SendMessageW(tree, TVM_GETITEMSTATE, WPARAM(scan.NodeHandle(0)), TVIS_STATEIMAGEMASK) >>
           12) == kChecked)
        break;
    PostMessageW(scan.Components().Control(L"Button_Delete"), BM_CLICK, 0, 0);
    HWND box = test::WaitForOwnDialog(scan.Handle(), 5000);
    if (box == nullptr) {
      failures.push_back(L"no question before the deletion");
      return;
    }
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
    box = test::WaitForOwnDialog(scan.Handle(), 600000);
    if (box == nullptr) {
      failures.push_back(L"no message after the deletion");
      return;
    }
    finished = test::DialogText(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  SendMessageW(windows.Main().Components().Control(L"ImageNote_Uninstall"), BM_CLICK, 0, 0);
  driver.join();
  for (const std::wstring& failure : failures) ADD_FAILURE() << ToUtf8(failure);
  ASSERT_TRUE(failures.empty());
  // The end names its counts; nothing of the program failed to go.
  EXPECT_EQ(finished.rfind(L"Deleted: ", 0), 0u) << ToUtf8(finished);
  EXPECT_NE(finished.find(L" Failed: 0."), std::wstring::npos) << ToUtf8(finished);

  // The whole program was offered: its uninstall entry, its folder with the uninstaller, its
  // data; everything went.
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes[0].rfind(L"Tessellate Studio(", 0), 0u) << ToUtf8(nodes[0]);
  const auto offered = [&](const std::wstring& text) {
    for (const test::TWatchedItem& item : items)
      if (lstrcmpiW(item.text.c_str(), text.c_str()) == 0) return true;
    return false;
  };
  EXPECT_TRUE(offered(L"HKEY_LOCAL_MACHINE\\" + std::wstring(kUninstallKey)));
  EXPECT_TRUE(offered(std::wstring(kFolder)));
  EXPECT_TRUE(offered(std::wstring(kFolder) + L"\\uninst.exe"));
  for (const TDeletionResult& result : windows.PowerScan().LastResults())
    EXPECT_TRUE(result.outcome == TDeletionOutcome::Deleted ||
                result.outcome == TDeletionOutcome::AlreadyGone)
        << int(result.outcome) << " " << ToUtf8(result.reason);
  EXPECT_FALSE(Installed());
  EXPECT_FALSE(Exists(kFolder));
  for (const test::TWatchedItem& item : items)
    EXPECT_NE(test::LeftoverState(item), before.at(item.text)) << "still there: "
                                                               << ToUtf8(item.text);

  // The log manager, as the user opens it from the main window's menu: the day's log, Restore,
  // Yes, and the message with the counts.
  std::wstring question, done;
  std::thread restorer([&] {
    TLogManager_Form& manager = windows.LogManager();
    for (int i = 0; i < 1000 && !IsWindowVisible(manager.Handle()); ++i) Sleep(10);
    if (!IsWindowVisible(manager.Handle())) {
      failures.push_back(L"the log manager never showed");
      return;
    }
    const HWND restore = manager.Components().Control(L"Button_Restore");
    LVITEMW state = {};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(manager.List(), LVM_SETITEMSTATE, 0, LPARAM(&state));
    for (int i = 0; i < 500 && !IsWindowEnabled(restore); ++i) Sleep(10);
    if (!IsWindowEnabled(restore)) {
      failures.push_back(L"Restore is not offered for the day's log");
    } else {
      PostMessageW(restore, BM_CLICK, 0, 0);
      HWND box = test::WaitForOwnDialog(manager.Handle(), 5000);
      if (box != nullptr) {
        question = test::DialogText(box);
        PostMessageW(box, WM_COMMAND, IDYES, 0);
        for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
        box = test::WaitForOwnDialog(manager.Handle(), 600000);
      }
      if (box != nullptr) {
        done = test::DialogText(box);
        Sleep(400);  // the message box painted
        test::SaveWindowScreenshot(manager.Handle(), L"log-manager-restored");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
      }
    }
    PostMessageW(manager.Components().Control(L"Button_Cancel"), BM_CLICK, 0, 0);
  });
  SendMessageW(windows.Main().Handle(), WM_COMMAND, form_ids::kManagerLogs, 0);
  restorer.join();
  for (const std::wstring& failure : failures) ADD_FAILURE() << ToUtf8(failure);
  ASSERT_TRUE(failures.empty());
  EXPECT_EQ(question, L"Put back what this deletion removed? Nothing that exists again is "
                      L"overwritten.");
  EXPECT_EQ(done.rfind(L"Restored: ", 0), 0u) << ToUtf8(done);
  EXPECT_NE(done.find(L"Left alone (exists again): 0. Failed: 0."), std::wstring::npos)
      << ToUtf8(done);

  // Everything is as it was, and the program's own uninstaller runs again and removes it.
  ExpectBack(items, before);
  ASSERT_TRUE(Installed());
  const TRunWaitResult again =
      RunAndWait(test::Quoted(std::wstring(kFolder) + L"\\uninst.exe") + L" /S", L"", {});
  EXPECT_TRUE(again.Started && again.ExitCodeKnown && again.ExitCode == 0)
      << "exit code " << again.ExitCode;
  EXPECT_FALSE(Installed());
  EXPECT_FALSE(Exists(std::wstring(kFolder) + L"\\tessellate.exe"));

}

// ---------------------------------------------------------------------------------------------
// Through tavik-cli.

struct CliResult {
  int code = -1;
  std::string out, err;
};

// Runs tavik-cli with the arguments; its exit code and what it wrote. Each run writes into new
// files: a program that the previous run started (an uninstaller's copy of itself) may still
// hold that run's files open.
CliResult RunCli(const std::wstring& arguments) {
  static int runs = 0;
  CliResult result;
  test::ScratchFolder folder(L"TavikUndoE2E Cli " + std::to_wstring(GetCurrentProcessId()) +
                            L"-" + std::to_wstring(++runs));
  const std::wstring outPath = folder.Path() + L"\\out.txt", errPath = folder.Path() + L"\\err.txt";
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE out = CreateFileW(outPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_NEW, 0, nullptr);
  HANDLE err = CreateFileW(errPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                           CREATE_NEW, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "no output files for tavik-cli: error " << GetLastError();
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
    return result;
  }
  STARTUPINFOW startup = {sizeof(startup)};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::wstring command = test::Quoted(test::TestFolder() + L"\\tavik-cli.exe") + L" " + arguments;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                     nullptr, &startup, &process)) {
    WaitForSingleObject(process.hProcess, 600000);
    DWORD code = DWORD(-1);
    GetExitCodeProcess(process.hProcess, &code);
    result.code = int(code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  CloseHandle(out);
  CloseHandle(err);
  result.out = test::FileBytes(outPath);
  result.err = test::FileBytes(errPath);
  return result;
}

JsonValue Json(const CliResult& result) {
  std::string error;
  std::optional<JsonValue> value = ParseJson(result.out, error);
  EXPECT_TRUE(value) << error << ": " << result.out;
  return value ? *value : JsonValue{};
}

double Number(const JsonValue& object, const wchar_t* key) {
  const JsonValue* member = object.Member(key);
  return member != nullptr ? member->number : -1;
}

std::wstring String(const JsonValue& object, const wchar_t* key) {
  const JsonValue* member = object.Member(key);
  return member != nullptr ? member->string : L"";
}

std::vector<test::TWatchedItem> ItemsOfScan(const JsonValue& scan) {
  std::vector<test::TWatchedItem> items;
  if (const JsonValue* registry = scan.Member(L"registry")) {
    for (const JsonValue& entry : registry->array) {
      test::TWatchedItem item;
      item.text = String(entry, L"text");
      item.root = test::RootByName(String(entry, L"root"));
      item.key = String(entry, L"key");
      item.value = String(entry, L"value");
      item.isValue = String(entry, L"kind") == L"value";
      const JsonValue* view64 = entry.Member(L"view64");
      item.view64 = view64 != nullptr && view64->boolean;
      items.push_back(item);
    }
  }
  if (const JsonValue* files = scan.Member(L"files")) {
    for (const JsonValue& entry : files->array) {
      test::TWatchedItem item;
      item.text = item.path = String(entry, L"path");
      items.push_back(item);
    }
  }
  return items;
}

// Deletes a registry item as anything but the program would (the test's own calls).
void RemoveRegistryItem(const test::TWatchedItem& item) {
  if (!item.isValue) {
    test::RemoveKeyTree(item.root, item.key, item.view64);
    return;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(item.root, item.key.c_str(), 0,
                    KEY_SET_VALUE | (item.view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY),
                    &key) != ERROR_SUCCESS)
    return;
  RegDeleteValueW(key, item.value.c_str());
  RegCloseKey(key);
}

TEST(UndoEndToEnd, CliDeletionImportsWithRegeditAndRestoresBesideARecreatedFile) {
  test::SavedFile journal(JournalPath());
  NewUndoRuns runs;
  InstalledProgram program;
  ASSERT_TRUE(Installed());

  // Uninstalled by its own uninstaller, then scanned from the journal.
  const CliResult uninstall =
      RunCli(L"uninstall --name \"Tessellate Studio\" --quiet --no-restore-point --no-backup --json");
  ASSERT_EQ(uninstall.code, 0) << uninstall.out << uninstall.err;
  const JsonValue run = Json(uninstall);
  const JsonValue* programs = run.Member(L"programs");
  ASSERT_TRUE(programs != nullptr && programs->array.size() == 1u) << uninstall.out;
  ASSERT_FALSE(Installed());
  const std::wstring journalId =
      std::to_wstring(int64_t(Number(programs->array[0], L"journal")));
  const CliResult scanned = RunCli(L"scan --journal " + journalId + L" --json");
  ASSERT_EQ(scanned.code, 0) << scanned.err;
  const std::vector<test::TWatchedItem> items = ItemsOfScan(Json(scanned));
  ASSERT_GE(items.size(), 20u) << scanned.out;
  test::ScratchFolder saved(L"TavikUndoE2E Scan");
  saved.WriteFile(L"scan.json", scanned.out);
  const States before = Capture(items);

  // Everything deleted into one undo run.
  const CliResult deleted =
      RunCli(L"delete --scan " + test::Quoted(saved.Path() + L"\\scan.json") + L" --items all --json");
  ASSERT_EQ(deleted.code, 0) << deleted.out << deleted.err;
  const JsonValue deletion = Json(deleted);
  EXPECT_EQ(Number(deletion, L"failed"), 0);
  EXPECT_EQ(Number(deletion, L"refused"), 0);
  EXPECT_EQ(Number(deletion, L"scheduled"), 0);
  const std::wstring id = String(deletion, L"undo");
  ASSERT_FALSE(id.empty()) << deleted.out;
  for (const test::TWatchedItem& item : items)
    EXPECT_TRUE(test::LeftoverGone(item)) << "still there: " << ToUtf8(item.text);

  // The run's backup file, imported by Wine's 64-bit regedit, gives back the same keys and
  // values (the file names a 32-bit item by its Wow6432Node path).
  {
    std::wstring command = L"\"C:\\windows\\regedit.exe\" /s " +
                           test::Quoted(RunFolder(id) + L"\\Backup.reg");
    SetWow64Redirection(true);
    const TRunWaitResult imported = RunAndWait(command, L"", {});
    SetWow64Redirection(false);
    ASSERT_TRUE(imported.Started && imported.ExitCodeKnown && imported.ExitCode == 0);
  }
  for (const test::TWatchedItem& item : items)
    if (item.root != nullptr)
      EXPECT_EQ(test::LeftoverState(item), before.at(item.text)) << ToUtf8(item.text);
  for (const test::TWatchedItem& item : items)
    if (item.root != nullptr) RemoveRegistryItem(item);

  // A file the user makes again before the restore stays as the user made it.
  std::wstring remade;
  for (const test::TWatchedItem& item : items)
    if (item.root == nullptr && item.path.size() > 13 &&
        lstrcmpiW(item.path.c_str() + item.path.size() - 13, L"\\settings.ini") == 0)
      remade = item.path;
  ASSERT_FALSE(remade.empty()) << "no settings file among the leftovers";
  SHCreateDirectoryExW(nullptr, remade.substr(0, remade.rfind(L'\\')).c_str(), nullptr);
  {
    HANDLE file = CreateFileW(remade.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "made again", 10, &written, nullptr);
    CloseHandle(file);
  }

  const CliResult restored = RunCli(L"restore --run " + id + L" --json");
  EXPECT_EQ(restored.code, 1) << "a conflict is reported by the exit code";
  const JsonValue restore = Json(restored);
  EXPECT_EQ(Number(restore, L"conflicts"), 1) << restored.out;
  EXPECT_EQ(Number(restore, L"failed"), 0) << restored.out;
  if (const JsonValue* list = restore.Member(L"items"))
    for (const JsonValue& entry : list->array)
      if (String(entry, L"outcome") == L"conflict")
        EXPECT_EQ(lstrcmpiW(String(entry, L"text").c_str(), remade.c_str()), 0)
            << ToUtf8(String(entry, L"text"));
  EXPECT_EQ(test::FileBytes(remade), "made again");
  ExpectBack(items, before, remade);
}

}  // namespace
}  // namespace tavik
