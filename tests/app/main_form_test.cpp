// The main window in this process, over the real registry of the prefix with programs of known
// sizes, dates and links, driven by messages as automation tools and screen readers drive it:
// button clicks (BM_CLICK), header presses, keys into the search box, menu commands, dropped
// files. With TAVIK_SCREENSHOTS set it saves screenshots of the window in its states.
#include "app/main_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/context_menu_hand_over.h"
#include "app/main_form_ids.h"
#include "controls/message_loop.h"
#include "inventory/analysis_fixture.h"
#include "inventory/inventory_rows.h"
#include "leftovers/area_fixtures.h"
#include "sys/folders.h"
#include "sys/text.h"
#include "test_support/drop_files.h"
#include "test_support/message_pump.h"
#include "test_support/remote_controls.h"
#include "test_support/screenshot.h"

namespace tavik {
namespace {

using test::ProgramEntry;
using test::ProgramFolder;

constexpr wchar_t kPrefix[] = L"TavikMain ";

// Once a popup menu is open: a screenshot of it over the main window, then Escape closes it.
// Runs on a thread of its own while the menu's loop runs on the test's thread.
bool ShootOpenMenu(HWND main, const std::wstring& name) {
  HWND menu = nullptr;
  for (int i = 0; i < 100 && menu == nullptr; ++i) {
    Sleep(50);
    menu = FindWindowW(L"#32768", nullptr);
    if (menu != nullptr && !IsWindowVisible(menu)) menu = nullptr;
  }
  if (menu == nullptr) {
    PostMessageW(main, WM_CANCELMODE, 0, 0);
    return false;
  }
  Sleep(200);
  RECT area = {}, window = {};
  GetWindowRect(menu, &area);
  GetWindowRect(main, &window);
  UnionRect(&area, &area, &window);
  if (!test::ScreenshotFolder().empty()) test::SaveScreenshot(area, name);
  PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(main, WM_CANCELMODE, 0, 0);
  return true;
}

class MainWindow : public ::testing::Test {
 protected:
  MainWindow()
      : programs_(L"TavikMain Programs"),
        cache_(L"TavikMain Cache"),
        giga_(L"TavikMain Giga", L"TavikMain Giga", Uninstaller(L"Giga", 2)),
        mega_(L"TavikMain Mega980", L"TavikMain Mega980", Uninstaller(L"Mega", 5)),
        small950_(L"TavikMain Small950", L"TavikMain Small950", L"C:\\TavikMain Gone\\u.exe"),
        small1020_(L"TavikMain Small1020", L"TavikMain Small1020", L"C:\\TavikMain Gone\\v.exe"),
        wide_(L"TavikMain Wide64", L"TavikMain Wide64", L"C:\\TavikMain Gone\\w.exe",
              HKEY_LOCAL_MACHINE, true) {
    giga_.SetDword(L"EstimatedSize", 1258291);  // 1.20 GB
    mega_.SetDword(L"EstimatedSize", 1003520);  // 980.00 MB
    small950_.SetDword(L"EstimatedSize", 9728);     // 9.50 MB
    small1020_.SetDword(L"EstimatedSize", 10445);   // 10.20 MB
    wide_.Set(L"HelpLink", L"https://example.com/wide-help")
        .Set(L"Publisher", L"Wide Tools")
        .Set(L"DisplayVersion", L"6.4")
        .Set(L"Inno Setup: App Path", L"C:\\TavikMain Gone");
  }

  std::wstring Uninstaller(const std::wstring& name, double daysAgo) {
    const std::wstring file = name + L"\\unins000.exe";
    programs_.WriteFile(file, 64);
    programs_.SetAge(file, daysAgo);
    return L"\"" + programs_.In(file) + L"\"";
  }

  // Opens the main window and waits until its list is loaded and the analysis is done.
  void Open(std::vector<std::wstring> arguments = {}) {
    TMainFormOptions options;
    options.cacheFile = cache_.In(L"SoftwareCache.ini");
    options.arguments = std::move(arguments);
    options.showMessages = false;
    form_ = std::make_unique<TUninstallForm_Main>(options);
    form_->Links.uninstall = [this](const TRunRequest& request) { handedOver_.push_back(request); };
    form_->Links.forcedUninstall = [this](const std::wstring& file) {
      forced_.push_back(file);
      return false;
    };
    ASSERT_TRUE(form_->Create());
    form_->Show();
    const DWORD start = GetTickCount();
    while (!form_->Loaded() && GetTickCount() - start < 10000) test::PumpMessagesFor(20);
    ASSERT_TRUE(form_->Loaded()) << "the first activation starts the loading";
    ASSERT_TRUE(form_->Inventory()->WaitForAnalysis(120000));
    test::PumpMessagesFor(100);
  }

  void TearDown() override {
    form_.reset();
    test::PumpMessagesFor(50);
  }

  HWND Control(const wchar_t* name) const { return form_->Components().Control(name); }
  void Click(const wchar_t* name) {
    ASSERT_NE(Control(name), nullptr) << ToUtf8(name);
    SendMessageW(Control(name), BM_CLICK, 0, 0);
    test::PumpMessagesFor(30);
  }
  void Command(UINT id) {
    SendMessageW(form_->Handle(), WM_COMMAND, id, 0);
    test::PumpMessagesFor(30);
  }

  // The test's programs in the order the list shows them.
  std::vector<std::wstring> Shown() const {
    std::vector<std::wstring> names;
    const TListRows& rows = form_->Rows().Rows();
    for (int i = 0; i < form_->List().DisplayCount(); ++i) {
      const std::wstring caption(rows.Text(form_->List().RowAtDisplay(i), 0));
      if (caption.rfind(kPrefix, 0) == 0) names.push_back(caption.substr(wcslen(kPrefix)));
    }
    return names;
  }
  int RowOf(const std::wstring& name) const {
    const TListRows& rows = form_->Rows().Rows();
    for (int row = 0; row < rows.RowCount(); ++row)
      if (rows.Text(row, 0) == kPrefix + name) return row;
    return -1;
  }

  std::wstring ColumnCaption(int column) const {
    wchar_t text[256] = {};
    HDITEMW item = {};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 256;
    SendMessageW(form_->List().HeaderHandle(), HDM_GETITEMW, column, LPARAM(&item));
    return text;
  }
  std::wstring TotalCaption() const {
    return L"Software Name (Total:" + std::to_wstring(form_->Rows().RowCount()) + L")";
  }

  // A press and release in the middle of a header item.
  void ClickHeader(int column) {
    const HWND header = form_->List().HeaderHandle();
    RECT item = {};
    Header_GetItemRect(header, column, &item);
    const LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageW(header, WM_MOUSEMOVE, 0, at);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
    test::PumpMessagesFor(30);
  }
  // A key typed into the search box: its character, then its release.
  void Type(HWND edit, wchar_t c, UINT key) {
    SendMessageW(edit, WM_CHAR, c, 1);
    SendMessageW(edit, WM_KEYUP, key, 0xC0000001);
    test::PumpMessagesFor(10);
  }
  // A windowless label's text, or "<none>".
  std::wstring DecorationText(const wchar_t* name) const {
    const Component* component = form_->Components().Find(name);
    return component && component->decoration && component->decoration->visible
               ? component->decoration->text
               : L"<none>";
  }
  // The details' icon as it is painted.
  std::vector<uint32_t> DetailsIcon() const {
    const Component* component = form_->Components().Find(L"Image_Details_Icon");
    if (!component || !component->decoration) return {};
    const DibSection& picture = component->decoration->picture;
    if (!picture || !picture.Pixels()) return {};
    return std::vector<uint32_t>(picture.Pixels(),
                                 picture.Pixels() + picture.Width() * picture.Height());
  }
  // A key pressed on the focused control and handled by the program's message loop, which
  // hands keys to the dialog keys first.
  void PressKey(WPARAM key) {
    const HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    const DWORD start = GetTickCount();
    MSG message;
    while (GetTickCount() - start < 200) {
      if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchLoopMessage(message);
      else
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
  }
  void Shot(const std::wstring& name) {
    RedrawWindow(form_->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    test::PumpMessagesFor(150);
    if (!test::ScreenshotFolder().empty())
      EXPECT_TRUE(test::SaveWindowScreenshot(form_->Handle(), L"main-" + name)) << ToUtf8(name);
  }

  ProgramFolder programs_;
  ProgramFolder cache_;
  ProgramEntry giga_, mega_, small950_, small1020_, wide_;
  std::unique_ptr<TUninstallForm_Main> form_;
  std::vector<TRunRequest> handedOver_;
  std::vector<std::wstring> forced_;
};

using Names = std::vector<std::wstring>;

TEST_F(MainWindow, CategoriesAndTheirDefaultSorts) {
  Open();
  EXPECT_EQ(WindowText(form_->Handle()), L"Tavik Uninstaller");
  EXPECT_EQ(form_->CurrentCategory(), 0);
  EXPECT_EQ(Shown(), (Names{L"Giga", L"Mega980", L"Small1020", L"Small950", L"Wide64(x64)"}));
  EXPECT_EQ(ColumnCaption(0), TotalCaption());
  Shot(L"all-programs");

  struct Case {
    const wchar_t* button;
    const wchar_t* shot;
    Names shown;  // in order
  };
  const Case cases[] = {
      {L"ImageNote_Toolbar", L"toolbars", {}},
      // Newest first.
      {L"ImageNote_RecentlyInstalled", L"recently-installed", {L"Giga", L"Mega980"}},
      // 1.20 GB above 980.00 MB.
      {L"ImageNote_LargeProgrames", L"large-programs", {L"Giga", L"Mega980"}},
      {L"ImageNote_RarelyUsed", L"rarely-used", {}},
      {L"ImageNote_WindowsUpdates", L"windows-updates", {}},
  };
  for (const Case& c : cases) {
    Click(c.button);
    EXPECT_EQ(Shown(), c.shown) << ToUtf8(c.button);
    EXPECT_EQ(ColumnCaption(0), TotalCaption()) << ToUtf8(c.button);
    // The chosen button is marked selected, the others show no picture.
    for (const wchar_t* other : {L"ImageNote_AllProgrames", L"ImageNote_Toolbar"}) {
      auto* note = dynamic_cast<TImageNote*>(TWindowBase::FromHandle(Control(other)));
      ASSERT_NE(note, nullptr);
      EXPECT_EQ(note->ImageIndex(), std::wstring(other) == c.button ? 0 : -1);
    }
    Shot(c.shot);
  }

  // All programs by size, then by date: largest first (9.50 MB below 10.20 MB), newest first
  // with the dateless rows last.
  Click(L"ImageNote_AllProgrames");
  ClickHeader(1);
  EXPECT_EQ(Shown(), (Names{L"Giga", L"Mega980", L"Small1020", L"Small950", L"Wide64(x64)"}));
  ClickHeader(2);
  const Names byDate = Shown();
  ASSERT_EQ(byDate.size(), 5u);
  EXPECT_EQ((Names{byDate[0], byDate[1]}), (Names{L"Giga", L"Mega980"}));
  // Two clicks on the name (sorted by date now): descending; then Size sorts largest first.
  ClickHeader(0);
  ClickHeader(0);
  EXPECT_EQ(Shown(), (Names{L"Wide64(x64)", L"Small950", L"Small1020", L"Mega980", L"Giga"}));
  ClickHeader(1);
  EXPECT_EQ(Shown(), (Names{L"Giga", L"Mega980", L"Small1020", L"Small950", L"Wide64(x64)"}));
}

TEST_F(MainWindow, EveryCommandIsAWindowInTabOrder) {
  Open();
  // Tab from the first command visits every visible command once, in this order, with the
  // caption that screen readers read.
  const std::vector<std::pair<const wchar_t*, const wchar_t*>> order = {
      {L"ImageNote_Uninstall", L"Uninstall"},
      {L"ImageNote_ForceUninstall", L"Forced Uninstall"},
      {L"ImageNote_BatchUninstall", L"Batch Uninstall"},
      {L"Edit_SearchSoftware", L"Search Software"},
      {L"ImageNote_AllProgrames", L"All Programs"},
      {L"ImageNote_Toolbar", L"Toolbars"},
      {L"ImageNote_RecentlyInstalled", L"Recently Installed"},
      {L"ImageNote_LargeProgrames", L"Large Programs"},
      {L"ImageNote_RarelyUsed", L"Rarely Used"},
      {L"ImageNote_WindowsUpdates", L"Windows Updates"},
      {L"ListView_SoftwareList", L""},
      {L"Label_OnlineHelp", L"Online help"},
      {L"Label_CheckForUpdate", L"Check for updates"},
      {L"ImageNote_Manager", L"More"},
      {L"Image_Tavik", L"Tavik"},
      {L"ImageNote_Min", L"Minimize"},
      {L"ImageNote_Max", L"Maximize"},
      {L"ImageNote_Close", L"Close"},
  };
  HWND at = Control(order.front().first);
  for (size_t i = 0; i < order.size(); ++i) {
    ASSERT_EQ(at, Control(order[i].first)) << "step " << i << ": " << ToUtf8(order[i].first);
    EXPECT_EQ(WindowText(at), order[i].second);
    EXPECT_NE(GetWindowLongW(at, GWL_STYLE) & WS_TABSTOP, 0);
    at = GetNextDlgTabItem(form_->Handle(), at, FALSE);
  }
  EXPECT_EQ(at, Control(order.front().first)) << "and round again";
  // The labels of the image buttons are the buttons themselves.
  EXPECT_EQ(Control(L"Label_Uninstall"), Control(L"ImageNote_Uninstall"));
  EXPECT_EQ(Control(L"Label_AllProgrames"), Control(L"ImageNote_AllProgrames"));
}

TEST_F(MainWindow, SearchBox) {
  Open();
  const HWND edit = Control(L"Edit_SearchSoftware");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(WindowText(edit), L"Search Software");
  SetFocus(edit);
  test::PumpMessagesFor(20);
  EXPECT_EQ(WindowText(edit), L"") << "the placeholder goes when the box takes the focus";

  // The total follows every key.
  std::vector<int> totals;
  const std::wstring text = L"tavikmain s";
  for (wchar_t c : text) {
    Type(edit, c, UINT(std::towupper(c)));
    totals.push_back(form_->Rows().RowCount());
    EXPECT_EQ(ColumnCaption(0), TotalCaption());
  }
  EXPECT_EQ(totals.back(), 2);
  EXPECT_EQ(Shown(), (Names{L"Small1020", L"Small950"}));
  EXPECT_TRUE(IsWindowVisible(Control(L"ImageNote_Search_Delete")));
  Shot(L"search");

  // The same category again: the list keeps its filter, the box shows the placeholder.
  Click(L"ImageNote_AllProgrames");
  EXPECT_EQ(form_->Rows().RowCount(), 2);
  EXPECT_EQ(WindowText(edit), L"Search Software");
  EXPECT_FALSE(IsWindowVisible(Control(L"ImageNote_Search_Delete")));

  // Escape empties the box and shows the whole category.
  SetFocus(edit);
  for (wchar_t c : std::wstring(L"giga")) Type(edit, c, UINT(std::towupper(c)));
  EXPECT_EQ(Shown(), (Names{L"Giga"}));
  Type(edit, 0, VK_ESCAPE);
  EXPECT_EQ(WindowText(edit), L"");
  EXPECT_EQ(Shown().size(), 5u);
  EXPECT_EQ(ColumnCaption(0), TotalCaption());

  // Another category empties the filter.
  for (wchar_t c : std::wstring(L"giga")) Type(edit, c, UINT(std::towupper(c)));
  Click(L"ImageNote_LargeProgrames");
  EXPECT_EQ(WindowText(edit), L"Search Software");
  EXPECT_EQ(Shown(), (Names{L"Giga", L"Mega980"}));
}

TEST_F(MainWindow, DetailsOfTheSelectedProgram) {
  Open();
  const HWND help = Control(L"Label_Details_HelpInfo");
  ASSERT_NE(help, nullptr);
  auto underlined = [&] {
    LOGFONTW font = {};
    GetObjectW(HFONT(SendMessageW(help, WM_GETFONT, 0, 0)), sizeof font, &font);
    return font.lfUnderline != 0;
  };
  form_->List().SelectRow(RowOf(L"Wide64(x64)"));
  test::PumpMessagesFor(30);
  EXPECT_EQ(WindowText(help), L"https://example.com/wide-help");
  EXPECT_TRUE(underlined());
  EXPECT_TRUE(IsWindowVisible(help));
  // Its entry holds Inno Setup's values.
  EXPECT_EQ(DecorationText(L"Label_Details_InstallerCap"), L"Installer:");
  EXPECT_EQ(DecorationText(L"Label_Details_Installer"), L"Inno Setup");
  Shot(L"details");

  form_->List().SelectRow(RowOf(L"Small1020"));
  test::PumpMessagesFor(30);
  EXPECT_EQ(WindowText(help), L"-");
  EXPECT_FALSE(underlined()) << "a missing help link is no link";
  EXPECT_EQ(DecorationText(L"Label_Details_Installer"), L"Unknown");
  // No hand cursor over it.
  RECT bounds = {};
  GetWindowRect(help, &bounds);
  SetCursorPos(bounds.left + 2, bounds.top + 2);
  SendMessageW(form_->Handle(), WM_SETCURSOR, WPARAM(help), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_NE(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
}

// The analysis completes the selected program's row: the details show its new icon.
TEST_F(MainWindow, DetailsFollowTheAnalysisOfTheSelectedRow) {
  ProgramEntry iconic(L"TavikMain Iconic", L"TavikMain Iconic", L"C:\\TavikMain Gone\\i.exe");
  iconic.Set(L"DisplayIcon", SystemFolder() + L"\\notepad.exe,0");
  Open();
  const TListRows& rows = form_->Rows().Rows();
  const int giga = RowOf(L"Giga");
  ASSERT_GE(giga, 0);
  const int image = rows.ImageIndex(RowOf(L"Iconic"));
  ASSERT_NE(image, rows.ImageIndex(giga)) << "the system program's icon was extracted";
  form_->List().SelectRow(RowOf(L"Iconic"));
  test::PumpMessagesFor(30);
  const std::vector<uint32_t> withIcon = DetailsIcon();
  form_->List().SelectRow(giga);
  test::PumpMessagesFor(30);
  ASSERT_NE(DetailsIcon(), withIcon);

  // What the analysis hands over for a record whose icon it found.
  const std::optional<size_t> record = form_->Rows().RecordOfRow(giga);
  ASSERT_TRUE(record.has_value());
  TSoftInfo completed = *form_->Inventory()->Records()[*record];
  completed.ImageIndex = image;
  RefreshRecordRows(form_->Rows(), *record, completed, {});
  test::PumpMessagesFor(30);
  EXPECT_EQ(DetailsIcon(), withIcon);
  EXPECT_EQ(DecorationText(L"Label_Details_DisplayName"), L"TavikMain Giga");
}

TEST_F(MainWindow, UninstallHandsOverTheCheckedRowsInListOrder) {
  Open();
  // Nothing selected: the user is told, nothing is handed over.
  form_->List().SelectRow(-1);
  Click(L"ImageNote_Uninstall");
  ASSERT_FALSE(form_->Notices().empty());
  EXPECT_EQ(form_->Notices().back(), L"Please select a program at first.");

  Click(L"ImageNote_BatchUninstall");
  EXPECT_TRUE(form_->BatchMode());
  EXPECT_TRUE(form_->List().CheckBoxes());
  Click(L"ImageNote_Uninstall");
  EXPECT_EQ(form_->Notices().back(), L"Please select at least one program.");
  EXPECT_TRUE(handedOver_.empty());

  // Three rows checked by clicks on their boxes, in the list's (size) order.
  ClickHeader(1);
  const HWND list = form_->List().Handle();
  std::vector<std::wstring> expected;
  for (const wchar_t* name : {L"Small950", L"Giga", L"Mega980"}) {
    const int display = form_->List().DisplayOfRow(RowOf(name));
    RECT row = {};
    ListView_GetItemRect(list, display, &row, LVIR_BOUNDS);
    const LPARAM at = MAKELPARAM(row.left + 5 + 8, (row.top + row.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    test::PumpMessagesFor(20);
  }
  for (const wchar_t* name : {L"Giga", L"Mega980", L"Small950"})
    expected.push_back(form_->Rows().RowSubItem(size_t(RowOf(name)), kRecordIndexSubItem));
  Shot(L"batch");
  Click(L"ImageNote_Uninstall");
  ASSERT_EQ(handedOver_.size(), 1u);
  EXPECT_EQ(handedOver_[0].Kind, RunKind::RecordIndexes);
  EXPECT_EQ(handedOver_[0].Items, expected);
  EXPECT_EQ(form_->Notices().back(),
            L"Are you sure you want to uninstall the selected programs?");

  // Switching the batch off and on again unchecks every row.
  Click(L"ImageNote_BatchUninstall");
  EXPECT_FALSE(form_->List().CheckBoxes());
  Click(L"ImageNote_BatchUninstall");
  Click(L"ImageNote_Uninstall");
  EXPECT_EQ(handedOver_.size(), 1u);

  // A double click on a row uninstalls the selected program.
  Click(L"ImageNote_BatchUninstall");
  form_->List().SelectRow(RowOf(L"Wide64(x64)"));
  const int display = form_->List().DisplayOfRow(RowOf(L"Wide64(x64)"));
  RECT row = {};
  ListView_GetItemRect(list, display, &row, LVIR_LABEL);
  SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON,
               MAKELPARAM(row.left + 40, (row.top + row.bottom) / 2));
  SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(row.left + 40, (row.top + row.bottom) / 2));
  test::PumpMessagesFor(30);
  ASSERT_EQ(handedOver_.size(), 2u);
  EXPECT_EQ(handedOver_[1].Items,
            (std::vector<std::wstring>{
                form_->Rows().RowSubItem(size_t(RowOf(L"Wide64(x64)")), kRecordIndexSubItem)}));

  // Enter on the selected row, through the program's message loop, does the same.
  form_->List().SelectRow(RowOf(L"Giga"));
  SetForegroundWindow(form_->Handle());
  SetActiveWindow(form_->Handle());
  SetFocus(list);
  ASSERT_EQ(GetActiveWindow(), form_->Handle());
  PressKey(VK_RETURN);
  ASSERT_EQ(handedOver_.size(), 3u);
  EXPECT_EQ(handedOver_[2].Items,
            (std::vector<std::wstring>{
                form_->Rows().RowSubItem(size_t(RowOf(L"Giga")), kRecordIndexSubItem)}));
  // Without a selected row Enter does nothing.
  form_->List().SelectRow(-1);
  SetFocus(list);
  PressKey(VK_RETURN);
  EXPECT_EQ(handedOver_.size(), 3u);
}

TEST_F(MainWindow, RemoveEntryDeletesTheEntryAndRefreshes) {
  Open();
  form_->List().SelectRow(RowOf(L"Small950"));
  test::PumpMessagesFor(20);
  form_->PMSoftPopup();
  EXPECT_EQ(GetMenuState(form_->SoftwareMenu(), form_ids::kPopMenuRemoveEntry, MF_BYCOMMAND) &
                MF_GRAYED,
            0u);
  EXPECT_NE(GetMenuState(form_->SoftwareMenu(), form_ids::kPopMenuOpenFolder, MF_BYCOMMAND) &
                MF_GRAYED,
            0u)
      << "no folder to open";
  EXPECT_EQ(GetMenuState(form_->SoftwareMenu(), form_ids::kPopMenuViewEntry, MF_BYCOMMAND) &
                MF_GRAYED,
            0u);
  Command(form_ids::kPopMenuRemoveEntry);
  EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, test::kUninstallSubkey + L"TavikMain Small950",
                               false));
  EXPECT_EQ(RowOf(L"Small950"), -1);
  EXPECT_EQ(Shown().size(), 4u);
  EXPECT_EQ(ColumnCaption(0), TotalCaption());

  // Without a selection the commands that need one are off.
  form_->List().SelectRow(-1);
  form_->PMSoftPopup();
  for (UINT id : {form_ids::kPopMenuRemoveEntry, form_ids::kPopMenuOpenFolder,
                  form_ids::kPopMenuViewEntry, form_ids::kPopMenuSearchOnline})
    EXPECT_NE(GetMenuState(form_->SoftwareMenu(), id, MF_BYCOMMAND) & MF_GRAYED, 0u) << id;
}

TEST_F(MainWindow, ExportListsEveryVisibleRecordInRecordOrder) {
  Open();
  const std::wstring file = cache_.In(L"list.txt");
  ASSERT_TRUE(form_->ExportApplicationList(file));
  const std::string text = test::ReadTextFile(file);
  const std::string block =
      "Software Name: TavikMain Wide64\r\n"
      "Version: 6.4\r\n"
      "Publisher: Wide Tools\r\n"
      "Install Time: \r\n"
      "Size: 0 Byte\r\n"
      "Help info: https://example.com/wide-help\r\n"
      "Registry Key: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\"
      "Uninstall\\TavikMain Wide64\r\n"
      "Uninstall Command: C:\\TavikMain Gone\\w.exe\r\n"
      "----------------------------------------------\r\n"
      "\r\n";
  EXPECT_NE(text.find("\r\n" + block), std::string::npos) << text;
  EXPECT_EQ(text.rfind("====================================\r\nSoftware List\r\n", 0), 0u);
  // Record order: the order of the records, whatever the list shows.
  const size_t giga = text.find("Software Name: TavikMain Giga\r\n");
  const size_t mega = text.find("Software Name: TavikMain Mega980\r\n");
  ASSERT_NE(giga, std::string::npos);
  ASSERT_NE(mega, std::string::npos);
  const auto& records = form_->Inventory()->Records();
  EXPECT_EQ(giga < mega,
            test::RecordIndexOf(records, giga_) < test::RecordIndexOf(records, mega_));
}

TEST_F(MainWindow, DroppedFilesOpenTheForcedUninstall) {
  test::ComApartment com;
  programs_.WriteFile(L"Tool\\tool.exe", 100);
  const std::wstring target = programs_.In(L"Tool\\tool.exe");
  const std::wstring link = programs_.In(L"Tool.lnk");
  ASSERT_TRUE(test::SaveShellLink(target, link));
  programs_.WriteFile(L"Other\\other.exe", 100);
  Open();

  auto drop = [&](const std::vector<std::wstring>& files) {
    test::Drop(form_->Handle(), files);
    test::PumpMessagesFor(20);
  };
  // A shortcut opens its target; of two files only the first counts.
  drop({link, programs_.In(L"Other\\other.exe")});
  EXPECT_EQ(forced_, (std::vector<std::wstring>{target}));
  drop({programs_.In(L"Other\\other.exe"), target});
  EXPECT_EQ(forced_.back(), programs_.In(L"Other\\other.exe"));
  // A file in the Windows folder's root, a path with "%" and a missing file open nothing.
  forced_.clear();
  drop({WindowsFolder() + L"\\notepad.exe"});
  drop({L"%TEMP%\\TavikMain Programs\\Tool\\tool.exe"});
  drop({programs_.In(L"Tool\\missing.exe")});
  EXPECT_TRUE(forced_.empty());
}

TEST_F(MainWindow, ContextMenuHandOver) {
  // The writer's hand-over file opens the forced uninstall for its file and is deleted.
  programs_.WriteFile(L"Tool\\tool.exe", 100);
  const std::wstring target = programs_.In(L"Tool\\tool.exe");
  const std::wstring handOver = WriteHandOverFile(target);
  ASSERT_FALSE(handOver.empty());
  Open({L"/RIGHTMENU", handOver});
  EXPECT_EQ(forced_, (std::vector<std::wstring>{target}));
  EXPECT_FALSE(FileExists(handOver));
}

TEST_F(MainWindow, ContextMenuHandOverOnlyFromTheHandOverFolder) {
  // A user's file named on the command line is neither read as a hand-over nor deleted.
  programs_.WriteFile(L"thesis.docx", 10);
  const std::wstring document = programs_.In(L"thesis.docx");
  Open({L"/rightmenu", document});
  EXPECT_TRUE(FileExists(document));
  EXPECT_TRUE(forced_.empty());
}

TEST_F(MainWindow, ViewEntryShowsTheKeyInTheRegistryEditor) {
  ASSERT_EQ(FindWindowW(L"RegEdit_RegEdit", nullptr), nullptr) << "an editor is open already";
  // A 32-bit entry of the machine, which the 64-bit editor shows below Wow6432Node.
  ProgramEntry narrow(L"TavikMain Narrow32", L"TavikMain Narrow32", L"C:\\TavikMain Gone\\n.exe",
                      HKEY_LOCAL_MACHINE, false);
  Open();
  const std::wstring uninstall =
      L"\\HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  const std::wstring uninstall32 = L"\\HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\"
                                   L"Windows\\CurrentVersion\\Uninstall\\";
  struct Case {
    const wchar_t* row;
    std::wstring shown;  // the end of the editor's status bar
  } cases[] = {
      {L"Wide64(x64)", uninstall + L"TavikMain Wide64"},
      {L"Narrow32", uninstall32 + L"TavikMain Narrow32"},
  };
  for (const Case& c : cases) {
    form_->List().SelectRow(RowOf(c.row));
    form_->PMSoftPopup();
    ASSERT_EQ(GetMenuState(form_->SoftwareMenu(), form_ids::kPopMenuViewEntry, MF_BYCOMMAND) &
                  MF_GRAYED,
              0u)
        << ToUtf8(c.row);
    Command(form_ids::kPopMenuViewEntry);
    const HWND editor = FindWindowW(L"RegEdit_RegEdit", nullptr);
    ASSERT_NE(editor, nullptr);
    const HWND status = FindWindowExW(editor, nullptr, L"msctls_statusbar32", nullptr);
    const std::wstring path = test::WindowText(status);
    EXPECT_TRUE(EndsWithIgnoreCase(path, c.shown)) << ToUtf8(path);
  }
  if (const HWND editor = FindWindowW(L"RegEdit_RegEdit", nullptr))
    EXPECT_TRUE(test::EndWindowProcess(editor));
}

TEST_F(MainWindow, ViewStylesWindowButtonsAndMenus) {
  Open();
  // Icons, then details again.
  Command(form_ids::kPopMenuViewStyleIcon);
  EXPECT_TRUE(form_->IconView());
  EXPECT_EQ(GetWindowLongW(form_->List().Handle(), GWL_STYLE) & LVS_TYPEMASK, LVS_ICON);
  Shot(L"icons");
  Command(form_ids::kPopMenuViewStyleDetails);
  EXPECT_FALSE(form_->IconView());
  EXPECT_EQ(GetWindowLongW(form_->List().Handle(), GWL_STYLE) & LVS_TYPEMASK, LVS_REPORT);

  // Maximise: Max hides and Reset shows; a double click on the title area restores.
  Click(L"ImageNote_Max");
  EXPECT_TRUE(form_->Maximized());
  EXPECT_FALSE(IsWindowVisible(Control(L"ImageNote_Max")));
  EXPECT_TRUE(IsWindowVisible(Control(L"ImageNote_Reset")));
  RECT work = {};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT bounds = {};
  GetWindowRect(form_->Handle(), &bounds);
  EXPECT_EQ(bounds.right - bounds.left, work.right - work.left);
  Shot(L"maximised");
  // Posted: the second press also starts the drag by the title area, whose loop ends at the
  // release.
  PostMessageW(form_->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(300, 20));
  PostMessageW(form_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(300, 20));
  test::PumpMessagesFor(50);
  EXPECT_FALSE(form_->Maximized());
  EXPECT_TRUE(IsWindowVisible(Control(L"ImageNote_Max")));
  GetWindowRect(form_->Handle(), &bounds);
  EXPECT_EQ(bounds.right - bounds.left, TUninstallForm_Main::kClientWidth);

  // The second-instance request: the swapped pair is ignored, the right one restores.
  ShowWindow(form_->Handle(), SW_MINIMIZE);
  test::PumpMessagesFor(50);
  SendMessageW(form_->Handle(), kActivationMessage, kActivationLParam, kActivationWParam);
  EXPECT_TRUE(IsIconic(form_->Handle()));
  SendMessageW(form_->Handle(), kActivationMessage, kActivationWParam, kActivationLParam);
  test::PumpMessagesFor(50);
  EXPECT_FALSE(IsIconic(form_->Handle()));

  // The list's popup menu, open.
  form_->List().SelectRow(RowOf(L"Giga"));
  RECT row = {};
  ListView_GetItemRect(form_->List().Handle(), form_->List().DisplayOfRow(RowOf(L"Giga")), &row,
                       LVIR_LABEL);
  POINT at = {row.left + 60, row.bottom};
  ClientToScreen(form_->List().Handle(), &at);
  bool opened = false;
  std::thread shooter([&] { opened = ShootOpenMenu(form_->Handle(), L"main-popup-menu"); });
  SendMessageW(form_->List().Handle(), WM_CONTEXTMENU, WPARAM(form_->List().Handle()),
               MAKELPARAM(at.x, at.y));
  shooter.join();
  EXPECT_TRUE(opened) << "the popup menu opened";
}

}  // namespace
}  // namespace tavik
