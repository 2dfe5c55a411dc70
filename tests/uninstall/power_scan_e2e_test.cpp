// The whole run through the program's windows with real installers: Tessellate Studio is
// uninstalled in Advanced mode (its NSIS wizard worked as a user does), "Powerful Scan" scans
// what it left, the Powerful Scan window shows the tree, Select All and Delete take it away,
// and Prismfold Helper, a second program of the same vendor, is untouched.
#include "app/program_windows.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "logs/log_file_text.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/registry_fixture.h"
#include "test_support/screenshot.h"
#include "uninstall/run_and_wait.h"

namespace tavik {
namespace {

constexpr wchar_t kUninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kTessellateFolder[] = L"C:\\Program Files (x86)\\Tessellate Studio";
constexpr wchar_t kHelperFolder[] = L"C:\\Program Files (x86)\\Prismfold Labs\\Prismfold Helper";
constexpr wchar_t kHelperKey[] = L"SOFTWARE\\Prismfold Labs\\Prismfold Helper";

std::wstring Fixtures() {
  wchar_t buffer[2048] = {};
  GetEnvironmentVariableW(L"TAVIK_FIXTURES", buffer, 2048);
  std::wstring path = buffer;
  if (!path.empty() && path[0] == L'/') {
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    path = L"Z:" + path;
  }
  return path;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MachineKey(const std::wstring& path) { return test::KeyExists(HKEY_LOCAL_MACHINE, path, false); }

struct Search {
  const wchar_t* className;
  HWND owner;
  HWND found = nullptr;
};

BOOL CALLBACK MatchOwnWindow(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[64] = {};
  GetClassNameW(window, kind, 64);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      wcscmp(kind, s->className) == 0 && GetWindow(window, GW_OWNER) == s->owner) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// A visible window of this process with that class and owner.
HWND FindOwnWindow(const wchar_t* className, HWND owner) {
  Search search{className, owner};
  EnumWindows(MatchOwnWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The default button of another process's dialog (an uninstaller's wizard), pressed.
BOOL CALLBACK PressWizardButton(HWND window, LPARAM) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[32] = {};
  GetClassNameW(window, kind, 32);
  HWND button = GetDlgItem(window, IDOK);
  if (process != GetCurrentProcessId() && IsWindowVisible(window) &&
      wcscmp(kind, L"#32770") == 0 && button != nullptr && IsWindowEnabled(button))
    PostMessageW(button, BM_CLICK, 0, 0);
  return TRUE;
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
  TProgramOptions options;
  options.main.cacheFile = data.Path() + L"\\SoftwareCache.ini";
  options.main.showMessages = false;
  options.uninstalling.logFolder = logs.Path();
  options.uninstalling.modeFile = data.Path() + L"\\Select.ini";
  options.uninstalling.skipSafeguards = true;
  options.powerScan.logFolder = logs.Path();
  TProgramWindows windows(options);
  ASSERT_TRUE(windows.Create());
  windows.Main().Show();
  for (int i = 0; i < 500 && !windows.Main().Loaded(); ++i) test::PumpMessagesFor(20);
  ASSERT_TRUE(windows.Main().Loaded());
  const TListRows& rows = windows.Main().Rows().Rows();
  int row = -1;
  for (int r = 0; r < rows.RowCount(); ++r)
    if (std::wstring(rows.Text(r, 0)) == L"Tessellate Studio") row = r;
  ASSERT_GE(row, 0);
  windows.Main().List().SelectRow(row);

  std::vector<std::wstring> failures, nodes;
  std::wstring question, finished;
  std::thread driver([&] {
    TUninstalling_Form& form = windows.Uninstalling();
    // The NSIS wizard: its default button until the run is ready for the scan.
    const DWORD start = GetTickCount();
    while (form.State() != TUninstallState::ScanReady) {
      if (GetTickCount() - start > 180000) {
        failures.push_back(L"the run never got ready for the scan");
        PostMessageW(form.Components().Control(L"Button_Cancel"), BM_CLICK, 0, 0);
        return;
      }
      EnumWindows(PressWizardButton, 0);
      Sleep(150);
    }
    PostMessageW(form.Components().Control(L"Button_Scan"), BM_CLICK, 0, 0);
    TPowerScan_Form& scan = windows.PowerScan();
    for (int i = 0; i < 6000 && !IsWindowVisible(scan.Handle()); ++i) Sleep(20);
    if (!IsWindowVisible(scan.Handle())) {
      failures.push_back(L"the Powerful Scan window never showed");
      return;
    }
    Sleep(300);
    test::SaveWindowScreenshot(scan.Handle(), L"power-scan-e2e-tree");
    for (int node = 0; node < scan.NodeCount() && node < 3; ++node)
      nodes.push_back(scan.NodeText(node));
    PostMessageW(scan.Components().Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
    Sleep(200);
    PostMessageW(scan.Components().Control(L"Button_Delete"), BM_CLICK, 0, 0);
    HWND box = nullptr;
    for (int i = 0; i < 500 && box == nullptr; ++i, Sleep(10))
      box = FindOwnWindow(L"#32770", scan.Handle());
    if (box == nullptr) {
      failures.push_back(L"no question before the deletion");
      return;
    }
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    question = text;
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    Sleep(100);
    box = nullptr;
    for (int i = 0; i < 6000 && box == nullptr; ++i, Sleep(10))
      box = FindOwnWindow(L"#32770", scan.Handle());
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
  for (const std::wstring& failure : failures) ADD_FAILURE() << ToUtf8(failure);
  EXPECT_EQ(question, L"Are you sure you want to delete the selected items?");
  EXPECT_EQ(finished, L"Delete finished.");
  ASSERT_GE(nodes.size(), 2u);
  EXPECT_EQ(nodes[0].rfind(L"Tessellate Studio(", 0), 0u) << ToUtf8(nodes[0]);
  EXPECT_EQ(nodes[1].rfind(L"Registry(", 0), 0u) << ToUtf8(nodes[1]);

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
  EXPECT_FALSE(Exists(std::wstring(appData) + L"\\Prismfold Labs\\Tessellate Studio\\settings.ini"));
  EXPECT_TRUE(MachineKey(kHelperKey)) << "the vendor's other program lost its key";
  EXPECT_TRUE(MachineKey(std::wstring(kUninstall) + L"Prismfold Helper"));
  EXPECT_TRUE(Exists(std::wstring(kHelperFolder) + L"\\prismfold-helper.exe"));
  const TRunWaitResult helper =
      RunAndWait(L"\"" + std::wstring(kHelperFolder) + L"\\uninst.exe\" /S", L"", {});
  EXPECT_TRUE(helper.Started) << "the helper's own uninstaller must still run";

  // The day's log holds the block of the deletion.
  std::vector<std::wstring> names = test::FolderNames(logs.Path());
  ASSERT_EQ(names.size(), 1u);
  const auto text = DecodeMarkedLogText(test::FileBytes(logs.Path() + L"\\" + names[0]));
  ASSERT_TRUE(text);
  const std::vector<std::wstring> lines = SplitLogLines(*text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"Operation:Powerful Scan"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), L"------Registry------"), lines.end());
  EXPECT_EQ(std::count(lines.begin(), lines.end(), L"[Tessellate Studio]"), 2)
      << "one block for the uninstall, one for the deletion";
  for (const std::wstring& line : lines)
    if (line.rfind(L"Not Deleted", 0) == 0) ADD_FAILURE() << ToUtf8(line);
}

}  // namespace
}  // namespace tavik
