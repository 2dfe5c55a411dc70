// The log manager's life: creation of its components at their design places, translation, and
// the messages it answers itself (button and list notifications, activation, closing).
#include "logs/log_manager_form.h"

#include <commctrl.h>

#include <algorithm>

#include "controls/modal.h"
#include "controls/skin.h"
#include "i18n/language.h"
#include "logs/uninstall_log.h"
#include "sys/folders.h"
#include "sys/text.h"

namespace tavik {

namespace {

constexpr wchar_t kWindowName[] = L"LogManager_Form";
constexpr wchar_t kTitle[] = L"Uninstall Log Manager";

// The messages and their English defaults.
constexpr const wchar_t* kMessageDefaults[][2] = {
    {L"M_SureDelSelect",
     L"Are you sure to delete the selected file? The deletion CANNOT be restored."},
    {L"M_SureDelAll", L"Are you sure to delete all files? The deletion CANNOT be restored."},
    {L"M_SureRestore",
     L"Put back what this deletion removed? Nothing that exists again is overwritten."},
    {L"M_RestoreDone", L"Restored: %d. Left alone (exists again): %d. Failed: %d."},
};

constexpr int kListId = 100;
constexpr int kOpenId = 101, kDeleteId = 102, kDeleteAllId = 103, kRestoreId = 104;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);

RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

UniqueFont TahomaFont(int height, int weight) {
  return UniqueFont(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

}  // namespace

TLogManager_Form::TLogManager_Form(TLogManagerOptions options) : options_(std::move(options)) {
  // 8 and 11 points at 96 dots per inch.
  font_ = TahomaFont(-11, FW_NORMAL);
  titleFont_ = TahomaFont(-15, FW_BOLD);
  if (options_.folder.empty()) options_.folder = LogFolder();
}

TLogManager_Form::~TLogManager_Form() { Destroy(); }

bool TLogManager_Form::Create(HWND owner) {
  if (!RegisterWindowClass(kLogManagerClass, CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  return CreateForClientSize(kLogManagerClass, kTitle, style, exStyle, kClientWidth,
                             kClientHeight, owner, TPlacement::ScreenCentre) != nullptr;
}

bool TLogManager_Form::OnCreate(const CREATESTRUCTW&) {
  Components().SetWindow(kWindowName, Handle());
  Components().SetDesignSize(kClientWidth, kClientHeight);
  SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
  BuildComponents();
  SetupList();
  BindHandlers();
  FormCreate();
  return true;
}

void TLogManager_Form::BuildComponents() {
  TComponentTable& table = Components();
  table.AddPicture(L"Image_Header", Box(0, 0, kClientWidth, 80),
                   LoadSkinPicture(L"dialog_header.png"));
  table.AddPicture(L"Image_Title", Box(26, 7, 64, 64), LoadSkinPicture(L"log_title.png"));
  const UINT line = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  table.AddText(L"Label_Title", Box(112, 16, kClientWidth - 112 - 10, 20),
                L"Tavik Uninstall Log File List", TTextStyle{titleFont_.get(), kWhite, line});
  table.AddText(L"Label_Description", Box(112, 40, kClientWidth - 112 - 10, 16),
                L"You can view all the uninstall log files below.",
                TTextStyle{font_.get(), kWhite, line});

  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  // Read-only (no label editing), one selection that stays visible when the focus leaves, and
  // the window's own image list, which the list must not destroy.
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_ICON | LVS_SINGLESEL |
                              LVS_SHOWSELALWAYS | LVS_AUTOARRANGE | LVS_OWNERDATA |
                              LVS_SHAREIMAGELISTS,
                          10, 89, 564, 272, Handle(), HMENU(INT_PTR(kListId)), nullptr, nullptr);
  if (list_) {
    SendMessageW(list_, WM_SETFONT, WPARAM(font_.get()), FALSE);
    table.Add(L"ListView_UninstallLog", ComponentKind::ListView, list_);
  }

  struct Button {
    const wchar_t* name;
    const wchar_t* caption;
    int x;
    int id;
  };
  const Button buttons[] = {
      {L"Button_Open", L"Open", 10, kOpenId},
      {L"Button_Restore", L"Restore", 121, kRestoreId},
      {L"Button_Delete", L"Delete", 255, kDeleteId},
      {L"Button_DeleteAll", L"Delete All", 366, kDeleteAllId},
      {L"Button_Cancel", L"Cancel", 477, IDCANCEL},
  };
  for (const Button& button : buttons) {
    // Every button but Cancel waits for something to act on.
    const DWORD disabled = button.id == IDCANCEL ? 0 : WS_DISABLED;
    HWND window = CreateWindowExW(0, L"BUTTON", button.caption,
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | disabled,
                                  button.x, 384, 97, 25, Handle(),
                                  HMENU(INT_PTR(button.id)), nullptr, nullptr);
    if (window == nullptr) continue;
    SendMessageW(window, WM_SETFONT, WPARAM(font_.get()), FALSE);
    table.Add(button.name, ComponentKind::Button, window);
  }
}

void TLogManager_Form::SetupList() {
  if (list_ == nullptr) return;
  images_.reset(ImageList_Create(32, 32, ILC_COLOR32, 1, 0));
  const DibSection icon = LoadSkinPicture(L"log_file.png");
  if (images_ && icon) ImageList_Add(images_.get(), icon.Handle(), nullptr);
  ListView_SetImageList(list_, images_.get(), LVSIL_NORMAL);
}

void TLogManager_Form::BindHandlers() {
  using Self = TLogManager_Form;
  Bind(L"ListView_UninstallLog", TEvent::SelectItem, &Self::ListView_UninstallLogSelectItem);
  Bind(L"ListView_UninstallLog", TEvent::DblClick, &Self::ListView_UninstallLogDblClick);
  Bind(L"Button_Open", TEvent::Click, &Self::Button_OpenClick);
  Bind(L"Button_Restore", TEvent::Click, &Self::Button_RestoreClick);
  Bind(L"Button_Delete", TEvent::Click, &Self::Button_DeleteClick);
  Bind(L"Button_DeleteAll", TEvent::Click, &Self::Button_DeleteAllClick);
  Bind(L"Button_Cancel", TEvent::Click, &Self::Button_CancelClick);
}

void TLogManager_Form::FormCreate() {
  if (list_) ListView_SetIconSpacing(list_, 90, 90);
  ReadTexts();
}

void TLogManager_Form::ReadTexts() {
  TLanguage language(kLanguagePrefix, ProgramFolder(), ProgramFolder() + kToolboxLanguageFolder);
  language.SelectLanguage(options_.language.empty() ? language.ReadLanguageChoice()
                                                    : options_.language);
  language.TranslateComponent(Components());
  // Each confirmation has its own key, so that a language file gives each its own text.
  const std::wstring section = language.MessageSection(kWindowName);
  messages_.Clear();
  messages_.Read(language, section, kMessageDefaults);
}

const std::wstring& TLogManager_Form::Message(const std::wstring& key) const {
  return messages_.Text(key);
}

LRESULT TLogManager_Form::OnListNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: {
      LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
      if (item.iItem < 0 || size_t(item.iItem) >= files_.size()) return 0;
      if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
        const std::wstring& path = files_[size_t(item.iItem)];
        const std::wstring name = path.substr(path.rfind(L'\\') + 1);
        lstrcpynW(item.pszText, name.c_str(), item.cchTextMax);
      }
      if (item.mask & LVIF_IMAGE) item.iImage = 0;
      return 0;
    }
    case LVN_ODFINDITEMW: {
      // Type-ahead: the first file from the start position on (round to the start with
      // LVFI_WRAP) whose name begins with the text, or is the text without LVFI_PARTIAL.
      const auto& find = *reinterpret_cast<const NMLVFINDITEMW*>(&header);
      const UINT flags = find.lvfi.flags;
      if (!(flags & (LVFI_STRING | LVFI_PARTIAL)) || find.lvfi.psz == nullptr) return -1;
      const size_t count = files_.size();
      const size_t start = std::min(size_t(std::max(find.iStart, 0)), count);
      for (size_t step = 0; step < count; ++step) {
        size_t i = start + step;
        if (i >= count) {
          if (!(flags & LVFI_WRAP)) break;
          i -= count;
        }
        const std::wstring name = files_[i].substr(files_[i].rfind(L'\\') + 1);
        if ((flags & LVFI_PARTIAL) ? StartsWithIgnoreCase(name, find.lvfi.psz)
                                   : EqualsIgnoreCase(name, find.lvfi.psz))
          return LRESULT(i);
      }
      return -1;
    }
    case LVN_ITEMCHANGED: {
      const auto& change = *reinterpret_cast<const NMLISTVIEW*>(&header);
      if ((change.uChanged & LVIF_STATE) &&
          ((change.uOldState ^ change.uNewState) & LVIS_SELECTED))
        RaiseFromControl(TEvent::SelectItem, list_);
      return 0;
    }
    case LVN_ODSTATECHANGED: {
      const auto& change = *reinterpret_cast<const NMLVODSTATECHANGE*>(&header);
      if ((change.uOldState ^ change.uNewState) & LVIS_SELECTED)
        RaiseFromControl(TEvent::SelectItem, list_);
      return 0;
    }
    case NM_DBLCLK:
      RaiseFromControl(TEvent::DblClick, list_);
      return 0;
  }
  return DefaultMessage(WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
}

LRESULT TLogManager_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && list_ != nullptr && header->hwndFrom == list_)
        return OnListNotify(*header);
      break;
    }
    case WM_COMMAND:
      if (RaiseButtonCommand(wParam, lParam, L"Button_Cancel")) return 0;
      break;
    case WM_SHOWWINDOW:
      // Shown by ShowWindow (lParam 0), not uncovered with its owner.
      if (wParam && lParam == 0) FormShow();
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus goes back to the control that had it, or to the list.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus)) lastFocus_ = focus;
        return 0;
      }
      SetFocus(lastFocus_ && IsChild(Handle(), lastFocus_) && IsWindowEnabled(lastFocus_)
                   ? lastFocus_
                   : list_);
      return 0;
    case WM_CLOSE: {
      // The close box cancels; the window stays for its next showing.
      TControlEvent event;
      Button_CancelClick(event);
      return 0;
    }
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

}  // namespace tavik
