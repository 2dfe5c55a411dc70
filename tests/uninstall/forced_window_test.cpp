// The forced uninstall end to end, through the program's windows in this process: files are
// dropped on the forced-uninstall window (real WM_DROPFILES), browsed for in the system's open
// dialog, handed over by the main window; "Next>" runs the uninstall window, for the program that
// a real installer put into the file's folder (kind 0) or for the file itself (kind 1). A driver
// thread works the modal windows and message boxes while the test's thread runs them. With
// TAVIK_SCREENSHOTS set it saves the hint panel and a match.
#include "app/program_windows.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "inventory/analysis_fixture.h"
#include "leftovers/area_fixtures.h"
#include "sys/folders.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/registry_fixture.h"
#include "test_support/screenshot.h"
#include "uninstall/forced_window_driver.h"
#include "uninstall/run_and_wait.h"

namespace tavik {
namespace {

using Lines = std::vector<std::wstring>;
using test::Driver;
using test::Drop;
using test::Environment;
using test::Exists;
using test::Quoted;
using test::ReadLog;
using test::TestFolder;
using test::WindowsPath;

// The Lumen Notes demo: a real NSIS installer puts it into the 32-bit Program Files folder.
constexpr wchar_t kLumenKey[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumen Notes";
constexpr wchar_t kLumenFolder[] = L"C:\\Program Files (x86)\\Lumen Notes";

bool LumenInstalled() { return test::KeyExists(HKEY_LOCAL_MACHINE, kLumenKey, false); }


class ForcedWindow : public test::ProgramWindowsTest {
 protected:
  ForcedWindow() : ProgramWindowsTest(L"TavikForced Logs", L"TavikForced Data") {}

  void Open() { OpenWindows(/*skipSafeguards=*/true); }

  TForceUninstall_Form& Forced() { return windows_->ForcedUninstall(); }
  HWND Control(const wchar_t* name) { return Forced().Components().Control(name); }
  std::wstring Text(const wchar_t* name) { return WindowText(Control(name)); }

  // The window by itself, without a modal loop, as the tests of its states use it.
  void ShowForced() {
    Forced().SetRecords(&Main().Inventory()->Records());
    ShowWindow(Forced().Handle(), SW_SHOW);
    test::PumpMessagesFor(100);
  }
  void Shot(const std::wstring& name) {
    test::PumpMessagesFor(150);
    if (!test::ScreenshotFolder().empty()) test::SaveWindowScreenshot(Forced().Handle(), name);
  }
  // Runs `start` on this thread while the driver's script works the windows.
  void Drive(const std::function<void(Driver&)>& script, const std::function<void()>& start) {
    Driver driver(Forced(), Uninstalling());
    driver.Start(script);
    start();
    driver.Join();
    test::PumpMessagesFor(50);
    for (const std::wstring& failure : driver.failures) ADD_FAILURE() << ToUtf8(failure);
    finished_ = driver.finished;
  }

  // The window as it is with no file chosen.
  void ExpectEmpty(const char* when) {
    EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), L"") << when;
    EXPECT_EQ(Text(L"Edit_FileExtractName"), L"") << when;
    EXPECT_FALSE(Forced().MatchListShown()) << when;
    EXPECT_TRUE(Forced().HintPanelShown()) << when;
    EXPECT_FALSE(IsWindowEnabled(Control(L"Button_Uninstall"))) << when;
  }

  int RowOf(const std::wstring& name) {
    const TListRows& rows = Main().Rows().Rows();
    for (int row = 0; row < rows.RowCount(); ++row)
      if (std::wstring(rows.Text(row, 0)) == name) return row;
    return -1;
  }

  std::wstring finished_;
};

// A file of a program's install folder shows that program, with its size and install date, and
// "Next>" runs the program's own uninstaller; a file of a sub-folder matches nothing. The
// program comes from its real NSIS installer.
TEST_F(ForcedWindow, FileOfAnInstallFolderUninstallsItsProgram) {
  struct Cleanup {
    ~Cleanup() {
      DeleteFileW((std::wstring(kLumenFolder) + L"\\plugins\\helper.dll").c_str());
      RemoveDirectoryW((std::wstring(kLumenFolder) + L"\\plugins").c_str());
      if (LumenInstalled())
        RunAndWait(Quoted(std::wstring(kLumenFolder) + L"\\uninst.exe") + L" /S", L"", {});
    }
  } cleanup;
  if (!LumenInstalled()) {
    const std::wstring setup = Environment(L"TAVIK_FIXTURES") + L"\\lumen-notes-setup.exe";
    ASSERT_TRUE(RunAndWait(Quoted(setup) + L" /S", L"", {}).Started) << ToUtf8(setup);
    ASSERT_TRUE(LumenInstalled()) << "Lumen Notes was not installed";
  }
  const std::wstring program = std::wstring(kLumenFolder) + L"\\lumen-notes.exe";
  Open();
  const TSoftInfoList& records = Main().Inventory()->Records();
  int index = -1;
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i]->DisplayName == L"Lumen Notes" && !records[i]->Hidden) index = int(i);
  ASSERT_GE(index, 0);
  const TSoftInfo& lumen = *records[size_t(index)];
  ASSERT_FALSE(lumen.UseSize.empty());
  ASSERT_FALSE(lumen.InstallDate.empty());

  ShowForced();
  ExpectEmpty("at first");
  EXPECT_FALSE(Forced().Done());
  EXPECT_EQ(WindowText(Forced().Handle()), L"Forced Uninstall");
  Shot(L"forced-1-hint-panel");

  // Of several dropped files the first counts: the program's own, in its install folder.
  Drop(Forced().Handle(), {program, TestFolder() + L"\\wait_fixture.exe"});
  test::PumpMessagesFor(50);
  EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), program);
  EXPECT_EQ(Text(L"Edit_FileExtractName"), L"Lumen Notes");
  ASSERT_EQ(Forced().MatchRows().size(), 1u);
  const std::vector<std::wstring> row = {L"Lumen Notes", lumen.UseSize, lumen.InstallDate,
                                         L"", L"", L"", L"", L"", L"",
                                         std::to_wstring(index)};
  EXPECT_EQ(Forced().MatchRows()[0], row);
  EXPECT_TRUE(Forced().MatchListShown());
  EXPECT_FALSE(Forced().HintPanelShown());
  EXPECT_TRUE(IsWindowEnabled(Control(L"Button_Uninstall")));
  // The list shows the row through its own control: one item, its three columns.
  const HWND list = Control(L"ListView_Search");
  EXPECT_EQ(ListView_GetItemCount(list), 1);
  for (int column = 0; column < 3; ++column) {
    wchar_t text[128] = {};
    ListView_GetItemText(list, 0, column, text, 128);
    EXPECT_EQ(std::wstring(text), row[size_t(column)]) << "column " << column;
  }
  Shot(L"forced-2-match");
  // The path is shown, never edited: the focus goes on to the name.
  SetFocus(Control(L"Edit_UninstallFileFullPath"));
  test::PumpMessagesFor(30);
  EXPECT_EQ(GetFocus(), Control(L"Edit_FileExtractName"));

  // A file in a sub-folder of the install folder is no program's: its own name shows.
  const std::wstring plugins = std::wstring(kLumenFolder) + L"\\plugins";
  ASSERT_TRUE(CreateDirectoryW(plugins.c_str(), nullptr));
  {
    HANDLE file = CreateFileW((plugins + L"\\helper.dll").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  Drop(Forced().Handle(), {plugins + L"\\helper.dll"});
  test::PumpMessagesFor(50);
  EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), plugins + L"\\helper.dll");
  EXPECT_EQ(Text(L"Edit_FileExtractName"), L"Unknown");
  EXPECT_TRUE(Forced().MatchRows().empty());
  EXPECT_FALSE(Forced().MatchListShown());
  EXPECT_TRUE(Forced().HintPanelShown());
  EXPECT_TRUE(IsWindowEnabled(Control(L"Button_Uninstall")));
  DeleteFileW((plugins + L"\\helper.dll").c_str());
  RemoveDirectoryW(plugins.c_str());

  // Cancel empties the window for its next showing.
  SendMessageW(Control(L"Button_Cancel"), BM_CLICK, 0, 0);
  test::PumpMessagesFor(50);
  EXPECT_FALSE(IsWindowVisible(Forced().Handle()));
  ExpectEmpty("after Cancel");
  EXPECT_TRUE(Forced().MatchRows().empty());
  EXPECT_FALSE(Forced().Done());

  // The main window's Forced Uninstall tab: a drop on the window, "Next>", the uninstall window
  // runs the program's own uninstaller, and the main list loses the program.
  Drive(
      [&](Driver& d) {
        if (!d.WaitForForcedWindow()) return;
        Drop(Forced().Handle(), {program});
        d.NextThroughStandardRun();
      },
      [&] {
        SendMessageW(Main().Components().Control(L"ImageNote_ForceUninstall"), BM_CLICK, 0, 0);
      });
  EXPECT_EQ(finished_, L"Uninstall Finished.");
  EXPECT_TRUE(Forced().Done());
  EXPECT_FALSE(IsWindowVisible(Forced().Handle()));
  ExpectEmpty("after the run");
  EXPECT_EQ(Uninstalling().Kind(), 0);
  EXPECT_EQ(Uninstalling().ProgramList(), std::vector<std::wstring>{std::to_wstring(index)});
  ASSERT_EQ(Uninstalling().Results().size(), 1u);
  EXPECT_EQ(Uninstalling().Results()[0].Status, TUninstallStatus::Ran);
  EXPECT_FALSE(LumenInstalled()) << "its own uninstaller removed its entry";
  EXPECT_FALSE(Exists(program));
  EXPECT_LT(RowOf(L"Lumen Notes"), 0) << "the main window read the list again";
  const Lines log = ReadLog(LogFile());
  ASSERT_EQ(log.size(), 7u + 4);
  EXPECT_EQ(log[7], L"[Lumen Notes]");
  EXPECT_EQ(log[8], L"Operation:Standard Uninstall");
}

// A file that no program owns: its product name, the drops that are ignored, the open dialog
// and the path check; then "Next>" from a shortcut handed over by the main window deletes the
// file itself.
TEST_F(ForcedWindow, FileOfNoProgramIsDeletedItself) {
  test::ComApartment com;
  test::ScratchFolder tools(L"TavikForced Tools");
  test::ScratchFolder percent(L"TavikForced 100%");
  const std::wstring tool = tools.Path() + L"\\tool.exe";
  const std::wstring named = tools.Path() + L"\\named.exe";
  const std::wstring plain = tools.Path() + L"\\plain.dat";
  ASSERT_TRUE(CopyFileW((TestFolder() + L"\\unknown_product.exe").c_str(), tool.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((TestFolder() + L"\\version_fixture.exe").c_str(), named.c_str(), FALSE));
  tools.WriteFile(L"plain.dat", "data");
  percent.WriteFile(L"tool.exe", "MZ");
  const std::wstring desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
  ASSERT_FALSE(desktop.empty());
  const std::wstring link = desktop + L"\\TavikForced Tool.lnk";
  ASSERT_TRUE(test::SaveShellLink(tool, link));
  struct RemoveLink {
    std::wstring path;
    ~RemoveLink() { DeleteFileW(path.c_str()); }
  } removeLink{link};
  Open();
  ShowForced();

  // The program's name: the file's product name, or the window's "Unknown" text for a file
  // without one or with "Unknown" in any letter case.
  struct Name {
    const std::wstring* file;
    const wchar_t* shown;
  } names[] = {{&named, L"Version Fixture"}, {&tool, L"Unknown"}, {&plain, L"Unknown"}};
  for (const Name& name : names) {
    Drop(Forced().Handle(), {*name.file});
    test::PumpMessagesFor(30);
    EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), *name.file);
    EXPECT_EQ(Text(L"Edit_FileExtractName"), name.shown) << ToUtf8(*name.file);
    EXPECT_TRUE(Forced().MatchRows().empty());
    EXPECT_TRUE(Forced().HintPanelShown());
  }
  EXPECT_EQ(Forced().Message(L"M_Unknown"), L"Unknown");

  // A shortcut gives its target; what cannot be uninstalled by force is ignored in silence and
  // the chosen file stays.
  Drop(Forced().Handle(), {link});
  test::PumpMessagesFor(30);
  EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), tool);
  const std::wstring network = WindowsPath(L"" TAVIK_NETWORK_LNK);
  ASSERT_TRUE(Exists(network)) << ToUtf8(network);
  const std::vector<std::wstring> ignored = {
      percent.Path() + L"\\tool.exe",       // "%" in the path
      network,                              // a shortcut to a network share
      tools.Path() + L"\\missing.exe",      // no such file
      tools.Path(),                         // a folder
      WindowsFolder() + L"\\notepad.exe",   // a file of the Windows folder
      SystemFolder() + L"\\kernel32.dll",   // and of the system folder
  };
  for (const std::wstring& file : ignored) {
    Drop(Forced().Handle(), {file});
    test::PumpMessagesFor(30);
    EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), tool) << ToUtf8(file);
  }
  EXPECT_TRUE(Forced().Notices().empty()) << "a drop is refused without a message";

  // The open dialog: a path with "%" is refused with a message and empties the window; a good
  // file is taken.
  Drive(
      [&](Driver& d) {
        if (!d.BrowseFor(percent.Path() + L"\\tool.exe")) return;
        const std::wstring text = d.AnswerMessageBox(Forced().Handle());
        EXPECT_EQ(text, L"Invalid path. Please select again!");
      },
      [&] { SendMessageW(Control(L"Button_Browse"), BM_CLICK, 0, 0); });
  ExpectEmpty("after a refused file");
  ASSERT_EQ(Forced().Notices().size(), 1u);
  Drive([&](Driver& d) { d.BrowseFor(named); },
        [&] { SendMessageW(Control(L"Button_Browse"), BM_CLICK, 0, 0); });
  EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), named);
  EXPECT_EQ(Text(L"Edit_FileExtractName"), L"Version Fixture");
  EXPECT_TRUE(IsWindowEnabled(Control(L"Button_Uninstall")));
  EXPECT_EQ(Forced().Notices().size(), 1u);
  // What a browsed file must pass, and what follows a refusal, without the dialog.
  struct Browsed {
    std::wstring file;
    bool accepted;
  } browsed[] = {
      {WindowsFolder() + L"\\notepad.exe", false},
      {SystemFolder() + L"\\kernel32.dll", false},
      {L"C:\\tavik-root.txt", false},
      {desktop + L"\\TavikForced Tool.lnk", false},
      {L"%TEMP%\\tool.exe", false},
      {tool, true},
  };
  for (const Browsed& b : browsed) {
    const size_t before = Forced().Notices().size();
    Drive([&](Driver& d) {
            if (!b.accepted) d.AnswerMessageBox(Forced().Handle());
          },
          [&] { Forced().AcceptBrowsedFile(b.file); });
    EXPECT_EQ(Forced().Notices().size(), before + (b.accepted ? 0 : 1)) << ToUtf8(b.file);
    EXPECT_EQ(Text(L"Edit_UninstallFileFullPath"), b.accepted ? b.file : L"") << ToUtf8(b.file);
    EXPECT_EQ(IsWindowEnabled(Control(L"Button_Uninstall")) != FALSE, b.accepted)
        << ToUtf8(b.file);
  }
  // The close box cancels as the button does.
  SendMessageW(Forced().Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  test::PumpMessagesFor(30);
  EXPECT_FALSE(IsWindowVisible(Forced().Handle()));
  ExpectEmpty("after the close box");

  // The desktop shortcut handed over by the main window (as a drop on it is): the window
  // opens with the target chosen, and "Next>" deletes the file itself (kind 1).
  Drive([&](Driver& d) {
          if (!d.WaitForForcedWindow()) return;
          if (WindowText(d.Forced(L"Edit_UninstallFileFullPath")) != tool)
            d.Fail(L"the shortcut's target was not chosen");
          d.NextThroughStandardRun();
        },
        [&] { Main().OpenForcedUninstallForFile(link); });
  EXPECT_EQ(finished_, L"Uninstall Finished.");
  EXPECT_TRUE(Forced().Done());
  EXPECT_EQ(Uninstalling().Kind(), 1);
  EXPECT_EQ(Uninstalling().ProgramList(), std::vector<std::wstring>{tool});
  EXPECT_FALSE(Exists(tool)) << "the file itself was deleted";
  EXPECT_TRUE(Exists(named) && Exists(plain)) << "nothing beside it";
  EXPECT_TRUE(Exists(link)) << "the shortcut is not the file";
  const Lines log = ReadLog(LogFile());
  ASSERT_EQ(log.size(), 7u + 4);
  EXPECT_EQ(log[7], L"[tool.exe]");
  EXPECT_EQ(log[8], L"Operation:Forced Uninstall");
}

// From the main window's tab, Escape closes the window as Cancel does: nothing ran.
TEST_F(ForcedWindow, EscapeClosesTheWindowOpenedFromTheTab) {
  Open();
  bool focusOnBrowse = false;
  Drive(
      [&](Driver& d) {
        if (!d.WaitForForcedWindow()) return;
        Sleep(100);
        const HWND browse = d.Forced(L"Button_Browse");
        focusOnBrowse = SendMessageW(browse, BM_GETSTATE, 0, 0) & BST_FOCUS;
        PostMessageW(browse, WM_KEYDOWN, VK_ESCAPE, 0);
        PostMessageW(browse, WM_KEYUP, VK_ESCAPE, 0);
        d.WaitUntil([&] { return !IsWindowVisible(Forced().Handle()); }, L"Escape to close",
                    10000);
      },
      [&] {
        SendMessageW(Main().Components().Control(L"ImageNote_ForceUninstall"), BM_CLICK, 0, 0);
      });
  EXPECT_TRUE(focusOnBrowse) << "the window opens with the focus on Browse";
  EXPECT_FALSE(IsWindowVisible(Forced().Handle()));
  EXPECT_FALSE(Forced().Done());
  EXPECT_TRUE(Main().ForceTabActive());
  EXPECT_TRUE(IsWindowEnabled(Main().Handle()));
}

// Advanced mode (the uninstall window's default): the run of a file stays for the leftover
// scan, which receives the file as a kind 1 entry; both windows close after it.
TEST_F(ForcedWindow, AdvancedRunOfAFileOffersTheLeftoverScan) {
  test::ScratchFolder tools(L"TavikForced Advanced");
  tools.WriteFile(L"leftover.exe", "MZ");
  const std::wstring file = tools.Path() + L"\\leftover.exe";
  Open();
  std::vector<std::wstring> scanned;
  int scannedKind = -1;
  bool shown = false;
  Uninstalling().LeftoverScan.scan = [&](const std::vector<std::wstring>& entries, int kind) {
    scanned = entries;
    scannedKind = kind;
    return 1;
  };
  Uninstalling().LeftoverScan.show = [&] { shown = true; };
  Drive(
      [&](Driver& d) {
        if (!d.WaitForForcedWindow()) return;
        if (!d.WaitUntil([&] { return IsWindowEnabled(d.Forced(L"Button_Uninstall")) != FALSE; },
                         L"Next> enabled"))
          return;
        d.Click(d.Forced(L"Button_Uninstall"));
        if (!d.WaitForState(TUninstallState::ScanReady, 60000)) return;
        if (IsWindowVisible(Forced().Handle())) d.Fail(L"the forced window shows during the run");
        d.Click(d.Uninstalling(L"Button_Scan"));
      },
      [&] { Main().OpenForcedUninstallForFile(file); });
  EXPECT_EQ(scanned, std::vector<std::wstring>{file});
  EXPECT_EQ(scannedKind, 1);
  EXPECT_TRUE(shown) << "the results window showed";
  EXPECT_FALSE(Exists(file));
  EXPECT_TRUE(Forced().Done());
  EXPECT_FALSE(IsWindowVisible(Forced().Handle()));
  EXPECT_FALSE(IsWindowVisible(Uninstalling().Handle()));
  EXPECT_TRUE(IsWindowEnabled(Main().Handle())) << "the main window works again";
}

}  // namespace
}  // namespace tavik
