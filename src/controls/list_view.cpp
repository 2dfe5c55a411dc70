// TkvListView: creation, the list's message switch, columns and properties.
#include "controls/list_view.h"

#include <windowsx.h>

#include <algorithm>

#include "controls/window_base.h"

namespace tavik {

// labelHoverColor_ copies font_.color, which works only because font_ is declared before
// labelHoverColor_ in the class; reordering those members would copy an unconstructed font. The
// gradient runs from light grey to the system's button-face colour.
TkvListView::TkvListView()
    : gradientStart_(RGB(192, 192, 192)),
      gradientStop_(GetSysColor(COLOR_BTNFACE)),
      labelHoverColor_(font_.color) {}

// The listener is cleared only when this list is still the source's listener, so a source that has
// moved on to another list keeps it. Check boxes are switched off while the window still exists to
// free their state image list. This is needed because the subclass is detached before
// DestroyWindow, so the WM_DESTROY branch of ListMessage no longer runs.
TkvListView::~TkvListView() {
  if (source_ != nullptr && source_->Listener() == this) source_->SetListener(nullptr);
  const HWND list = Handle();
  if (list != nullptr && IsWindow(list)) SetCheckBoxes(false);
  editorSubclass_.Detach();
  header_.Detach();
  list_.Detach();
  if (list != nullptr) DestroyWindow(list);
}

// Creating a second time is refused. LVS_OWNERDATA is always added, so the list asks for every
// text through LVN_GETDISPINFO. WS_CLIPCHILDREN keeps the list's painting off the bars and editor
// that are its children.
bool TkvListView::Create(HWND parent, int x, int y, int width, int height, UINT id, DWORD style,
                         DWORD exStyle) {
  if (Handle() != nullptr) return false;
  INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  HWND list = CreateWindowExW(exStyle, WC_LISTVIEWW, L"",
                              style | WS_CHILD | WS_CLIPCHILDREN | LVS_SHAREIMAGELISTS |
                                  LVS_OWNERDATA,
                              x, y,
                              width, height, parent,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance,
                              nullptr);
  if (list == nullptr) return false;
  // If the subclass cannot be attached, the new window is destroyed so that no list is left
  // without the control's handling.
  if (!list_.Attach(list, [this](UINT m, WPARAM w, LPARAM l) { return ListMessage(m, w, l); })) {
    DestroyWindow(list);
    return false;
  }
  // The parent hands the list's notifications back as kReflectedNotify, which is how
  // LVN_GETDISPINFO and LVN_ODFINDITEM reach OnReflectedNotify.
  TWindowBase::SetReflectNotify(list, true);
  const HWND header = ListView_GetHeader(list);
  if (header != nullptr)
    header_.Attach(header, [this](UINT m, WPARAM w, LPARAM l) { return HeaderMessage(m, w, l); });
  // The header font starts as a copy of the control font. The two can then differ, and SetFont
  // keeps them separate.
  headerFont_ = font_;
  SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(font_)), FALSE);
  if (header != nullptr)
    SendMessageW(header, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(headerFont_)), FALSE);

  // The custom bars lie over the list's right and bottom edges, hidden until they are needed.
  if (!verticalBar_.Create(list, 0, 0, kListBarThickness, 100, 0, WS_CHILD) ||
      !horizontalBar_.Create(list, 0, 0, 100, kListBarThickness, 0, WS_CHILD))
    return false;
  editor_ = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 10,
                            kEditorHeight, list, nullptr, instance, nullptr);
  if (editor_ != nullptr) {
    SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(font_)), FALSE);
    editorSubclass_.Attach(editor_,
                           [this](UINT m, WPARAM w, LPARAM l) { return EditorMessage(m, w, l); });
  }
  // Row height and bar layout both need the window, so they are only applied once it exists.
  ApplyRowHeight();
  UpdateScrollBars();
  return true;
}

// This is the list's subclass procedure. Cases that break fall through to the list's original
// procedure at the end, and cases that return hide the message from it. painting is decided once
// per message: rows are painted here only in owner-drawn report view.
LRESULT TkvListView::ListMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND list = Handle();
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  const bool painting = openOwnerDraw_ && ReportView();
  switch (message) {
    case WM_PAINT:
      if (painting) {
        PAINTSTRUCT ps = {};
        const HDC dc = BeginPaint(list, &ps);
        // EndPaint runs even when BeginPaint gave no DC, so the paint is always ended.
        if (dc != nullptr) PaintRows(dc, ps.rcPaint);
        EndPaint(list, &ps);
        return 0;
      }
      break;
    case WM_PRINTCLIENT:
      if (painting) {
        RECT client = {};
        GetClientRect(list, &client);
        // A print request gets the whole client area drawn into the caller's DC.
        PaintRows(reinterpret_cast<HDC>(wParam), client);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (painting) return TRUE;  // the rows and the white below them cover everything
      break;
    case WM_NCPAINT: {
      // The original draws the non-client area first; the border in FrameColor is then drawn over
      // it.
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      DrawBorder();
      return result;
    }
    case WM_NCCALCSIZE:
      // The system bars are removed before the list computes its client area, so the area is laid
      // out without them.
      StripSystemBars();
      break;
    case WM_SIZE: {
      // The original runs first so the list's new size is in place before the custom bars are laid
      // out against it.
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      UpdateScrollBars();
      return result;
    }
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const HWND from = reinterpret_cast<HWND>(lParam);
      // Only messages from the two custom bars go to OnBarScroll. A scroll from any other source
      // closes the editor without writing its text back, and the list still scrolls.
      if (from != nullptr && (from == verticalBar_.Handle() || from == horizontalBar_.Handle())) {
        OnBarScroll(from == verticalBar_.Handle(), LOWORD(wParam), HIWORD(wParam));
        return 0;
      }
      CloseEditor(false);
      break;
    }
    case WM_MOUSEWHEEL:
      // Every wheel message is handled by OnWheel and never reaches the list.
      OnWheel(wParam, lParam);
      return 0;
    case WM_GETDLGCODE: {
      // Enter on a selected row is the list's own (below), not the dialog keys' default button.
      const LRESULT code = list_.CallOriginal(message, wParam, lParam);
      const MSG* asked = reinterpret_cast<const MSG*>(lParam);
      if (asked != nullptr && asked->message == WM_KEYDOWN && asked->wParam == VK_RETURN &&
          SelectedRow() >= 0)
        return code | DLGC_WANTMESSAGE;
      return code;
    }
    case WM_KEYDOWN: {
      // Enter on a selected row does what a double click on it does.
      if (wParam == VK_RETURN) {
        const int row = SelectedRow();
        if (row >= 0) {
          TControlEvent event;
          event.kind = TEvent::DblClick;
          event.row = row;
          event.x = event.y = -1;  // from the keyboard
          Raise(event);
        }
        return 0;
      }
      // Space checks or unchecks the focused row; the check state is the row source's.
      if (wParam == VK_SPACE && CheckBoxes()) {
        // The focused display row is mapped to its source row. ToggleCheck ignores a negative row,
        // so with no focused row nothing happens.
        ToggleCheck(display_.RowAt(ListView_GetNextItem(list, -1, LVNI_FOCUSED)));
        return 0;
      }
      // The list handles other keys first, then AfterKey reacts to the position the key left
      // behind.
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      AfterKey(wParam);
      return result;
    }
    case WM_CHAR:
      if (wParam == L' ' && CheckBoxes()) return 0;  // no search for a blank: it checked a row
      if (wParam == L'\r') return 0;                  // Enter acted on its key press
      break;
    case kFollowScrollMessage:
      // This is posted rather than sent, so the bar follows after the list has finished scrolling
      // for the key.
      FollowListWithBars();
      return 0;
    case WM_MOUSEMOVE:
      // The mouse is tracked here, and the message still goes on to the list through the break.
      OnMouseMove(x, y, (wParam & MK_LBUTTON) != 0);
      break;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      break;
    case WM_LBUTTONDOWN: {
      // The press is recorded before OnLeftDown, so leftDown_ stays true until some release clears
      // it. The check below tests whether it is still true.
      leftDown_ = true;
      if (OnLeftDown(x, y)) return 0;
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      // Some list views follow the press in a loop of their own that takes the release out of
      // the queue; when the button is up again and no release came, the click ends here.
      if (leftDown_ && GetCapture() != list && GetKeyState(VK_LBUTTON) >= 0) OnLeftUp(x, y);
      return result;
    }
    case WM_LBUTTONUP:
      if (OnLeftUp(x, y)) return 0;
      break;
    case WM_CAPTURECHANGED:
      // Only a capture taken by another window ends a press; the list capturing the mouse itself
      // does not.
      if (reinterpret_cast<HWND>(lParam) != list) OnCaptureLost();
      break;
    case WM_CONTEXTMENU: {
      TControlEvent event;
      event.kind = TEvent::ContextPopup;
      event.x = x;
      event.y = y;
      POINT point = {x, y};
      if (x == -1 && y == -1) {  // from the keyboard: at the selected row
        event.row = SelectedRow();
      } else {
        // A mouse-made menu request carries screen coordinates, which are turned into client
        // coordinates before the row under them is found.
        ScreenToClient(list, &point);
        const RowFrame frame = Frame();
        event.row = display_.RowAt(DisplayAtPoint(frame, point.x, point.y));
      }
      Raise(event);
      return 0;
    }
    case TWindowBase::kReflectedNotify:
      return OnReflectedNotify(*reinterpret_cast<const NMHDR*>(lParam));
    case WM_LBUTTONDBLCLK: {
      // On a row's check box the second click of a double click is one more click of the box;
      // the list must not toggle it a third time.
      if (painting && OnRowCheckBox(Frame(), x, y)) {
        // The second click is recorded as a press of the row's check box, with the mouse captured.
        // OnLeftUp then finishes it exactly as it finishes a press that began with WM_LBUTTONDOWN.
        leftDown_ = true;
        pressed_ = PressedPart::RowCheckBox;
        pressedRow_ = DisplayAtPoint(Frame(), x, y);
        SetCapture(list);
        return 0;
      }
      // The list first (it takes the focus), then the editor may take it.
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      OnDoubleClick(x, y);
      return result;
    }
    case WM_SETCURSOR:
      // The hand cursor is used only over the client area, so the border and header keep their own
      // cursors.
      if (handCursor_ && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_NOTIFY: {
      const auto* notify = reinterpret_cast<const NMHDR*>(lParam);
      // The original handles the notification first. Both the Unicode and ANSI codes are checked
      // because the header may send either. A resized or changed header column moves every cell,
      // so the layout, the bars and the whole list are redone.
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      if (notify != nullptr && notify->hwndFrom == HeaderHandle() &&
          (notify->code == HDN_ITEMCHANGEDW || notify->code == HDN_ITEMCHANGEDA ||
           notify->code == HDN_ENDTRACKW || notify->code == HDN_ENDTRACKA)) {
        InvalidateLayout();
        UpdateScrollBars();
        Invalidate();
      }
      return result;
    }
    // The columns, the icons and the check boxes decide where the cells lie.
    case LVM_INSERTCOLUMNW:
    case LVM_INSERTCOLUMNA:
    case LVM_DELETECOLUMN:
    case LVM_SETCOLUMNW:
    case LVM_SETCOLUMNA:
    case LVM_SETCOLUMNWIDTH:
    case LVM_SETCOLUMNORDERARRAY:
    case LVM_SETEXTENDEDLISTVIEWSTYLE:
    case LVM_SETIMAGELIST:
    case WM_SETFONT: {
      // Laid out again after the change: the list's own notifications on the way may have laid
      // the columns out while they were half changed.
      const LRESULT result = list_.CallOriginal(message, wParam, lParam);
      InvalidateLayout();
      return result;
    }
    case WM_DESTROY:
      // The editor closes without writing its text back, and the message still reaches the list
      // through the break.
      CloseEditor(false);
      SetCheckBoxes(false);  // frees the state image list the list made for them
      break;
  }
  return list_.CallOriginal(message, wParam, lParam);
}

// The new state is the opposite of the source's current one. RowCheck is raised only when the
// source accepts the change. For example, if Checked(3) is false, SetChecked(3, true) is called,
// and on success RowCheck goes out with row 3 and flag true.
bool TkvListView::ToggleCheck(int row) {
  if (source_ == nullptr || row < 0) return false;
  const bool checked = !source_->Checked(row);
  if (!source_->SetChecked(row, checked)) return false;
  TControlEvent event;
  event.kind = TEvent::RowCheck;
  event.row = row;
  event.flag = checked;
  Raise(event);
  return true;
}

void TkvListView::Raise(TControlEvent& event) const {
  // Before Create, or after the window is gone, events are dropped.
  if (Handle() != nullptr) RaiseEvent(Handle(), event);
}

// --- Columns -----------------------------------------------------------------------------

void TkvListView::InitColumns() {
  // Any existing records are replaced. With 3 columns this makes records 0, 1 and 2, all Text,
  // with fonts copied from the control font as it is now.
  columns_.clear();
  const int count = ColumnCount();
  for (int i = 0; i < count; ++i) {
    TListColumn column;
    column.font = column.hoverFont = font_;
    column.index = i;
    columns_.push_back(column);
  }
}

void TkvListView::SetColumnKind(int column, CellKind kind) {
  // Records are created here only when there are none, so columns added after that get no record
  // until InitColumns is called.
  if (columns_.empty()) InitColumns();
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[column].kind = kind;
  Invalidate();
}

void TkvListView::SetColumnFont(int column, const TListFont& font, const TListFont& hoverFont) {
  // Unlike SetColumnKind, this never creates records; before they exist the call does nothing.
  if (column < 0 || column >= static_cast<int>(columns_.size())) return;
  columns_[column].font = font;
  columns_[column].hoverFont = hoverFont;
  Invalidate();
}

CellKind TkvListView::KindOf(int column) const {
  // A column without a record is drawn as plain text.
  return column >= 0 && column < static_cast<int>(columns_.size()) ? columns_[column].kind
                                                                      : CellKind::Text;
}

void TkvListView::SetFont(const TListFont& font) {
  // The font is stored even before Create, which then applies it.
  font_ = font;
  if (Handle() == nullptr) return;
  // The editor gets the same font handle as the rows.
  const HFONT handle = fonts_.Get(font_);
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
  if (editor_ != nullptr) SendMessageW(editor_, WM_SETFONT, reinterpret_cast<WPARAM>(handle), TRUE);
  // The list gives its header its own font; the header keeps the header font.
  SetHeaderFont(headerFont_);
  // Row height is applied again after the font change, so the image-list height keeps deciding the
  // rows.
  ApplyRowHeight();
}

// --- Rows and geometry ---------------------------------------------------------------

bool TkvListView::ReportView() const {
  return Handle() != nullptr &&
         (GetWindowLongPtrW(Handle(), GWL_STYLE) & LVS_TYPEMASK) == LVS_REPORT;
}

int TkvListView::HeaderHeight() const {
  const HWND header = HeaderHandle();
  // A missing or hidden header counts as height 0.
  if (header == nullptr || !IsWindowVisible(header)) return 0;
  RECT rect = {};
  GetWindowRect(header, &rect);
  return rect.bottom - rect.top;
}

void TkvListView::InvalidateDisplayRow(int display) {
  // A display row outside the map, or one lying wholly behind the header or below the client area,
  // is skipped. Otherwise the row's full client width is invalidated without erasing, since the
  // painted row covers it.
  if (Handle() == nullptr || display < 0 || display >= display_.Count()) return;
  const RowFrame frame = Frame();
  if (!frame.valid) return;
  RECT client = {};
  GetClientRect(Handle(), &client);
  RECT rect = frame.RowRect(display, 0);
  if (rect.bottom <= frame.headerHeight || rect.top >= client.bottom) return;
  rect.left = 0;
  rect.right = client.right;
  InvalidateRect(Handle(), &rect, FALSE);
}

void TkvListView::Invalidate() {
  if (Handle() == nullptr) return;
  // The list is erased and repainted along with its header, which shows the columns too.
  InvalidateRect(Handle(), nullptr, TRUE);
  if (HeaderHandle() != nullptr) InvalidateRect(HeaderHandle(), nullptr, TRUE);
}

bool TkvListView::EditorVisible() const {
  return editor_ != nullptr && IsWindowVisible(editor_) != FALSE;
}

void TkvListView::ApplyRowHeight() {
  if (Handle() == nullptr) return;
  // The list makes its rows as high as its small images and one pixel more. The list holds the
  // old image list until it has the new one; only then does the old one go.
  UniqueImageList images(ImageList_Create(16, std::max(1, itemHeight_ - 1), ILC_COLOR32, 1, 1));
  if (!images) return;
  ListView_SetImageList(Handle(), images.get(), LVSIL_SMALL);
  // The old image list is released only here, after the list already holds the new one.
  rowImages_ = std::move(images);
  // The cached row height is cleared so it is measured again.
  rowHeight_ = 0;
  InvalidateLayout();
  UpdateScrollBars();
  Invalidate();
}

void TkvListView::ApplyView() {
  // This does nothing outside owner-drawn mode, so turning that mode off leaves the view and tips
  // as they are.
  if (Handle() == nullptr || !openOwnerDraw_) return;
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  if ((style & LVS_TYPEMASK) != LVS_REPORT)
    SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_REPORT);
  // Hints would cover the painted cells.
  ListView_SetExtendedListViewStyleEx(Handle(), LVS_EX_INFOTIP | LVS_EX_LABELTIP, 0);
}

// --- Properties --------------------------------------------------------------------------

void TkvListView::SetPicture(ListPicture which, const DibSection& picture) {
  pictures_[static_cast<int>(which)] = CopyPicture(picture, which == ListPicture::Progress);
  Invalidate();
}

void TkvListView::SetCheckAll(bool checkAll) {
  checkAll_ = checkAll;
  // Only the header's check box is repainted, without erasing.
  if (HeaderHandle() != nullptr) InvalidateRect(HeaderHandle(), &headerCheckBox_, FALSE);
}

void TkvListView::SetCheckBoxOnColumnHeader(bool on) {
  checkBoxOnColumnHeader_ = on;
  Invalidate();
}

void TkvListView::SetHeaderFont(const TListFont& font) {
  headerFont_ = font;
  if (HeaderHandle() != nullptr)
    SendMessageW(HeaderHandle(), WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.Get(headerFont_)),
                 TRUE);
  Invalidate();
}

void TkvListView::SetGradientColorStart(COLORREF colour) {
  gradientStart_ = colour;
  Invalidate();
}

void TkvListView::SetGradientColorStop(COLORREF colour) {
  gradientStop_ = colour;
  Invalidate();
}

void TkvListView::SetTextOffset(int offset) {
  textOffset_ = offset;
  Invalidate();
}

void TkvListView::SetFrameColor(COLORREF colour) {
  frameColor_ = colour;
  // The border lives in the non-client area, so the frame has to be redrawn, not just the client.
  if (Handle() != nullptr) RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

void TkvListView::SetHeaderDividingColor(COLORREF colour) {
  headerDividingColor_ = colour;
  Invalidate();
}

void TkvListView::SetShowHorzScroll(bool show) {
  showHorzScroll_ = show;
  UpdateScrollBars();
}

void TkvListView::SetShowVertScroll(bool show) {
  showVertScroll_ = show;
  UpdateScrollBars();
}

void TkvListView::SetShowCustomVertScroll(bool show) {
  showCustomVertScroll_ = show;
  // Turning the custom bar on hides the system bar. Turning it off later does not bring the system
  // bar back; for example, the sequence true then false leaves showVertScroll_ false.
  if (show) showVertScroll_ = false;
  UpdateScrollBars();
}

void TkvListView::SetShowCustomHorzScroll(bool show) {
  showCustomHorzScroll_ = show;
  if (show) showHorzScroll_ = false;
  UpdateScrollBars();
}

void TkvListView::SetStarMaxCount(std::uint16_t count) {
  starMaxCount_ = count;
  Invalidate();
}

void TkvListView::SetStarCaption(const std::wstring& caption) {
  starCaption_ = caption;
  Invalidate();
}

void TkvListView::SetItemHeight(int height) {
  // Heights below 1 become 1; for example, 0 gives rows 1 pixel high.
  itemHeight_ = std::max(1, height);
  ApplyRowHeight();
}

void TkvListView::SetItemGridColor(COLORREF colour) {
  itemGridColor_ = colour;
  Invalidate();
}

void TkvListView::SetIconImgList(HIMAGELIST images) {
  iconImages_ = images;
  Invalidate();
}

void TkvListView::SetSortImage(HIMAGELIST images) {
  sortImages_ = images;
  Invalidate();
}

void TkvListView::SetDefaultSortIndex(int column) {
  defaultSortIndex_ = column;
  // The default index is always stored, but it becomes the sort column only when it is a current
  // column. Before the columns exist, the sort column keeps its old value.
  if (column >= 0 && column < ColumnCount()) {
    sortColumn_ = column;
    Invalidate();
  }
}

void TkvListView::SetLabelHoverColor(COLORREF colour) {
  labelHoverColor_ = colour;
  Invalidate();
}

void TkvListView::SetLabelHoverUnderline(bool underline) {
  labelHoverUnderline_ = underline;
  Invalidate();
}

void TkvListView::SetOpenOwnerDraw(bool on) {
  // ApplyView forces report view when the mode is switched on; switching it off changes no style.
  openOwnerDraw_ = on;
  ApplyView();
  UpdateScrollBars();
  Invalidate();
}

void TkvListView::SetItemLeftOffset(int offset) {
  itemLeftOffset_ = offset;
  Invalidate();
}

}  // namespace tavik
