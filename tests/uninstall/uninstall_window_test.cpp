// The uninstall run end to end, through the program's windows in this process: the main window
// lists the programs that real installers put into the prefix, the test selects or checks them
// and clicks Uninstall, and a driver thread works the uninstall window as a user would (the mode
// buttons, "Powerful Scan", Cancel, the closing message box) while the real uninstallers run.
// With TAVIK_SCREENSHOTS set it saves the uninstall window in each step.
#include "app/program_windows.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "inventory/analysis_fixture.h"
#include "inventory/inventory_rows.h"
#include "logs/log_file_text.h"
#include "logs/uninstall_log.h"
#include "sys/file_version.h"
#include "sys/os_info.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/registry_fixture.h"
#include "test_support/test_paths.h"
#include "test_support/remote_controls.h"
#include "test_support/screenshot.h"
#include "uninstall/program_windows_test.h"
#include "uninstall/registry_backup.h"
#include "uninstall/run_and_wait.h"

namespace tavik {
namespace {

using test::ProgramEntry;
using Lines = std::vector<std::wstring>;

using test::Environment;
using test::Exists;
using test::KeyExists;
using test::Quoted;
using test::ReadLog;
using test::TestFolder;
using test::WindowsPath;

std::wstring IniValue(const std::wstring& file, const wchar_t* section, const wchar_t* key) {
  wchar_t value[64] = {};
  GetPrivateProfileStringW(section, key, L"<none>", value, 64, file.c_str());
  return value;
}

// The real demo programs and where their installers put them.
struct Demo {
  const wchar_t* name;   // DisplayName
  const wchar_t* setup;  // in the fixtures folder
  const wchar_t* key;    // below Uninstall, HKLM
  bool view64;
  const wchar_t* folder;
};
const Demo kDemos[] = {
    {L"Cinder Ledger", L"cinder-ledger.msi", L"{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", false,
     L"C:\\Program Files (x86)\\Cinder Ledger"},
    {L"Lumen Notes", L"lumen-notes-setup.exe", L"Lumen Notes", false,
     L"C:\\Program Files (x86)\\Lumen Notes"},
    {L"Orbit Sketch", L"orbit-sketch-setup.exe", L"Orbit Sketch", true,
     L"C:\\Program Files\\Orbit Sketch"},
};
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

bool Installed(const Demo& demo) {
  return KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey + std::wstring(demo.key), demo.view64);
}

std::wstring InstallCommand(const Demo& demo) {
  const std::wstring setup = Environment(L"TAVIK_FIXTURES") + L"\\" + demo.setup;
  if (EndsWithIgnoreCase(demo.setup, L".msi")) return L"msiexec.exe /i " + Quoted(setup) + L" /qn";
  return Quoted(setup) + L" /S";
}

// Drives the uninstall window from a thread of its own while the test's thread runs the modal
// loops. Every wait gives up after a while, so a fault fails the test instead of hanging it.
class Driver {
 public:
  explicit Driver(TUninstalling_Form& form) : form_(form) {}
  ~Driver() {
    if (thread_.joinable()) thread_.join();
  }
  void Start(std::function<void(Driver&)> script) {
    thread_ = std::thread([this, script] { script(*this); });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  bool WaitFor(TUninstallState state, DWORD limitMs = 120000,
               const std::function<void()>& poll = {}) {
    const DWORD start = GetTickCount();
    while (form_.State() != state) {
      if (poll) poll();
      if (GetTickCount() - start > limitMs) {
        Fail(L"the uninstall window never reached state " + std::to_wstring(int(state)));
        return false;
      }
      Sleep(10);
    }
    return true;
  }
  HWND Control(const wchar_t* name) const { return form_.Components().Control(name); }
  void Click(const wchar_t* name) { PostMessageW(Control(name), BM_CLICK, 0, 0); }
  void Shot(const std::wstring& name) {
    if (!test::ScreenshotFolder().empty()) test::SaveWindowScreenshot(form_.Handle(), name);
  }
  // Answers the message box over the uninstall window with OK; its text.
  std::wstring AnswerMessageBox(const std::wstring& shot) {
    HWND box = nullptr;
    for (int i = 0; i < 1000 && box == nullptr; ++i) {
      Sleep(10);
      box = FindWindowW(L"#32770", nullptr);
      if (box != nullptr && GetWindow(box, GW_OWNER) != form_.Handle()) box = nullptr;
    }
    if (box == nullptr) {
      Fail(L"no message box came");
      return L"";
    }
    Sleep(200);
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    if (!shot.empty() && !test::ScreenshotFolder().empty()) test::SaveWindowScreenshot(box, shot);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return text;
  }
  // Works the wizards of the uninstallers as their user does: the default button (id 1:
  // "Uninstall", then "Close") of a visible dialog of another process, when it is enabled.
  void ClickThroughUninstallers() {
    EnumWindows(ClickDefaultButton, reinterpret_cast<LPARAM>(this));
    Sleep(150);
  }

  static BOOL CALLBACK ClickDefaultButton(HWND window, LPARAM self) {
    HWND button = test::WizardDefaultButton(window);
    if (button == nullptr) return TRUE;
    wchar_t caption[64] = {};
    GetWindowTextW(button, caption, 64);
    auto* driver = reinterpret_cast<Driver*>(self);
    const std::wstring seen = WindowText(window) + L": " + caption;
    if (driver->seen.empty() || driver->seen.back() != seen) {
      driver->seen.push_back(seen);
      driver->Shot(L"uninstall-3-nsis-" + std::to_wstring(driver->seen.size()));
    }
    PostMessageW(button, BM_CLICK, 0, 0);
    return TRUE;
  }

  void Fail(const std::wstring& why) {
    failures.push_back(why);
    // Whatever is open closes, so the test's thread gets its result.
    PostMessageW(Control(L"Button_Cancel"), BM_CLICK, 0, 0);
  }

  std::vector<std::wstring> failures;
  std::vector<std::wstring> seen;

 private:
  TUninstalling_Form& form_;
  std::thread thread_;
};

class UninstallWindow : public test::ProgramWindowsTest {
 protected:
  UninstallWindow() : ProgramWindowsTest(L"TavikRun Logs", L"TavikRun Data") {}

  void Open() { OpenWindows(skipSafeguards_); }

  TUninstalling_Form& Form() { return Uninstalling(); }

  int RowOf(const std::wstring& name) const {
    const TListRows& rows = windows_->Main().Rows().Rows();
    for (int row = 0; row < rows.RowCount(); ++row)
      if (std::wstring(rows.Text(row, 0)).rfind(name, 0) == 0) return row;
    return -1;
  }
  void CheckRows(const std::vector<std::wstring>& names) {
    SendMessageW(Main().Components().Control(L"ImageNote_BatchUninstall"), BM_CLICK, 0, 0);
    test::PumpMessagesFor(30);
    const HWND list = Main().List().Handle();
    for (const std::wstring& name : names) {
      const int row = RowOf(name);
      ASSERT_GE(row, 0) << ToUtf8(name) << " is not listed";
      RECT box = {};
      ListView_GetItemRect(list, Main().List().DisplayOfRow(row), &box, LVIR_BOUNDS);
      const LPARAM at = MAKELPARAM(box.left + 5 + 8, (box.top + box.bottom) / 2);
      SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
      SendMessageW(list, WM_LBUTTONUP, 0, at);
      test::PumpMessagesFor(20);
    }
  }
  // Uninstall, as the button does, with the driver's script working the uninstall window.
  void Uninstall(std::function<void(Driver&)> script) {
    Driver driver(Form());
    driver.Start(std::move(script));
    SendMessageW(Main().Components().Control(L"ImageNote_Uninstall"), BM_CLICK, 0, 0);
    driver.Join();
    test::PumpMessagesFor(50);
    for (const std::wstring& failure : driver.failures) ADD_FAILURE() << ToUtf8(failure);
    EXPECT_EQ(Form().State(), TUninstallState::Hidden);
    EXPECT_FALSE(IsWindowVisible(Form().Handle()));
  }

  // A date line of a block: "Date:" and the user's format of a moment of the run.
  void ExpectDateLine(const std::wstring& line, SYSTEMTIME from) {
    FILETIME first, last;
    SystemTimeToFileTime(&from, &first);
    SYSTEMTIME now;
    GetLocalTime(&now);
    SystemTimeToFileTime(&now, &last);
    for (ULONGLONG t = (ULONGLONG(first.dwHighDateTime) << 32 | first.dwLowDateTime) - 10000000;
         t <= (ULONGLONG(last.dwHighDateTime) << 32 | last.dwLowDateTime) + 10000000;
         t += 10000000) {
      FILETIME ft = {DWORD(t), DWORD(t >> 32)};
      SYSTEMTIME st;
      FileTimeToSystemTime(&ft, &st);
      const auto day = TDateTime::FromCivil({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
                                             st.wSecond});
      if (day && line == L"Date:" + LogDateText(*day)) return;
    }
    ADD_FAILURE() << "not a date line of the run: " << ToUtf8(line);
  }

  bool skipSafeguards_ = false;
};

// Three real programs in one batch, in the list's order, in Standard mode: one restore point,
// one registry backup, the NSIS uninstallers (which hand their work to a copy of themselves)
// and msiexec each waited for, three blocks in the day's log, and the window closes with its
// message.
TEST_F(UninstallWindow, BatchOfThreeRealProgramsInStandardMode) {
  // A failure leaves no demo program behind for the suites that install them after this one.
  struct Cleanup {
    ~Cleanup() {
      for (const Demo& demo : kDemos) {
        if (!Installed(demo)) continue;
        const std::wstring command =
            EndsWithIgnoreCase(demo.setup, L".msi")
                ? L"msiexec.exe /x " + std::wstring(demo.key) + L" /qn"
                : Quoted(std::wstring(demo.folder) + L"\\uninst.exe") + L" /S";
        RunAndWait(command, L"", {});
      }
    }
  } cleanup;
  for (const Demo& demo : kDemos) {
    if (Installed(demo)) continue;
    const TRunWaitResult installed = RunAndWait(InstallCommand(demo), L"", {});
    ASSERT_TRUE(installed.Started) << ToUtf8(InstallCommand(demo));
    ASSERT_TRUE(Installed(demo)) << ToUtf8(demo.name) << " was not installed";
  }
  const std::vector<std::wstring> backupsBefore = test::FolderNames(RegistryBackupRoot());
  SYSTEMTIME started;
  GetLocalTime(&started);
  Open();
  CheckRows({L"Orbit Sketch", L"Cinder Ledger", L"Lumen Notes"});
  std::wstring finished;
  std::vector<std::wstring> wizards;
  Uninstall([&](Driver& d) {
    if (!d.WaitFor(TUninstallState::Starting, 20000)) return;
    d.Click(L"ImageNote_Standard");
    if (!d.WaitFor(TUninstallState::RestorePoint)) return;
    d.Shot(L"uninstall-1-restore-point");
    if (!d.WaitFor(TUninstallState::RegistryBackup)) return;
    d.Shot(L"uninstall-2-registry-backup");
    if (!d.WaitFor(TUninstallState::Uninstalling)) return;
    Sleep(300);
    d.Shot(L"uninstall-3-uninstalling");
    if (!d.WaitFor(TUninstallState::FinishedStandard, 300000,
                   [&] { d.ClickThroughUninstallers(); }))
      return;
    finished = d.AnswerMessageBox(L"uninstall-4-standard-finished");
    wizards = d.seen;
  });
  EXPECT_EQ(finished, L"Uninstall Finished.");
  // The NSIS wizards were worked through: their confirmation, then their last page.
  for (const wchar_t* name : {L"Lumen Notes", L"Orbit Sketch"}) {
    const std::wstring title = std::wstring(name) + L" Uninstall";
    EXPECT_NE(std::find_if(wizards.begin(), wizards.end(),
                           [&](const std::wstring& s) { return s.rfind(title, 0) == 0; }),
              wizards.end())
        << ToUtf8(title) << " never showed";
  }

  // Each program's own uninstaller ran to its end: entry and files gone.
  for (const Demo& demo : kDemos) {
    EXPECT_FALSE(Installed(demo)) << ToUtf8(demo.name) << ": its entry is still there";
    EXPECT_FALSE(Exists(std::wstring(demo.folder) + L"\\uninst.exe") ||
                 Exists(std::wstring(demo.folder) + L"\\cinder-ledger.exe"))
        << ToUtf8(demo.name) << ": its files are still there";
  }
  ASSERT_EQ(Form().Results().size(), 3u);
  for (const TUninstallProgramResult& result : Form().Results()) {
    EXPECT_EQ(result.Status, TUninstallStatus::Ran) << ToUtf8(result.Name);
    EXPECT_TRUE(result.Wait.ExitCodeKnown && !result.Wait.Cancelled) << ToUtf8(result.Name);
  }
  EXPECT_TRUE(StartsWithIgnoreCase(Form().Results()[0].Command, L"MsiExec.exe /X{6B1D3F4A"));

  // One registry backup was made for the batch.
  std::vector<std::wstring> added;
  for (const std::wstring& name : test::FolderNames(RegistryBackupRoot()))
    if (std::find(backupsBefore.begin(), backupsBefore.end(), name) == backupsBefore.end())
      added.push_back(name);
  EXPECT_EQ(added.size(), 1u) << "one backup for the whole batch";
  // Wine has no System Restore: the step says so instead of "Finished".
  const Component* point = Form().Components().Find(L"Label_CreateSystemRestorePoint");
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->decoration->text, L"No System Restore Point Was Created.");
  const Component* backup = Form().Components().Find(L"Label_CreateRegBackup");
  EXPECT_EQ(backup->decoration->text, L"Creating a Full Registry Backup Finished.");

  // The day's log: its header and one block per program, in the list's order.
  const Lines log = ReadLog(LogFile());
  ASSERT_EQ(log.size(), 7u + 3 * 4) << "header and three blocks";
  const std::wstring rule(36, L'=');
  EXPECT_EQ(log[0], rule);
  EXPECT_EQ(log[1], L"Tavik Uninstaller Log");
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  EXPECT_EQ(log[2], L"Application Version:" + FileVersionString(self, kVersionFileVersion));
  EXPECT_EQ(log[3], WindowsVersionName());
  EXPECT_EQ(log[4].rfind(L"Time:", 0), 0u);
  EXPECT_EQ(log[4].size(), 5u + 19);
  EXPECT_EQ(log[5], rule);
  EXPECT_EQ(log[6], L"");
  const wchar_t* order[] = {L"Cinder Ledger", L"Lumen Notes", L"Orbit Sketch"};
  for (int i = 0; i < 3; ++i) {
    const size_t at = 7 + size_t(i) * 4;
    EXPECT_EQ(log[at], L"[" + std::wstring(order[i]) + L"]");
    EXPECT_EQ(log[at + 1], L"Operation:Standard Uninstall");
    ExpectDateLine(log[at + 2], started);
    EXPECT_EQ(log[at + 3], L"");
  }
  EXPECT_EQ(IniValue(ModeFile(), L"Main", L"Advanced"), L"0");
  // The main window read the list again: the programs are gone from it.
  for (const wchar_t* name : order) EXPECT_LT(RowOf(name), 0) << ToUtf8(name);
}

// Advanced mode: an uninstaller that ends by opening "firefox.exe" (which keeps running), one
// that cannot be started and one with a name outside the ANSI code page; the window stays with
// "Powerful Scan" enabled, which hands the entries over to the scan. A second run the same day
// in Standard mode appends to the log without a second header.
TEST_F(UninstallWindow, AdvancedModeBrowserLeftAndUnstartableUninstaller) {
  skipSafeguards_ = true;
  test::ScratchFolder programs(L"TavikRun Programs");
  const std::wstring fixture = TestFolder() + L"\\wait_fixture.exe";
  const std::wstring browser = programs.Path() + L"\\firefox.exe";
  ASSERT_TRUE(CopyFileW(fixture.c_str(), browser.c_str(), FALSE));
  ProgramEntry opener(L"TavikRun Browser", L"TavikRun Browser Page",
                      Quoted(fixture) + L" start " + Quoted(browser) + L" sleep 120000");
  ProgramEntry missing(L"TavikRun Missing", L"TavikRun Missing Uninstaller",
                       L"\"C:\\TavikRun Nowhere\\uninst.exe\" /S");
  const std::wstring wide = L"TavikRun \x03A9mega \x65E5\x672C";
  ProgramEntry unicode(L"TavikRun Omega", wide, Quoted(fixture) + L" exit 0");
  SYSTEMTIME started;
  GetLocalTime(&started);
  Open();
  CheckRows({L"TavikRun \x03A9", L"TavikRun Missing", L"TavikRun Browser"});
  std::vector<std::wstring> handed;
  bool shown = false;
  Form().LeftoverScan.scan = [&](const std::vector<std::wstring>& entries, int kind) {
    handed = entries;
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(Form().Step(), 3);
    return 4;
  };
  Form().LeftoverScan.show = [&] {
    shown = true;
    EXPECT_FALSE(IsWindowVisible(Form().Handle())) << "hidden while the results window shows";
  };
  bool scanEnabled = false, scanVisible = false;
  Uninstall([&](Driver& d) {
    if (!d.WaitFor(TUninstallState::ScanReady, 120000)) return;
    Sleep(200);
    scanEnabled = IsWindowEnabled(d.Control(L"Button_Scan")) != FALSE;
    scanVisible = IsWindowVisible(d.Control(L"Button_Scan")) != FALSE;
    d.Shot(L"uninstall-5-advanced-scan-ready");
    d.Click(L"Button_Scan");
  });
  EXPECT_TRUE(scanEnabled && scanVisible);
  EXPECT_EQ(handed, Form().ProgramList());
  EXPECT_EQ(handed.size(), 3u);
  EXPECT_TRUE(shown);

  ASSERT_EQ(Form().Results().size(), 3u);
  const TUninstallProgramResult& page = Form().Results()[0];
  const TUninstallProgramResult& gone = Form().Results()[1];
  const TUninstallProgramResult& omega = Form().Results()[2];
  EXPECT_EQ(page.Name, L"TavikRun Browser Page");
  EXPECT_TRUE(page.Wait.BrowsersLeft) << "the wait ended with the browser still open";
  EXPECT_EQ(test::ProcessIds(L"firefox.exe").size(), 1u) << "the browser was left running";
  for (DWORD id : test::ProcessIds(L"firefox.exe")) test::EndProcess(id);
  EXPECT_EQ(gone.Status, TUninstallStatus::NotStarted);
  EXPECT_EQ(omega.Status, TUninstallStatus::Ran) << "the batch went on after the failure";
  EXPECT_EQ(IniValue(ModeFile(), L"Main", L"Advanced"), L"1");

  // The second run, Standard mode, of the one program.
  Main().Refresh();
  SendMessageW(Main().Components().Control(L"ImageNote_BatchUninstall"), BM_CLICK, 0, 0);
  test::PumpMessagesFor(30);
  Main().List().SelectRow(RowOf(L"TavikRun \x03A9"));
  Uninstall([&](Driver& d) {
    if (!d.WaitFor(TUninstallState::Starting, 20000)) return;
    d.Click(L"ImageNote_Standard");
    if (!d.WaitFor(TUninstallState::FinishedStandard)) return;
    d.AnswerMessageBox(L"");
  });
  EXPECT_EQ(IniValue(ModeFile(), L"Main", L"Advanced"), L"0");

  const Lines log = ReadLog(LogFile());
  ASSERT_EQ(log.size(), 7u + 4 + 5 + 4 + 4) << "one header, four blocks";
  EXPECT_EQ(log[7], L"[TavikRun Browser Page]");
  EXPECT_EQ(log[11], L"[TavikRun Missing Uninstaller]");
  EXPECT_EQ(log[12], L"Operation:Standard Uninstall");
  ExpectDateLine(log[13], started);
  EXPECT_EQ(log[14].rfind(L"Result:Not run: the uninstaller could not be started", 0), 0u)
      << ToUtf8(log[14]);
  EXPECT_EQ(log[15], L"");
  EXPECT_EQ(log[16], L"[" + wide + L"]") << "the name outside the ANSI code page is kept";
  EXPECT_EQ(log[20], L"[" + wide + L"]");
  EXPECT_EQ(std::count(log.begin(), log.end(), L"Tavik Uninstaller Log"), 1);
}

// Cancel while an uninstaller runs: the wait ends at once, the uninstaller keeps running, the
// window closes; no log and no mode file are written.
TEST_F(UninstallWindow, CancelWhileTheUninstallerRuns) {
  skipSafeguards_ = true;
  test::ScratchFolder programs(L"TavikRun Long");
  const std::wstring target = programs.Path() + L"\\long-uninstall.exe";
  ASSERT_TRUE(CopyFileW((TestFolder() + L"\\wait_fixture.exe").c_str(), target.c_str(), FALSE));
  ProgramEntry slow(L"TavikRun Slow", L"TavikRun Slow Tool", Quoted(target) + L" sleep 120000");
  Open();
  Main().List().SelectRow(RowOf(L"TavikRun Slow"));
  Uninstall([&](Driver& d) {
    if (!d.WaitFor(TUninstallState::Uninstalling, 20000)) return;
    Sleep(1200);
    d.Shot(L"uninstall-6-cancel-while-running");
    d.Click(L"Button_Cancel");
  });
  ASSERT_EQ(Form().Results().size(), 1u);
  EXPECT_TRUE(Form().Results()[0].Wait.Cancelled);
  EXPECT_EQ(test::ProcessIds(L"long-uninstall.exe").size(), 1u) << "cancel ended the uninstaller";
  for (DWORD id : test::ProcessIds(L"long-uninstall.exe")) test::EndProcess(id);
  EXPECT_FALSE(Exists(LogFile())) << "a cancelled run writes no log";
  EXPECT_FALSE(Exists(ModeFile())) << "a cancelled run writes no mode file";
}

// A forced uninstall of a file (kind 1): the file is deleted and logged by its name; a file
// that is gone by then logs nothing, but the day's log still gets its header.
TEST_F(UninstallWindow, ForcedUninstallOfAFile) {
  skipSafeguards_ = true;
  test::ScratchFolder programs(L"TavikRun Forced");
  programs.WriteFile(L"leftover-tool.exe", "MZ");
  const std::wstring file = programs.Path() + L"\\leftover-tool.exe";
  Open();
  auto run = [&](const std::wstring& path) {
    Driver driver(Form());
    driver.Start([](Driver& d) {
      if (!d.WaitFor(TUninstallState::Starting, 20000)) return;
      d.Click(L"ImageNote_Standard");
      if (!d.WaitFor(TUninstallState::FinishedStandard)) return;
      d.AnswerMessageBox(L"");
    });
    TRunRequest request;
    request.Kind = RunKind::File;
    request.Items = {path, L"ignored"};
    windows_->RunUninstall(request);
    driver.Join();
    for (const std::wstring& failure : driver.failures) ADD_FAILURE() << ToUtf8(failure);
  };
  run(programs.Path() + L"\\missing-tool.exe");
  Lines log = ReadLog(LogFile());
  EXPECT_EQ(log.size(), 7u) << "only the header";
  run(file);
  EXPECT_FALSE(Exists(file));
  log = ReadLog(LogFile());
  ASSERT_EQ(log.size(), 7u + 4);
  EXPECT_EQ(log[7], L"[leftover-tool.exe]");
  EXPECT_EQ(log[8], L"Operation:Forced Uninstall");
  EXPECT_TRUE(Form().Results().empty());
}

// "Powerful Scan" that finds nothing: the window says so and closes; no results window shows.
TEST_F(UninstallWindow, ScanThatFindsNothing) {
  skipSafeguards_ = true;
  const std::wstring fixture = TestFolder() + L"\\wait_fixture.exe";
  ProgramEntry quick(L"TavikRun Quick", L"TavikRun Quick Tool", Quoted(fixture) + L" exit 0");
  Open();
  Main().List().SelectRow(RowOf(L"TavikRun Quick"));
  int scans = 0;
  bool shown = false;
  Form().LeftoverScan.scan = [&](const std::vector<std::wstring>&, int) { return ++scans, 0; };
  Form().LeftoverScan.show = [&] { shown = true; };
  std::wstring message;
  Uninstall([&](Driver& d) {
    if (!d.WaitFor(TUninstallState::ScanReady)) return;
    d.Click(L"Button_Scan");
    message = d.AnswerMessageBox(L"");
  });
  EXPECT_EQ(scans, 1);
  EXPECT_FALSE(shown);
  EXPECT_EQ(message, L"No left items found.");
}

}  // namespace
}  // namespace tavik
