// The Powerful Scan window in this process over real keys and files of the prefix: the tree of a
// program's leftovers with its counts, the check boxes (by the mouse on a box, by Space), Select
// All, and Delete with its two passes, the restart fallback for a file in use, and its log block.
#include "leftovers/power_scan_form.h"

#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <sddl.h>

#include <string>
#include <thread>
#include <vector>

#include "logs/log_blocks.h"
#include "logs/log_file_text.h"
#include "logs/uninstall_log.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/text.h"
#include "sys/pending_renames.h"
#include "test_support/message_pump.h"
#include "test_support/own_windows.h"
#include "test_support/registry_fixture.h"
#include "test_support/screenshot.h"

namespace tavik {
namespace {

using Lines = std::vector<std::wstring>;
constexpr uint32_t kCurrentUser = 0x80000001;

std::wstring LogFileIn(const std::wstring& folder) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t name[32];
  swprintf(name, 32, L"\\%04u-%02u-%02u.log", now.wYear, now.wMonth, now.wDay);
  return folder + name;
}

Lines ReadLog(const std::wstring& path) {
  const std::string bytes = test::FileBytes(path);
  if (bytes == "<missing>") return {};
  const auto text = DecodeMarkedLogText(bytes);
  return text ? SplitLogLines(*text) : Lines{L"<not UTF-16>"};
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool ValueExists(const std::wstring& key, const wchar_t* name) {
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
    return false;
  const bool there = RegQueryValueExW(opened, name, nullptr, nullptr, nullptr, nullptr) ==
                     ERROR_SUCCESS;
  RegCloseKey(opened);
  return there;
}

class PowerScanWindow : public ::testing::Test {
 protected:
  PowerScanWindow()
      : logs_(L"TavikScan Logs"),
        folder_(L"TavikScan Acme"),
        key_(HKEY_CURRENT_USER, L"Software\\TavikScan Acme", false) {
    key_.SetString(L"", L"", L"default data");
    key_.SetString(L"", L"Keep", L"kept");
    key_.SetString(L"Cache", L"Size", L"12");
    CreateDirectoryW((folder_.Path() + L"\\Data").c_str(), nullptr);
    CreateDirectoryW((folder_.Path() + L"\\Plugins").c_str(), nullptr);
    for (const wchar_t* name : {L"acme.exe", L"acme.dll", L"Data\\a.dat", L"Plugins\\p.dll"})
      folder_.WriteFile(name, "x");
    record_.DisplayName = L"Acme Tool (Beta)";
    record_.InstallLocation = folder_.Path();
    Open(false);
  }
  // A new window over the test's log and undo folders; `showMessages` shows its message boxes.
  void Open(bool showMessages) {
    TPowerScanOptions options;
    options.showMessages = showMessages;
    options.logFolder = logs_.Path();
    options.undoRoot = logs_.Path() + L"\\Undo";
    form_ = std::make_unique<TPowerScan_Form>(options);
    EXPECT_TRUE(form_->Create(nullptr));
  }
  ~PowerScanWindow() override {
    form_.reset();
    test::PumpMessagesFor(30);
  }

  // Acme Tool (Beta)(6 Items): Registry(2 Items): the key's default value and its Cache subkey;
  // File(4 Items): two files, the Data folder (with a file not listed) and the Plugins folder.
  void Fill() {
    TShowRegInfoList regs(2);
    regs[0].RootKey = kCurrentUser;
    regs[0].KeyPath = key_.Path();
    regs[0].ValueData = L"default data";  // a value item with an empty name: the default value
    regs[1].RootKey = kCurrentUser;
    regs[1].KeyPath = key_.Path() + L"\\Cache";
    TFileInfoList files(4);
    files[0].Path = folder_.Path() + L"\\acme.exe";
    files[0].Kind = kFileKind;
    files[1].Path = folder_.Path() + L"\\acme.dll";
    files[1].Kind = kFileKind;
    files[2].Path = folder_.Path() + L"\\Data";
    files[2].Kind = kFolderKind;
    files[3].Path = folder_.Path() + L"\\Plugins";
    files[3].Kind = kFolderKind;
    EXPECT_EQ(form_->AddProgramBranch(record_, regs, files, nullptr), 6);
  }
  void Show() {
    ShowWindow(form_->Handle(), SW_SHOW);
    test::PumpMessagesFor(100);
  }
  HWND Control(const wchar_t* name) const { return form_->Components().Control(name); }
  std::string States() const {
    std::string text;
    for (int node = 0; node < form_->NodeCount(); ++node)
      text += char('0' + form_->Checks().State(node));
    return text;
  }
  // The node's state image as the tree shows it.
  int ShownState(int node) const {
    return int(TreeView_GetItemState(Control(L"TreeView_PowerfullScan"), form_->NodeHandle(node),
                                     TVIS_STATEIMAGEMASK) >> 12);
  }
  // A press and release of the left button at `x` pixels left of the node's text.
  void ClickLeftOfText(int node, int x) {
    const HWND tree = Control(L"TreeView_PowerfullScan");
    RECT text = {};
    TreeView_GetItemRect(tree, form_->NodeHandle(node), &text, TRUE);
    POINT at = {text.left - x, (text.top + text.bottom) / 2};
    POINT screen = at;
    ClientToScreen(tree, &screen);
    SetCursorPos(screen.x, screen.y);
    // Posted: the tree follows the press in a loop of its own until the release arrives.
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    PostMessageW(tree, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    test::PumpMessagesFor(100);
  }
  void Space(int node) {
    const HWND tree = Control(L"TreeView_PowerfullScan");
    TreeView_SelectItem(tree, form_->NodeHandle(node));
    SendMessageW(tree, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageW(tree, WM_KEYUP, VK_SPACE, 0);
    test::PumpMessagesFor(20);
  }

  test::ScratchFolder logs_, folder_;
  test::ScratchKey key_;
  TSoftInfo record_;
  std::unique_ptr<TPowerScan_Form> form_;
};

TEST_F(PowerScanWindow, TreeCountsAndCheckBoxes) {
  Fill();
  Show();
  ASSERT_EQ(form_->NodeCount(), 9);
  EXPECT_EQ(form_->NodeText(0), L"Acme Tool (Beta)(6 Items)");
  EXPECT_EQ(form_->NodeText(1), L"Registry(2 Items)");
  EXPECT_EQ(form_->NodeText(2), L"HKEY_CURRENT_USER\\" + key_.Path() + L" | Default - default data");
  EXPECT_EQ(form_->NodeText(3), L"HKEY_CURRENT_USER\\" + key_.Path() + L"\\Cache");
  EXPECT_EQ(form_->NodeText(4), L"File(4 Items)");
  EXPECT_EQ(form_->NodeText(5), folder_.Path() + L"\\acme.exe");
  EXPECT_FALSE(IsWindowEnabled(Control(L"Button_Delete")));

  // A click on the files branch's box checks its items; the program is partly checked.
  ClickLeftOfText(4, 16 + 12);  // the box sits left of the node's picture
  EXPECT_EQ(States(), "311122222");
  EXPECT_EQ(ShownState(0), kPartlyChecked);
  EXPECT_EQ(ShownState(7), kChecked);
  EXPECT_TRUE(IsWindowEnabled(Control(L"Button_Delete")));
  // A click on a node's text or on the expand button toggles nothing.
  ClickLeftOfText(4, -10);
  ClickLeftOfText(0, 16 + 16 + 19 + 8);
  EXPECT_EQ(States(), "311122222");
  // Space toggles the selected node: unchecking one file leaves both parents partly checked.
  Space(6);
  EXPECT_EQ(States(), "311132122");
  test::SaveWindowScreenshot(form_->Handle(), L"power-scan-partly-checked");

  // Select All, then Deselect All.
  SendMessageW(Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
  EXPECT_EQ(States(), "222222222");
  EXPECT_EQ(WindowText(Control(L"Button_SelectAll")), L"Deselect All");
  SendMessageW(Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
  EXPECT_EQ(States(), "111111111");
  EXPECT_EQ(WindowText(Control(L"Button_SelectAll")), L"Select All");
  EXPECT_FALSE(IsWindowEnabled(Control(L"Button_Delete")));
}

// What the gate kept follows Registry and File: greyed, without a box, each with its reason;
// neither a click on the program nor Select All checks it, and nothing of it is deleted.
TEST_F(PowerScanWindow, KeptItemsAreShownWithTheirReasonAndNeverChecked) {
  TShowRegInfoList regs(1);
  regs[0].RootKey = kCurrentUser;
  regs[0].KeyPath = key_.Path() + L"\\Cache";
  TFileInfoList files(1);
  files[0].Path = folder_.Path() + L"\\acme.exe";
  files[0].Kind = kFileKind;
  TKeptItemList kept(3);
  kept[0].kind = TKeptItem::Kind::Folder;
  kept[0].Path = L"C:\\users\\Public\\Music";
  kept[0].Reason = TKeepReason::UserFolder;
  kept[1].kind = TKeptItem::Kind::Key;
  kept[1].RootKey = kCurrentUser;
  kept[1].KeyPath = L"Software\\Classes\\.txt";
  kept[1].Reason = TKeepReason::WindowsClass;
  kept[2].kind = TKeptItem::Kind::File;
  kept[2].Path = folder_.Path() + L"\\Lumen Notes\\notes.exe";
  kept[2].Reason = TKeepReason::OtherProgram;
  kept[2].Owner = L"Lumen Notes";
  EXPECT_EQ(form_->AddProgramBranch(record_, regs, files, nullptr, kept), 2);
  Show();
  ASSERT_EQ(form_->NodeCount(), 9);
  EXPECT_EQ(form_->NodeText(5), L"Kept(3 Items)");
  EXPECT_EQ(form_->NodeText(6), L"C:\\users\\Public\\Music  (a folder of the user)");
  EXPECT_EQ(form_->NodeText(7), L"HKEY_CURRENT_USER\\Software\\Classes\\.txt  (a class that Windows "
                                L"registers)");
  EXPECT_EQ(form_->NodeText(8),
            folder_.Path() + L"\\Lumen Notes\\notes.exe  (belongs to Lumen Notes)");
  for (int node = 5; node < 9; ++node) EXPECT_EQ(ShownState(node), 0) << node;
  Space(0);
  EXPECT_EQ(States(), "222221111");
  EXPECT_EQ(ShownState(0), kChecked);
  Space(6);
  EXPECT_EQ(States(), "222221111");
  SendMessageW(Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
  SendMessageW(Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
  EXPECT_EQ(States(), "111111111");
  SendMessageW(Control(L"Button_SelectAll"), BM_CLICK, 0, 0);
  TreeView_Expand(Control(L"TreeView_PowerfullScan"), form_->NodeHandle(5), TVE_EXPAND);
  test::PumpMessagesFor(100);
  test::SaveWindowScreenshot(form_->Handle(), L"power-scan-kept");
}

// Maximized (its maximize box) and restored, the tree takes the room; the buttons keep their
// corners and the header its width.
TEST_F(PowerScanWindow, GrowsWithItsWindow) {
  Fill();
  Show();
  auto bounds = [&](const wchar_t* name) {
    RECT box = {};
    GetWindowRect(Control(name), &box);
    MapWindowPoints(nullptr, form_->Handle(), reinterpret_cast<POINT*>(&box), 2);
    return box;
  };
  RECT client = {};
  GetClientRect(form_->Handle(), &client);
  const RECT tree = bounds(L"TreeView_PowerfullScan"), cancel = bounds(L"Button_Cancel"),
             selectAll = bounds(L"Button_SelectAll");
  EXPECT_NE(GetWindowLongW(form_->Handle(), GWL_STYLE) & WS_MAXIMIZEBOX, 0);
  ShowWindow(form_->Handle(), SW_MAXIMIZE);
  test::PumpMessagesFor(100);
  RECT grown = {};
  GetClientRect(form_->Handle(), &grown);
  const int dx = grown.right - client.right, dy = grown.bottom - client.bottom;
  ASSERT_GT(dx, 0);
  ASSERT_GT(dy, 0);
  const RECT bigTree = bounds(L"TreeView_PowerfullScan"), bigCancel = bounds(L"Button_Cancel"),
             bigSelectAll = bounds(L"Button_SelectAll");
  EXPECT_EQ(bigTree.left, tree.left);
  EXPECT_EQ(bigTree.top, tree.top);
  EXPECT_EQ(bigTree.right, tree.right + dx);
  EXPECT_EQ(bigTree.bottom, tree.bottom + dy);
  EXPECT_EQ(bigCancel.left, cancel.left + dx);
  EXPECT_EQ(bigCancel.top, cancel.top + dy);
  EXPECT_EQ(bigSelectAll.left, selectAll.left);
  EXPECT_EQ(bigSelectAll.top, selectAll.top + dy);
  ShowWindow(form_->Handle(), SW_RESTORE);
  test::PumpMessagesFor(100);
  const RECT back = bounds(L"TreeView_PowerfullScan");
  EXPECT_EQ(back.right, tree.right);
  EXPECT_EQ(back.bottom, tree.bottom);
}

// The end of a deletion says what it came to: one item deleted, one at the next start, one kept
// by the safety gate (the user's Desktop) and one that failed (a value of a key nobody may
// change), and names the log that tells why. Its screenshot is "power-scan-end".
TEST_F(PowerScanWindow, TheEndSaysWhatWasDeletedKeptAndFailed) {
  test::ScratchKey locked(HKEY_CURRENT_USER, L"Software\\TavikScan Acme\\Locked", false);
  locked.SetString(L"", L"Setting", L"on");
  {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &descriptor, nullptr));
    HKEY open = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, locked.Path().c_str(), 0, WRITE_DAC, &open),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetKeySecurity(open, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    RegCloseKey(open);
    LocalFree(descriptor);
  }
  Open(true);
  TShowRegInfoList regs(1);
  regs[0].RootKey = kCurrentUser;
  regs[0].KeyPath = locked.Path();
  regs[0].ValueName = L"Setting";
  regs[0].ValueData = L"on";
  TFileInfoList files(3);
  files[0].Path = SpecialFolderPath(0x0010 /* CSIDL_DESKTOPDIRECTORY */);
  files[0].Kind = kFolderKind;
  files[1].Path = folder_.Path() + L"\\acme.exe";
  files[1].Kind = kFileKind;
  files[2].Path = folder_.Path() + L"\\acme.dll";
  files[2].Kind = kFileKind;
  ASSERT_EQ(form_->AddProgramBranch(record_, regs, files, nullptr), 4);
  Show();
  form_->ToggleNode(0);
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames,
                           true);
  HANDLE held = CreateFileW(files[1].Path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  std::wstring question, end;
  std::thread driver([&] {
    HWND box = test::WaitForOwnDialog(form_->Handle(), 10000);
    if (box == nullptr) return;
    question = test::DialogText(box);
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    for (int i = 0; i < 500 && IsWindow(box); ++i) Sleep(10);
    box = test::WaitForOwnDialog(form_->Handle(), 60000);
    if (box == nullptr) return;
    Sleep(300);  // drawn
    end = test::DialogText(box);
    if (!test::ScreenshotFolder().empty()) test::SaveWindowScreenshot(box, L"power-scan-end");
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  });
  SendMessageW(Control(L"Button_Delete"), BM_CLICK, 0, 0);
  driver.join();
  CloseHandle(held);
  MoveFileExW(files[1].Path.c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
  EXPECT_EQ(question, L"Are you sure you want to delete the selected items?");
  const std::wstring log = logs_.Path() + L"\\" + LogFileName(CurrentLogStamp().LocalTime);
  EXPECT_EQ(end, L"Deleted: 1. At next start: 1. Kept: 1. Failed: 1.\r\n"
                 L"Not everything was deleted; the log tells why: " + log);
  EXPECT_TRUE(Exists(files[0].Path)) << "the Desktop is kept";
  EXPECT_FALSE(Exists(files[2].Path));
  // Give the key back to the fixture.
  PSECURITY_DESCRIPTOR open = nullptr;
  ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KA;;;WD)", SDDL_REVISION_1, &open,
                                                       nullptr);
  HKEY owned = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, locked.Path().c_str(), 0, WRITE_DAC, &owned) ==
      ERROR_SUCCESS) {
    RegSetKeySecurity(owned, DACL_SECURITY_INFORMATION, open);
    RegCloseKey(owned);
  }
  LocalFree(open);
}

TEST_F(PowerScanWindow, DeletesTheCheckedItemsAndLogsThem) {
  Fill();
  Show();
  // Checked: the default value, acme.exe (held open: it goes at the next start), acme.dll and
  // the Data folder; the Cache key and the Plugins folder stay.
  for (int node : {2, 5, 6, 7}) form_->ToggleNode(node);
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames,
                           true);
  HANDLE held = CreateFileW((folder_.Path() + L"\\acme.exe").c_str(), GENERIC_READ,
                            FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  SendMessageW(Control(L"Button_Delete"), BM_CLICK, 0, 0);
  CloseHandle(held);

  EXPECT_FALSE(ValueExists(key_.Path(), L"")) << "the default value stays";
  EXPECT_TRUE(ValueExists(key_.Path(), L"Keep")) << "only the default value goes";
  EXPECT_TRUE(test::KeyExists(HKEY_CURRENT_USER, key_.Path() + L"\\Cache", false));
  EXPECT_FALSE(Exists(folder_.Path() + L"\\acme.dll"));
  EXPECT_FALSE(Exists(folder_.Path() + L"\\Data")) << "a checked folder goes with its contents";
  EXPECT_TRUE(Exists(folder_.Path() + L"\\Plugins\\p.dll"));
  const std::vector<TDeletionResult>& results = form_->LastResults();
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(results[1].outcome, TDeletionOutcome::ScheduledAtRestart) << "the file in use";
  EXPECT_TRUE(test::HasPair(test::PendingRenames(pending),
                            L"\\??\\" + folder_.Path() + L"\\acme.exe", L""));
  EXPECT_EQ(form_->NodeCount(), 0) << "the tree is emptied after a deletion";
  ASSERT_FALSE(form_->Notices().empty());
  EXPECT_EQ(form_->Notices().back(), L"Deleted: 3. At next start: 1. Kept: 0. Failed: 0.");

  const Lines log = ReadLog(LogFileIn(logs_.Path()));
  ASSERT_GE(log.size(), 7u);
  const Lines block(log.begin() + 7, log.end());
  ASSERT_EQ(block.size(), 15u);
  EXPECT_EQ(block[0], L"[Acme Tool ]") << "cut before the name's own \"(\"";
  EXPECT_EQ(block[1], L"Operation:Powerful Scan");
  EXPECT_EQ(block[2].rfind(L"Date:", 0), 0u);
  // The run that keeps what went, so the log tells that it can be undone.
  ASSERT_EQ(block[3].rfind(L"Undo:", 0), 0u);
  const std::wstring run = logs_.Path() + L"\\Undo\\" + block[3].substr(5);
  EXPECT_EQ(block[4], L"Backup:" + run + L"\\Backup.reg");
  EXPECT_EQ(block[5], L"Quarantine:" + run + L"\\Files");
  EXPECT_EQ(block[6], L"");
  EXPECT_EQ(block[7], L"------Registry------");
  EXPECT_EQ(block[8], L"Deleted Registry Value HKEY_CURRENT_USER\\" + key_.Path() +
                          L" | Default - default data");
  EXPECT_EQ(block[9], L"");
  EXPECT_EQ(block[10], L"------File------");
  EXPECT_EQ(block[11], L"Deleted at next start File " + folder_.Path() + L"\\acme.exe");
  EXPECT_EQ(block[12], L"Deleted File " + folder_.Path() + L"\\acme.dll");
  EXPECT_EQ(block[13], L"Deleted Folder " + folder_.Path() + L"\\Data");
  EXPECT_EQ(block[14], L"");
  // What went is in the run: acme.dll and the Data folder in the quarantine, acme.exe (in use)
  // nowhere.
  EXPECT_TRUE(Exists(run + L"\\Files\\2\\acme.dll"));
  EXPECT_TRUE(Exists(run + L"\\Files\\3\\Data"));
  EXPECT_TRUE(Exists(run + L"\\Backup.reg"));
}

}  // namespace
}  // namespace tavik
