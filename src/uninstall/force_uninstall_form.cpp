// The forced-uninstall window's life: creation of its components at their design places in a
// 584 x 418 client area, translation, and the messages it answers itself (buttons, the path
// edit's focus, the match list's texts, dropped files, activation, closing).
#include "uninstall/force_uninstall_form.h"

#include <commctrl.h>
#include <shellapi.h>

#include "controls/skin.h"
#include "i18n/language.h"
#include "sys/folders.h"
#include "sys/os_info.h"

namespace tavik {

namespace {

constexpr wchar_t kWindowName[] = L"ForceUninstall_Form";
constexpr wchar_t kTitle[] = L"Forced Uninstall";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

constexpr const wchar_t* kMessageDefaults[][2] = {
    {L"M_SelectAgain", L"Invalid path. Please select again!"},
    {L"M_Unknown", L"Unknown"},
};

constexpr int kPathEditId = 100, kNameEditId = 101, kListId = 102;
constexpr int kBrowseId = 103, kNextId = 104;
constexpr COLORREF kWhite = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kInk = RGB(0, 0, 0);
// The match list's place, which the hint panel takes while the list is hidden.
constexpr int kListX = 26, kListY = 224, kListWidth = 531, kListHeight = 129;

RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

UniqueFont Tahoma(int points, bool bold) {
  return UniqueFont(CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL,
                                FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                                L"Tahoma"));
}

// One opaque white pixel, stretched over the hint panel's place.
DibSection WhitePixel() {
  DibSection picture = DibSection::Create(1, 1);
  if (picture) picture.Pixels()[0] = 0xFFFFFFFFu;
  return picture;
}

}  // namespace

TForceUninstall_Form::TForceUninstall_Form(TForceUninstallOptions options)
    : options_(std::move(options)) {
  font_ = Tahoma(8, false);
  titleFont_ = Tahoma(11, true);
}

TForceUninstall_Form::~TForceUninstall_Form() { Destroy(); }

bool TForceUninstall_Form::Create(HWND owner) {
  if (!RegisterWindowClass(kForceUninstallClass, 0, LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  return CreateForClientSize(kForceUninstallClass, kTitle, kStyle, kExStyle, kClientWidth,
                             kClientHeight, owner, TPlacement::ScreenCentre) != nullptr;
}

bool TForceUninstall_Form::OnCreate(const CREATESTRUCTW&) {
  Components().SetWindow(kWindowName, Handle());
  Components().SetDesignSize(kClientWidth, kClientHeight);
  SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
  BuildComponents();
  BindHandlers();
  FormCreate();
  return true;
}

void TForceUninstall_Form::BuildComponents() {
  TComponentTable& table = Components();
  const UINT line = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  table.AddPicture(L"Image_Header", Box(0, 0, kClientWidth, 80),
                   LoadSkinPicture(L"dialog_header.png"), true);
  table.AddPicture(L"Image_Title", Box(26, 7, 64, 64), LoadSkinPicture(L"forced_title.png"));
  table.AddText(L"Label_Title", Box(112, 13, kClientWidth - 112 - 10, 22),
                L"Tavik Forced Uninstaller", TTextStyle{titleFont_.get(), kWhite, line});
  table.AddText(L"Label_Description", Box(112, 44, 445, 16),
                L"Uninstall programs and clean all leftover items thoroughly.",
                TTextStyle{font_.get(), kWhite, line});
  table.AddText(L"Label_UninstallFileFullPath", Box(26, 96, 300, 16), L"File full path:",
                TTextStyle{font_.get(), kInk, line});
  table.AddText(L"Label_FileExtractName", Box(26, 158, 300, 16), L"Program's exact name:",
                TTextStyle{font_.get(), kInk, line});

  auto control = [&](const wchar_t* name, ComponentKind kind, const wchar_t* className,
                     const wchar_t* text, DWORD style, DWORD exStyle, const RECT& box, int id) {
    HWND made = CreateWindowExW(exStyle, className, text, WS_CHILD | style, box.left, box.top,
                                box.right - box.left, box.bottom - box.top, Handle(),
                                HMENU(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    if (made == nullptr) return made;
    SendMessageW(made, WM_SETFONT, WPARAM(font_.get()), FALSE);
    table.Add(name, kind, made);
    return made;
  };
  // The path is shown, never typed: it is read-only and out of the tab order.
  pathEdit_ = control(L"Edit_UninstallFileFullPath", ComponentKind::Edit, L"EDIT", L"",
                      WS_VISIBLE | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE,
                      Box(26, 118, 421, 21), kPathEditId);
  browse_ = control(L"Button_Browse", ComponentKind::Button, L"BUTTON", L"Browse...",
                    WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, Box(460, 116, 97, 25), kBrowseId);
  nameEdit_ = control(L"Edit_FileExtractName", ComponentKind::Edit, L"EDIT", L"",
                      WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE,
                      Box(26, 180, 201, 21), kNameEditId);

  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  list_ = control(L"ListView_Search", ComponentKind::ListView, WC_LISTVIEWW, L"",
                  WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_OWNERDATA |
                      LVS_NOSORTHEADER,
                  WS_EX_CLIENTEDGE, Box(kListX, kListY, kListWidth, kListHeight), kListId);
  if (list_) {
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT);
    RECT client = {};
    GetClientRect(list_, &client);
    struct Column {
      const wchar_t* caption;
      int width;  // 0: the rest of the list's width
    };
    const Column columns[] = {{L"Display Name", 150}, {L"Size", 80}, {L"Install Date", 0}};
    int used = 0;
    for (int i = 0; i < 3; ++i) {
      LVCOLUMNW column = {};
      column.mask = LVCF_TEXT | LVCF_WIDTH;
      column.pszText = const_cast<wchar_t*>(columns[i].caption);
      column.cx = columns[i].width > 0 ? columns[i].width : (client.right - client.left) - used;
      used += column.cx;
      ListView_InsertColumn(list_, i, &column);
    }
  }
  BuildHintPanel();

  next_ = control(L"Button_Uninstall", ComponentKind::Button, L"BUTTON", L"Next>",
                  WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, 0,
                  Box(350, 384, 97, 25), kNextId);
  cancel_ = control(L"Button_Cancel", ComponentKind::Button, L"BUTTON", L"Cancel",
                    WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, Box(460, 384, 97, 25), IDCANCEL);
}

void TForceUninstall_Form::BuildHintPanel() {
  TComponentTable& table = Components();
  const UINT wrap = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
  table.AddPicture(L"Panel_Info", Box(kListX, kListY, kListWidth, kListHeight), WhitePixel(),
                   true);
  table.AddPicture(L"Image_DragHint", Box(kListX + 26, kListY + 25, 64, 64),
                   LoadSkinPicture(L"drag_hint.png"));
  const int textX = kListX + 26 + 64 + 24, textWidth = kListWidth - (textX - kListX) - 20;
  table.AddText(L"Label_DragInfo", Box(textX, kListY + 22, textWidth, 42),
                L"You can browse or drag and drop a file here to delete a file or uninstall the "
                L"file related program. ",
                TTextStyle{font_.get(), kInk, wrap});
  table.AddText(L"Label_NextInfo", Box(textX, kListY + 66, textWidth, 42),
                L" After you press the \"Next\" button, Tavik Uninstaller will perform the forced "
                L"uninstall thoroughly.",
                TTextStyle{font_.get(), kInk, wrap});
}

void TForceUninstall_Form::BindHandlers() {
  using Self = TForceUninstall_Form;
  Bind(L"Button_Browse", TEvent::Click, &Self::Button_BrowseClick);
  Bind(L"Button_Uninstall", TEvent::Click, &Self::Button_UninstallClick);
  Bind(L"Button_Cancel", TEvent::Click, &Self::Button_CancelClick);
  Bind(L"Edit_UninstallFileFullPath", TEvent::Enter, &Self::Edit_UninstallFileFullPathEnter);
}

void TForceUninstall_Form::FormCreate() {
  // Drops from an Explorer that runs with fewer rights reach this elevated window.
  AllowDropMessages();
  DragAcceptFiles(Handle(), TRUE);
  TLanguage language(kLanguagePrefix, ProgramFolder(), ProgramFolder() + kToolboxLanguageFolder);
  language.SelectLanguage(language.ReadLanguageChoice());
  language.TranslateComponent(Components());
  const std::wstring section = language.MessageSection(kWindowName);
  messages_.Clear();
  messages_.Read(language, section, kMessageDefaults);
  done_ = false;
}

const std::wstring& TForceUninstall_Form::Message(const std::wstring& key) const {
  return messages_.Text(key);
}

LRESULT TForceUninstall_Form::OnListNotify(const NMHDR& header) {
  if (header.code == LVN_GETDISPINFOW) {
    LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header))->item;
    if (item.iItem < 0 || size_t(item.iItem) >= rows_.size()) return 0;
    const std::vector<std::wstring>& row = rows_[size_t(item.iItem)];
    if ((item.mask & LVIF_TEXT) && item.pszText != nullptr && item.cchTextMax > 0) {
      const size_t sub = size_t(item.iSubItem);
      lstrcpynW(item.pszText, sub < row.size() ? row[sub].c_str() : L"", item.cchTextMax);
    }
    return 0;
  }
  return DefaultMessage(WM_NOTIFY, WPARAM(header.idFrom), LPARAM(&header));
}

LRESULT TForceUninstall_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && list_ != nullptr && header->hwndFrom == list_)
        return OnListNotify(*header);
      break;
    }
    case WM_COMMAND: {
      const HWND control = reinterpret_cast<HWND>(lParam);
      if (RaiseButtonCommand(wParam, lParam, L"Button_Cancel")) return 0;
      if (control == nullptr) return 0;  // Enter (IDOK) starts nothing
      if (control == pathEdit_ && HIWORD(wParam) == EN_SETFOCUS) {
        RaiseFromControl(TEvent::Enter, control);
        return 0;
      }
      break;
    }
    case WM_DROPFILES:
      OnDropFiles(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_SHOWWINDOW:
      // Shown by ShowWindow (lParam 0), not uncovered with its owner.
      if (wParam && lParam == 0) FormShow();
      break;
    case WM_ACTIVATE:
      // As a dialog does: the focus goes back to the control that had it, or to Browse.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus != nullptr && IsChild(Handle(), focus)) lastFocus_ = focus;
        return 0;
      }
      SetFocus(lastFocus_ && IsChild(Handle(), lastFocus_) && IsWindowEnabled(lastFocus_) &&
                       IsWindowVisible(lastFocus_)
                   ? lastFocus_
                   : browse_);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        RaiseFromControl(TEvent::Click, cancel_);
        return 0;
      }
      break;
    case WM_CLOSE:
      RaiseFromControl(TEvent::Click, cancel_);
      return 0;
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

}  // namespace tavik
