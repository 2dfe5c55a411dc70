// The whole run through the program's windows with real installers: Tessellate Studio is
// uninstalled in Advanced mode (its NSIS wizard worked as a user does), "Powerful Scan" scans
// what it left, the Powerful Scan window shows the tree with its counts, its boxes are worked
// by the keyboard, Select All and one item unchecked, Delete and Yes: the checked items are
// gone, the unchecked one and Prismfold Helper (a second program of the same vendor) are
// untouched, a shortcut held open goes at the next start, and the log block is exact.
#include "app/program_windows.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logs/log_file_text.h"
#include "sys/pending_renames.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/own_windows.h"
#include "test_support/registry_fixture.h"
#include "test_support/remote_controls.h"
#include "test_support/screenshot.h"
#include "test_support/test_paths.h"
#include "test_support/test_program_windows.h"
#include "uninstall/uninstall_run_driver.h"
#include "uninstall/run_and_wait.h"
#include "undo/undo_runs.h"

namespace tavik {
namespace {

constexpr wchar_t kUninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kTessellateFolder[] = L"C:\\Program Files (x86)\\Tessellate Studio";
constexpr wchar_t kHelperFolder[] = L"C:\\Program Files (x86)\\Prismfold Labs\\Prismfold Helper";
constexpr wchar_t kHelperKey[] = L"SOFTWARE\\Prismfold Labs\\Prismfold Helper";

std::wstring Fixtures() { return test::FixturesFolder(); }

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MachineKey(const std::wstring& path) {
  return test::KeyExists(HKEY_LOCAL_MACHINE, path, false);
}

TEST(PowerScanEndToEnd, UninstallScanAndDeleteSpareTheVendorsOtherProgram) {
  // The two programs by their real installers.
  for (const wchar_t* setup : {L"prismfold-helper-setup.exe", L"tessellate-studio-setup.exe"}) {
    const TRunWaitResult installed =
        RunAndWait(L"\"" + Fixtures() + L"\\" + setup + L"\" /S", L"", {});
    ASSERT_TRUE(installed.Started);
  }
  struct Cleanup {
    ~Cleanup() {
      for (const wchar_t* folder : {kTessellateFolder, kHelperFolder})
        if (Exists(std::wstring(folder) + L"\\uninst.exe"))
          RunAndWait(L"\"" + std::wstring(folder) + L"\\uninst.exe\" /S", L"", {});
    }
  } cleanup;
  ASSERT_TRUE(MachineKey(std::wstring(kUninstall) + L"Tessellate Studio"));
  ASSERT_TRUE(MachineKey(std::wstring(kUninstall) + L"Prismfold Helper"));

  test::ScratchFolder logs(L"TavikScanE2E Logs"), data(L"TavikScanE2E Data");
  test::TestProgramWindows owned(test::ScratchRunOptions(logs, data));
  TProgramWindows& windows = *owned;
  ASSERT_TRUE(test::ShowAndSelect(windows, L"Tessellate Studio"));

  // The Run value stays unchecked and so stays; the desktop shortcut is held open by another
  // program while it is deleted, so it goes at the next start.
  const std::wstring runValue = L"\\CurrentVersion\\Run | Tessellate Studio - ";
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames, true);
  HANDLE held = INVALID_HANDLE_VALUE;
  std::wstring heldPath;

  std::vector<std::wstring> failures, nodes, states;
  std::vector<bool> isFolder;  // per node: a file-system item that is a folder
  std::wstring question, finished, selectAllCaption;
  bool deleteEnabledUnchecked = true, deleteEnabledChecked = false, progressShown = false;
  int progressSeen = -1;
  std::thread driver([&] {
    // The NSIS wizard: its default button until the run is ready for the scan.
    const std::wstring failed = test::DriveToPowerScan(windows, IDOK);
    if (!failed.empty()) {
      failures.push_back(failed);
      return;
    }
    TPowerScan_Form& scan = windows.PowerScan();
    test::SaveWindowScreenshot(scan.Handle(), L"power-scan-e2e-tree");
    const HWND tree = scan.Components().Control(L"TreeView_PowerfullScan");
    const HWND deleteButton = scan.Components().Control(L"Button_Delete");
    const HWND selectAll = scan.Components().Control(L"Button_SelectAll");
    for (int node = 0; node < scan.NodeCount(); ++node) {
      nodes.push_back(scan.NodeText(node));
      // A folder item, as the node's item says (the install folder is gone already).
      const TMyTreeData* data = scan.NodeData(node);
      isFolder.push_back(data != nullptr && data->ItemKind == 1 && data->FileKind == kFolderKind);
    }
    auto find = [&](auto test) {
      for (size_t node = 0; node < nodes.size(); ++node)
        if (test(nodes[node])) return int(node);
      return -1;
    };
    const int fileBranch = find([](const std::wstring& t) { return t.rfind(L"File(", 0) == 0; });
    const int run =
        find([&](const std::wstring& t) { return t.find(runValue) != std::wstring::npos; });
    const int shortcut = find([](const std::wstring& t) {
      return t.size() > 22 && t.compare(t.size() - 22, 22, L"\\Tessellate Studio.lnk") == 0;
    });
    if (fileBranch < 0 || run < 0 || shortcut < 0 || shortcut <= fileBranch) {
      failures.push_back(L"the tree lacks the file branch, the Run value or the desktop shortcut");
      PostMessageW(scan.Components().Control(L"Button_Cancel"), BM_CLICK, 0, 0);
      return;
    }
    // The box of a node as the keyboard works it: select the row, press Space.
    auto shown = [&](int node) {
      return int(SendMessageW(tree, TVM_GETITEMSTATE, WPARAM(scan.NodeHandle(node)),
                              TVIS_STATEIMAGEMASK) >>
                 12);
    };
    auto space = [&](int node) {
      const int before = shown(node);
      SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(scan.NodeHandle(node)));
      PostMessageW(tree, WM_KEYDOWN, VK_SPACE, 0);
      PostMessageW(tree, WM_KEYUP, VK_SPACE, 0);
      for (int i = 0; i < 200 && shown(node) == before; ++i) Sleep(5);
    };
    auto snapshot = [&](std::initializer_list<int> of) {
      std::wstring text;
      for (int node : of) text += wchar_t(L'0' + shown(node));
      states.push_back(text);
    };
    const int firstFile = fileBranch + 1;
    // The files branch checks its items and leaves the program partly checked; one item
    // unchecked makes its branch partly checked too; checked again, the branch is whole; the
    // branch unchecked leaves nothing checked and Delete disabled.
    space(fileBranch);
    snapshot({0, 1, fileBranch, firstFile});  // program, Registry, File, an item
    space(firstFile);
    snapshot({0, 1, fileBranch, firstFile});
    space(firstFile);
    snapshot({0, 1, fileBranch, firstFile});
    space(fileBranch);
    snapshot({0, 1, fileBranch, firstFile});
    deleteEnabledUnchecked = IsWindowEnabled(deleteButton) != FALSE;
    // Select All, then the Run value unchecked.
    PostMessageW(selectAll, BM_CLICK, 0, 0);
    for (int i = 0; i < 200 && shown(0) != kChecked; ++i) Sleep(5);
    selectAllCaption = test::WindowText(selectAll);
    deleteEnabledChecked = IsWindowEnabled(deleteButton) != FALSE;
    space(run);
    snapshot({0, 1, run, fileBranch});
    test::SaveWindowScreenshot(scan.Handle(), L"power-scan-e2e-partly-checked");

    heldPath = nodes[size_t(shortcut)];
    held = CreateFileW(heldPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                       nullptr);
    if (held == INVALID_HANDLE_VALUE)
      failures.push_back(L"the shortcut could not be held open: error " +
                         std::to_wstring(GetLastError()));
    PostMessageW(deleteButton, BM_CLICK, 0, 0);
    HWND box = nullptr;
    for (int i = 0; i < 500 && box == nullptr; ++i, Sleep(10))
      box = test::FindOwnWindow(L"#32770", scan.Handle());
    if (box == nullptr) {
      failures.push_back(L"no question before the deletion");
      return;
    }
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    question = text;
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    // The question goes before the deletion starts: the next box is the final message.
    for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
    // The progress while the deletion runs: the bar shows and moves; the window is shot then.
    const HWND progress = scan.Components().Control(L"ProgressBar_Delete");
    bool shot = false;
    box = nullptr;
    for (int i = 0; i < 60000 && box == nullptr; ++i) {
      DWORD_PTR position = 0;
      if (SendMessageTimeoutW(progress, PBM_GETPOS, 0, 0, SMTO_BLOCK, 200, &position) != 0 &&
          IsWindowVisible(progress) && scan.Deleting()) {
        progressShown = true;
        if (int(position) > progressSeen && position < 100) progressSeen = int(position);
        if (!shot && position >= 30) {
          shot = true;
          test::SaveWindowScreenshot(scan.Handle(), L"power-scan-deleting");
        }
      }
      box = test::FindOwnWindow(L"#32770", scan.Handle());
    }
    if (box == nullptr) {
      failures.push_back(L"no message after the deletion");
      return;
    }
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    finished = text;
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  SendMessageW(windows.Main().Components().Control(L"ImageNote_Uninstall"), BM_CLICK, 0, 0);
  driver.join();
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  struct RunValueCleanup {
    ~RunValueCleanup() {
      HKEY run = nullptr;
      if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, &run) == ERROR_SUCCESS) {
        RegDeleteValueW(run, L"Tessellate Studio");
        RegCloseKey(run);
      }
    }
  } runCleanup;
  for (const std::wstring& failure : failures) ADD_FAILURE() << ToUtf8(failure);
  ASSERT_TRUE(failures.empty());
  EXPECT_EQ(question, L"Are you sure you want to delete the selected items?");
  // The end names its counts; nothing of the program failed to go.
  EXPECT_EQ(finished.rfind(L"Deleted: ", 0), 0u) << ToUtf8(finished);
  EXPECT_NE(finished.find(L" Failed: 0."), std::wstring::npos) << ToUtf8(finished);

  // The tree: the program with its count, its two branches with theirs, the items under them.
  const auto branch = std::find_if(nodes.begin(), nodes.end(),
                                   [](const std::wstring& t) { return t.rfind(L"File(", 0) == 0; });
  const size_t registryItems = size_t(branch - nodes.begin()) - 2;
  const size_t fileItems = size_t(nodes.end() - branch) - 1;
  auto count = [](size_t n) {
    return n == 1 ? std::wstring(L"1 Item") : std::to_wstring(n) + L" Items";
  };
  EXPECT_EQ(nodes[0], L"Tessellate Studio(" + count(registryItems + fileItems) + L")");
  EXPECT_EQ(nodes[1], L"Registry(" + count(registryItems) + L")");
  EXPECT_EQ(*branch, L"File(" + count(fileItems) + L")");
  EXPECT_GE(registryItems, 20u) << "the class, its library, interfaces, service and values";
  // The install folder (gone already, its item stays), the program's folder in the user's data
  // and the settings file in it, and the desktop shortcut.
  EXPECT_EQ(fileItems, 4u);

  // The boxes as the keyboard left them: 1 unchecked, 2 checked, 3 partly checked.
  const std::vector<std::wstring> expectedStates = {L"3122", L"3131", L"3122", L"1111", L"3312"};
  EXPECT_EQ(states, expectedStates);
  EXPECT_FALSE(deleteEnabledUnchecked) << "Delete with nothing checked";
  EXPECT_TRUE(deleteEnabledChecked);
  EXPECT_EQ(selectAllCaption, L"Deselect All");
  EXPECT_TRUE(progressShown) << "the progress bar never showed while deleting";
  EXPECT_GT(progressSeen, 0) << "the progress bar never moved";

  // The shortcut in use was scheduled; the unchecked Run value is still there.
  EXPECT_TRUE(test::HasPair(test::PendingRenames(pending), L"\\??\\" + heldPath, L""))
      << ToUtf8(heldPath);
  DeleteFileW(heldPath.c_str());
  {
    HKEY run = nullptr;
    ASSERT_EQ(
        RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                      KEY_READ | KEY_WOW64_32KEY, &run),
        ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(run, L"Tessellate Studio", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS)
        << "an unchecked item was deleted";
    RegCloseKey(run);
  }

  // What Tessellate Studio left is gone; Prismfold Helper is whole.
  HKEY vendor = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Prismfold Labs\\Tessellate Studio", 0,
                    KEY_READ | KEY_WOW64_32KEY, &vendor) == ERROR_SUCCESS) {
    EXPECT_NE(RegQueryValueExW(vendor, L"InstallPath", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS)
        << "the value that named the program's folder is still there";
    RegCloseKey(vendor);
  }
  wchar_t appData[MAX_PATH] = {};
  GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH);
  EXPECT_FALSE(
      Exists(std::wstring(appData) + L"\\Prismfold Labs\\Tessellate Studio\\settings.ini"));
  EXPECT_TRUE(MachineKey(kHelperKey)) << "the vendor's other program lost its key";
  EXPECT_TRUE(MachineKey(std::wstring(kUninstall) + L"Prismfold Helper"));
  EXPECT_TRUE(Exists(std::wstring(kHelperFolder) + L"\\prismfold-helper.exe"));
  const TRunWaitResult helper =
      RunAndWait(L"\"" + std::wstring(kHelperFolder) + L"\\uninst.exe\" /S", L"", {});
  EXPECT_TRUE(helper.Started) << "the helper's own uninstaller must still run";

  // The day's log: the uninstall's block, then the deletion's, line for line.
  std::vector<std::wstring> names = test::FolderNames(logs.Path());
  ASSERT_EQ(names.size(), 1u);
  const auto text = DecodeMarkedLogText(test::FileBytes(logs.Path() + L"\\" + names[0]));
  ASSERT_TRUE(text);
  const std::vector<std::wstring> lines = SplitLogLines(*text);
  const auto second = std::find(std::find(lines.begin(), lines.end(), L"[Tessellate Studio]") + 1,
                                lines.end(), L"[Tessellate Studio]");
  ASSERT_NE(second, lines.end()) << "one block for the uninstall, one for the deletion";
  std::vector<std::wstring> expected = {L"[Tessellate Studio]", L"Operation:Powerful Scan"};
  for (size_t node = 1; node < nodes.size(); ++node) {
    const std::wstring& t = nodes[node];
    if (t.rfind(L"Registry(", 0) == 0 || t.rfind(L"File(", 0) == 0) {
      expected.push_back(L"");
      expected.push_back(L"------" + t.substr(0, t.find(L'(')) + L"------");
    } else if (t.find(runValue) != std::wstring::npos) {
      continue;  // unchecked
    } else if (node < size_t(branch - nodes.begin())) {
      expected.push_back((t.find(L" | ") != std::wstring::npos ? L"Deleted Registry Value "
                                                               : L"Deleted Registry Key ") +
                         t);
    } else if (EqualsIgnoreCase(t, heldPath)) {
      expected.push_back(L"Deleted at next start File " + t);  // the shortcut held open
    } else if (isFolder[node]) {
      // The log names the place as it was judged and acted on: no trailing backslash.
      std::wstring folder = t;
      while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
      expected.push_back(L"Deleted Folder " + folder);
    } else {
      expected.push_back(L"Deleted File " + t);
    }
  }
  expected.push_back(L"");
  std::vector<std::wstring> block(second, lines.end());
  ASSERT_GE(block.size(), 3u);
  EXPECT_EQ(block[2].rfind(L"Date:", 0), 0u) << ToUtf8(block[2]);
  block.erase(block.begin() + 2);
  // The undo run that kept what went: its id, its backup file and its quarantine folder.
  ASSERT_GE(block.size(), 5u);
  ASSERT_EQ(block[2].rfind(L"Undo:", 0), 0u) << ToUtf8(block[2]);
  const std::wstring run = UndoRoot() + L"\\" + block[2].substr(5);
  EXPECT_EQ(block[3], L"Backup:" + run + L"\\Backup.reg");
  EXPECT_EQ(block[4], L"Quarantine:" + run + L"\\Files");
  EXPECT_TRUE(Exists(run + L"\\Manifest.json"));
  block.erase(block.begin() + 2, block.begin() + 5);
  while (block.size() > expected.size() && block.back().empty()) block.pop_back();
  ASSERT_EQ(block.size(), expected.size());
  for (size_t i = 0; i < block.size(); ++i) EXPECT_EQ(block[i], expected[i]) << "line " << i;
}

}  // namespace
}  // namespace tavik
