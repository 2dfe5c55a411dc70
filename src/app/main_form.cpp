// The main window's life: creation, first activation, loading, the messages it answers itself
// (activation requests, dropped files, menu commands, the search box's colours, cursors) and
// closing.
#include "app/main_form.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

#include "app/context_menu_hand_over.h"
#include "app/main_form_ids.h"
#include "i18n/language.h"
#include "inventory/software_cache_file.h"
#include "sys/folders.h"
#include "sys/os_info.h"
#include "sys/text.h"

namespace tavik {

namespace {

// The message texts of the window and their English defaults.
constexpr const wchar_t* kMessageDefaults[][2] = {
    {L"M_SoftwareList", L"Software List"},
    {L"M_AppVersion", L"Application Version"},
    {L"M_ExportTime", L"Exported Time"},
    {L"M_SaveDlgName", L"Software List"},
    {L"M_SaveName", L"Software Name"},
    {L"M_SaveVersion", L"Version"},
    {L"M_SavePublisher", L"Publisher"},
    {L"M_SaveInstallTime", L"Install Time"},
    {L"M_SaveUseSize", L"Size"},
    {L"M_SaveHelpinfo", L"Help info"},
    {L"M_SaveUninstallCmd", L"Uninstall Command"},
    {L"M_SaveRegistryKey", L"Registry Key"},
    {L"M_UnknowsOSType", L"Unknown operation system"},
    {L"M_SearchSoftware", L"Search Software"},
    {L"M_JournalScanOne", L"Find leftovers (1)"},
    {L"M_JournalScan", L"Find leftovers (%d)"},
    {L"M_SureUninstall", L"Are you sure you want to uninstall the selected programs?"},
    {L"M_SelectProgram", L"Please select a program at first."},
    {L"M_SelectOneItem", L"Please select at least one program."},
    {L"M_SureRemoveEntry", L"Are you sure to remove the selected program entry?"},
    {L"M_SoftwareFormat", L"Software Name (Total:%d)"},
    {L"M_OneItem", L"1 Item"},
    {L"M_Items", L"%d Items"},
    {L"M_InstallerUnknown", L"Unknown"},
    {L"M_InstallerStore", L"Store or launcher"},
};

constexpr wchar_t kWindowName[] = L"UninstallForm_Main";
constexpr wchar_t kTitle[] = L"Tavik Uninstaller";

}  // namespace

TUninstallForm_Main::TUninstallForm_Main(TMainFormOptions options)
    : options_(std::move(options)) {
  font_.reset(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
  boldFont_.reset(CreateFontW(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
  linkFont_.reset(CreateFontW(-11, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, DEFAULT_CHARSET,
                              OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                              DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
  searchIdleBrush_.reset(CreateSolidBrush(kSearchIdleColor));
  searchFocusBrush_.reset(CreateSolidBrush(kSearchFocusColor));
  if (options_.cacheFile.empty()) options_.cacheFile = SoftwareCachePath();
}

TUninstallForm_Main::~TUninstallForm_Main() {
  // The inventory stops its analysis first: its hand-overs touch the rows and the list.
  inventory_.reset();
  list_.SetRowSource(nullptr);
  Destroy();
}

bool TUninstallForm_Main::Create() {
  if (!RegisterWindowClass(kMainWindowClass, CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const int x = (work.right - kClientWidth) / 2, y = (work.bottom - kClientHeight) / 2;
  return CreateWindowFor(kMainWindowClass, kTitle, WS_POPUP | WS_CLIPCHILDREN,
                         WS_EX_CONTROLPARENT | WS_EX_APPWINDOW, x, y, kClientWidth,
                         kClientHeight, nullptr, 0) != nullptr;
}

void TUninstallForm_Main::Show() {
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
  UpdateWindow(Handle());
}

bool TUninstallForm_Main::OnCreate(const CREATESTRUCTW&) {
  Components().SetWindow(kWindowName, Handle());
  BuildComponents();
  BuildMenus();
  SetupList();
  BindHandlers();
  FormCreate();
  return true;
}

void TUninstallForm_Main::FormCreate() {
  DragAcceptFiles(Handle(), TRUE);
  // The borderless window keeps a task-bar menu and can be minimised and restored from it.
  SetWindowLongW(Handle(), GWL_STYLE,
                 GetWindowLongW(Handle(), GWL_STYLE) | WS_SYSMENU | WS_MINIMIZEBOX |
                     WS_MAXIMIZEBOX);
  ApplyRegion();
  forceTabActive_ = false;
  shownKind_ = 0;
  currentCategory_ = 0;
  for (bool& descending : sortDescending_) descending = true;
  sortColumn_ = 0;
  skipSearchReset_ = true;
  firstActivation_ = true;
  ReadMessages();
  SetActionTab(false);
  SetSearchPlaceholder();
  ShowDetails();
}

void TUninstallForm_Main::ReadMessages() {
  TLanguage language(kLanguagePrefix, ProgramFolder(), ProgramFolder() + kToolboxLanguageFolder);
  language.SelectLanguage(language.ReadLanguageChoice());
  language.TranslateComponent(Components());
  const std::wstring section = language.MessageSection(kWindowName);
  messages_.Clear();
  messages_.Read(language, section, kMessageDefaults);
  // The search box's placeholder is the translated text, whatever translation put there.
  if (search_) SetWindowTextW(search_, Message(L"M_SearchSoftware").c_str());
}

const std::wstring& TUninstallForm_Main::Message(const std::wstring& key) const {
  return messages_.Text(key);
}

void TUninstallForm_Main::ApplyRegion() {
  RECT bounds = {};
  GetWindowRect(Handle(), &bounds);
  UniqueRegion region(CreateRoundRectRgn(1, 1, bounds.right - bounds.left,
                                         bounds.bottom - bounds.top, 5, 5));
  // The window owns the region once it is set.
  if (region && SetWindowRgn(Handle(), region.get(), IsWindowVisible(Handle())))
    region.release();
}

void TUninstallForm_Main::FormActivate() {
  if (!firstActivation_) return;
  firstActivation_ = false;
  if (TWindowTimer* timer = FindTimer(L"Timer_GetSoftware")) timer->SetEnabled(true);
  AllowDropMessages();
}

void TUninstallForm_Main::Timer_GetSoftwareTimer(TControlEvent&) {
  if (TWindowTimer* timer = FindTimer(L"Timer_GetSoftware")) timer->SetEnabled(false);
  if (inventory_) return;
  // The analysis completes a record's row in place: the details of the selected row follow it.
  rows_.RowRefreshed = [this](int row) {
    if (row == list_.SelectedRow()) ShowDetails();
  };
  inventory_ = std::make_unique<TSoftwareInfo>(&rows_, smallImages_.get(), largeImages_.get(),
                                               spareImages_.get(), options_.cacheFile,
                                               Message(L"M_OneItem"), Message(L"M_Items"));
  ShowCategoryButton(0);
  RemoveOldHandOverFiles();
  TakeContextMenuHandOver();
}

void TUninstallForm_Main::TakeContextMenuHandOver() {
  const std::vector<std::wstring>& arguments = options_.arguments;
  if (arguments.size() < 2 || !EqualsIgnoreCase(arguments[0], L"/rightmenu")) return;
  // Only a hand-over file that the program's own writer put into its hand-over folder is read
  // (and then deleted); any other file named here is left alone.
  const std::optional<std::wstring> file = TakeHandOverFile(arguments[1]);
  options_.arguments.clear();
  if (file) OpenForcedUninstallForFile(*file);
}

void TUninstallForm_Main::OnDestroy() {
  inventory_.reset();
  PostQuitMessage(0);
}

void TUninstallForm_Main::OnSize(int width, int height) {
  (void)width;
  (void)height;
  ApplyRegion();
  FitNameColumn();
  if (iconView_) ListView_Arrange(list_.Handle(), LVA_ALIGNLEFT);
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TUninstallForm_Main::FitNameColumn() {
  if (list_.Handle() == nullptr || iconView_) return;
  RECT client = {};
  GetClientRect(list_.Handle(), &client);
  const int others = ListView_GetColumnWidth(list_.Handle(), 1) +
                     ListView_GetColumnWidth(list_.Handle(), 2);
  const int width = std::max(300, int(client.right - client.left) - others);
  if (ListView_GetColumnWidth(list_.Handle(), 0) == width) return;
  ListView_SetColumnWidth(list_.Handle(), 0, width);
  list_.UpdateScrollBars();
}

LRESULT TUninstallForm_Main::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kActivationMessage:
      ActivationRequest(wParam, lParam);
      return 0;
    case WM_COPYDATA: {
      // A second start's hand-over file name; the file itself is checked as at a first start.
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data == nullptr || data->dwData != kHandOverCopyData || data->lpData == nullptr ||
          data->cbData == 0 || data->cbData % sizeof(wchar_t) != 0 || data->cbData > 65536)
        return FALSE;
      const std::wstring name(static_cast<const wchar_t*>(data->lpData),
                              data->cbData / sizeof(wchar_t));
      options_.arguments = {L"/rightmenu", name};
      // Before the list is loaded, the load takes it as it takes a first start's.
      if (inventory_) TakeContextMenuHandOver();
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) FormActivate();
      break;
    case WM_SYSCOMMAND:
      // The task bar's menu maximises and restores as the window's own buttons do.
      if ((wParam & 0xFFF0) == SC_MAXIMIZE) {
        WindowButtonClick(1);
        return 0;
      }
      if ((wParam & 0xFFF0) == SC_RESTORE && maximized_ && !IsIconic(Handle())) {
        WindowButtonClick(2);
        return 0;
      }
      break;
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_COMMAND:
      if (lParam == 0 && HIWORD(wParam) == 0) {
        // A menu item: its handler is bound to its component's name.
        for (const Component& component : Components().Entries()) {
          if (component.kind != ComponentKind::MenuItem || component.commandId != LOWORD(wParam))
            continue;
          TControlEvent event;
          event.kind = TEvent::Click;
          event.name = component.name;
          HandleEvent(event);
          return 0;
        }
        return 0;
      }
      break;
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) == search_) {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, searchPlaceholder_ ? kSearchPlaceholderInk : RGB(0, 0, 0));
        SetBkColor(dc, searchFocused_ ? kSearchFocusColor : kSearchIdleColor);
        return reinterpret_cast<LRESULT>(searchFocused_ ? searchFocusBrush_.get()
                                                        : searchIdleBrush_.get());
      }
      break;
    case WM_SETCURSOR: {
      const HWND over = reinterpret_cast<HWND>(wParam);
      const bool link = (helpInfo_ && over == helpInfo_->Handle() && helpLink_) ||
                        over == Components().Control(L"Label_OnlineHelp") ||
                        over == Components().Control(L"Label_CheckForUpdate") ||
                        (maker_ && over == maker_->Handle());
      if (link && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    }
    case WM_CLOSE:
      inventory_.reset();
      break;
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

void TUninstallForm_Main::ActivationRequest(WPARAM wParam, LPARAM lParam) {
  if (wParam != kActivationWParam || lParam != kActivationLParam) return;
  if (IsIconic(Handle())) ShowWindow(Handle(), SW_RESTORE);
  ShowWindow(Handle(), SW_SHOW);
  SetForegroundWindow(Handle());
}

void TUninstallForm_Main::BindHandlers() {
  using Self = TUninstallForm_Main;
  Bind(L"Timer_GetSoftware", TEvent::Timer, &Self::Timer_GetSoftwareTimer);

  // Categories: the button and its label are one window.
  static constexpr const wchar_t* kCategoryNames[6] = {
      L"ImageNote_AllProgrames",   L"ImageNote_Toolbar",    L"ImageNote_RecentlyInstalled",
      L"ImageNote_LargeProgrames", L"ImageNote_RarelyUsed", L"ImageNote_WindowsUpdates"};
  for (int i = 0; i < 6; ++i) {
    Bind(kCategoryNames[i], TEvent::Click, [this, i](TControlEvent&) { CategoryClick(i); });
    Bind(kCategoryNames[i], TEvent::MouseEnter,
         [this, i](TControlEvent&) { CategoryHover(i, true); });
    Bind(kCategoryNames[i], TEvent::MouseLeave,
         [this, i](TControlEvent&) { CategoryHover(i, false); });
  }

  Bind(L"Edit_SearchSoftware", TEvent::Enter, &Self::Edit_SearchSoftwareEnter);
  Bind(L"Edit_SearchSoftware", TEvent::Exit, &Self::Edit_SearchSoftwareExit);
  Bind(L"Edit_SearchSoftware", TEvent::KeyUp, &Self::Edit_SearchSoftwareKeyUp);
  Bind(L"ImageNote_Search_Delete", TEvent::Click, &Self::ImageNote_Search_DeleteClick);

  Bind(L"ListView_SoftwareList", TEvent::ColumnClick,
       [this](TControlEvent& e) { ListView_SoftwareListColumnClick(e.column); });
  Bind(L"ListView_SoftwareList", TEvent::DrawSortColumnIcon, [this](TControlEvent& e) {
    if (e.image != nullptr && e.column >= 0 && e.column < 3)
      *e.image = sortDescending_[e.column] ? 0 : 1;
  });
  Bind(L"ListView_SoftwareList", TEvent::SelectItem, &Self::ListView_SoftwareListSelectItem);
  Bind(L"ListView_SoftwareList", TEvent::DblClick, [this](TControlEvent& e) {
    if (list_.SelectedRow() >= 0) ImageNote_UninstallClick(e);
  });
  Bind(L"ListView_SoftwareList", TEvent::ContextPopup, [this](TControlEvent& e) {
    POINT at = {e.x, e.y};
    if (at.x == -1 && at.y == -1) {
      // From the keyboard: under the selected row, or at the list's corner.
      RECT row = {};
      const int display = list_.DisplayOfRow(list_.SelectedRow());
      if (display < 0 || !ListView_GetItemRect(list_.Handle(), display, &row, LVIR_LABEL))
        row = {8, 8, 8, 8};
      at = {row.left + 8, row.bottom};
      ClientToScreen(list_.Handle(), &at);
    }
    PMSoftPopup();
    ShowPopupMenu(pmSoft_.get(), at);
    e.handled = true;
  });

  Bind(L"PopMenu_Uninstall", TEvent::Click, &Self::ImageNote_UninstallClick);
  Bind(L"PopMenu_RemoveEntry", TEvent::Click, &Self::PopMenu_RemoveEntryClick);
  Bind(L"PopMenu_Refresh", TEvent::Click, &Self::PopMenu_RefreshClick);
  Bind(L"PopMenu_OpenFolder", TEvent::Click, &Self::PopMenu_OpenFolderClick);
  Bind(L"PopMenu_ViewEntry", TEvent::Click, &Self::PopMenu_ViewEntryClick);
  Bind(L"PopMenu_SearchOnline", TEvent::Click, &Self::PopMenu_SearchOnlineClick);
  Bind(L"PopMenu_ViewStyle_Icon", TEvent::Click, &Self::PopMenu_ViewStyle_IconClick);
  Bind(L"PopMenu_ViewStyle_Details", TEvent::Click, &Self::PopMenu_ViewStyle_DetailsClick);
  Bind(L"PopupMenu_Manager_EAL", TEvent::Click, &Self::PopupMenu_Manager_EALClick);
  Bind(L"PopupMenu_Manager_LM", TEvent::Click, &Self::PopupMenu_Manager_LMClick);
  Bind(L"PopupMenu_Manager_VRP", TEvent::Click, &Self::PopupMenu_Manager_VRPClick);

  Bind(L"ImageNote_Uninstall", TEvent::Click, &Self::ImageNote_UninstallClick);
  Bind(L"ImageNote_ForceUninstall", TEvent::Click, &Self::ImageNote_ForceUninstallClick);
  Bind(L"ImageNote_BatchUninstall", TEvent::Click, &Self::Image_BatchUninstallClick);
  Bind(L"ImageNote_Manager", TEvent::Click, &Self::Image_ManagerMainClick);
  Bind(L"Label_OnlineHelp", TEvent::Click, &Self::SupportLinkClick);
  Bind(L"Label_JournalScan", TEvent::Click, &Self::Label_JournalScanClick);
  Bind(L"Label_CheckForUpdate", TEvent::Click, &Self::SupportLinkClick);
  Bind(L"Image_Tavik", TEvent::Click, &Self::Image_TavikClick);
  Bind(L"Label_Details_HelpInfo", TEvent::Click, &Self::Label_Details_HelpInfoClick);

  Bind(L"ImageNote_Min", TEvent::Click, [this](TControlEvent&) { WindowButtonClick(0); });
  Bind(L"ImageNote_Max", TEvent::Click, [this](TControlEvent&) { WindowButtonClick(1); });
  Bind(L"ImageNote_Reset", TEvent::Click, [this](TControlEvent&) { WindowButtonClick(2); });
  Bind(L"ImageNote_Close", TEvent::Click, [this](TControlEvent&) { WindowButtonClick(3); });
  Bind(L"Image_TopMax", TEvent::DblClick, &Self::Image_TopMaxDblClick);

  // A press on any background picture drags the window.
  for (const Component& component : Components().Entries()) {
    if (!component.IsDecoration() || component.kind != ComponentKind::Image) continue;
    if (component.name.rfind(L"Image_Details_Icon", 0) == 0) continue;
    Bind(component.name, TEvent::MouseDown, &Self::BackgroundMouseDown);
  }
}

}  // namespace tavik
