// TkvListView: the mouse over the owner-drawn rows (hover, cell clicks, row check boxes, group
// toggles) and the in-place editor of editable cells.
#include <algorithm>

#include "controls/list_view.h"

namespace tavik {

namespace {

bool Inside(const ListRect& rect, int x, int y) { return rect.Contains(x, y); }

}  // namespace

int TkvListView::TopRow() const {
  return Handle() != nullptr ? ListView_GetTopIndex(Handle()) : 0;
}

int TkvListView::RowAtPoint(int /*x*/, int y) const {
  const int count = RowCount();
  if (count == 0 || y < HeaderHeight()) return -1;
  const int top = std::max(0, TopRow());
  const RowGeometry first = RowAt(top);
  if (!first.valid) return -1;
  const int height = first.bounds.bottom - first.bounds.top;
  if (height <= 0 || y < first.bounds.top) return -1;
  const int row = top + (y - first.bounds.top) / height;
  return row < count ? row : -1;
}

bool TkvListView::OnSystemCheckBox(int x, int y) const {
  if (!HasCheckBoxes()) return false;
  LVHITTESTINFO hit = {};
  hit.pt = {x, y};
  // A hit anywhere on a full-row item carries every "on item" flag; only the state icon alone
  // is the box.
  return ListView_HitTest(Handle(), &hit) >= 0 &&
         (hit.flags & LVHT_ONITEM) == LVHT_ONITEMSTATEICON;
}

bool TkvListView::OnRowCheckBox(int x, int y) const {
  if (!HasCheckBoxes()) return false;
  const int row = RowAtPoint(x, y);
  if (row < 0 || IsGroupHeaderRow(row)) return false;
  return OnSystemCheckBox(x, y) || Inside(RowCheckBoxRect(FromRect(RowAt(row).bounds)), x, y);
}

TkvListView::CellHit TkvListView::HitCell(int x, int y) const {
  CellHit hit;
  const int row = RowAtPoint(x, y);
  if (row < 0) return hit;
  const int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) {
    const RECT cell = CellRect(row, column);
    if (x >= cell.left && x < cell.right) {
      hit.row = row;
      hit.column = column;
      hit.cell = cell;
      return hit;
    }
  }
  return hit;
}

ListRect TkvListView::ToggleRectOf(int row) const {
  const RowGeometry geometry = RowAt(row);
  if (!geometry.valid) return {};
  RECT client = {};
  GetClientRect(Handle(), &client);
  // The group row is painted to the list's right edge, its toggle near that end.
  const ListRect bounds = {geometry.bounds.left, geometry.bounds.top,
                           std::max<int>(geometry.bounds.right, client.right),
                           geometry.bounds.bottom};
  const DibSection& picture = Picture(ListPicture::GroupDown);
  return GroupToggleRect(bounds, picture.Width(), picture.Height());
}

void TkvListView::SetHoverRow(int row) {
  if (row == hoverRow_) return;
  const int old = hoverRow_;
  hoverRow_ = row;
  if (old >= 0) InvalidateRow(old);
  if (row >= 0) InvalidateRow(row);
}

void TkvListView::OnMouseMove(int x, int y, bool leftDown) {
  if (!openOwnerDraw_ || !ReportView()) return;
  if (!listTracking_) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, Handle(), 0};
    listTracking_ = TrackMouseEvent(&track) != FALSE;
  }
  const int row = RowAtPoint(x, y);
  SetHoverRow(row);

  // The group toggle: hover look, or pressed while the button is held on it.
  GroupToggleState toggle = GroupToggleState::Normal;
  const bool onToggle = row >= 0 && IsGroupHeaderRow(row) && Inside(ToggleRectOf(row), x, y);
  if (onToggle)
    toggle = leftDown && toggleRow_ == row && toggleState_ == GroupToggleState::Pressed
                 ? GroupToggleState::Pressed
                 : GroupToggleState::Hover;
  const int toggleRow = onToggle ? row : -1;
  if (toggleRow != toggleRow_ || toggle != toggleState_) {
    if (toggleRow_ >= 0) InvalidateRow(toggleRow_);
    toggleRow_ = toggleRow;
    toggleState_ = toggle;
    if (toggleRow_ >= 0) InvalidateRow(toggleRow_);
  }

  bool hand = false;
  int linkRow = -1, linkColumn = -1, buttonRow = -1, buttonColumn = -1;
  const CellHit hit = onToggle || (row >= 0 && IsGroupHeaderRow(row)) ? CellHit() : HitCell(x, y);
  if (hit.row >= 0) {
    const ListRect cell = FromRect(hit.cell);
    const int width = ColumnWidth(hit.column);
    switch (KindOf(hit.column)) {
      case CellKind::IconLabel:
        hand = Inside(IconLabelHitRect(cell, width), x, y);
        break;
      case CellKind::Link: {
        const HDC dc = GetDC(Handle());
        int textHeight = 0;
        {
          SelectedObject font(dc, fonts_.Get(columns_[hit.column].font));
          textHeight = LineHeight(dc);
        }
        ReleaseDC(Handle(), dc);
        if (Inside(LinkHitRect(cell, textOffset_, textHeight, width), x, y)) {
          hand = true;
          linkRow = hit.row;
          linkColumn = hit.column;
        }
        break;
      }
      case CellKind::Stars:
        hand = Inside(StarCaptionHitRect(cell, width), x, y);
        break;
      case CellKind::Button: {
        const DibSection& hover = Picture(ListPicture::ButtonHover)
                                      ? Picture(ListPicture::ButtonHover)
                                      : Picture(ListPicture::ButtonNormal);
        if (Inside(ButtonRect(cell, textOffset_, hover.Width(), hover.Height()), x, y)) {
          buttonRow = hit.row;
          buttonColumn = hit.column;
        }
        break;
      }
      default:
        break;
    }
  }
  if (linkRow != linkHoverRow_ || linkColumn != linkHoverColumn_) {
    if (linkHoverRow_ >= 0) InvalidateRow(linkHoverRow_);
    linkHoverRow_ = linkRow;
    linkHoverColumn_ = linkColumn;
    if (linkRow >= 0) InvalidateRow(linkRow);
  }
  const bool buttonHeld = buttonPressed_ && leftDown && buttonRow == buttonRow_ &&
                          buttonColumn == buttonColumn_;
  if (buttonRow != buttonRow_ || buttonColumn != buttonColumn_ || buttonPressed_ != buttonHeld) {
    if (buttonRow_ >= 0) InvalidateRow(buttonRow_);
    buttonRow_ = buttonRow;
    buttonColumn_ = buttonColumn;
    buttonPressed_ = buttonHeld;
    if (buttonRow >= 0) InvalidateRow(buttonRow);
  }
  handCursor_ = hand;
  SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void TkvListView::OnMouseLeave() {
  listTracking_ = false;
  if (!openOwnerDraw_) return;
  SetHoverRow(-1);
  for (int row : {toggleRow_, linkHoverRow_, buttonRow_})
    if (row >= 0) InvalidateRow(row);
  toggleRow_ = linkHoverRow_ = linkHoverColumn_ = buttonRow_ = buttonColumn_ = -1;
  toggleState_ = GroupToggleState::Normal;
  buttonPressed_ = false;
  if (handCursor_) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  handCursor_ = false;
}

bool TkvListView::OnLeftDown(int x, int y) {
  if (!openOwnerDraw_ || !ReportView()) return false;
  const int row = RowAtPoint(x, y);
  if (row < 0) return false;
  if (IsGroupHeaderRow(row)) {
    if (!Inside(ToggleRectOf(row), x, y)) return false;
    toggleRow_ = row;
    toggleState_ = GroupToggleState::Pressed;
    InvalidateRow(row);
    return true;  // the toggle is no selection of the header row
  }
  // The release toggles the box; the list must not toggle it on the press as well.
  if (OnRowCheckBox(x, y)) return true;
  const CellHit hit = HitCell(x, y);
  if (hit.row >= 0 && KindOf(hit.column) == CellKind::Button && hit.row == buttonRow_ &&
      hit.column == buttonColumn_) {
    buttonPressed_ = true;
    InvalidateRow(row);
  }
  return false;
}

void TkvListView::OnLeftUp(int x, int y) {
  if (!leftDown_) return;
  leftDown_ = false;
  if (!openOwnerDraw_ || !ReportView()) return;
  const int row = RowAtPoint(x, y);
  if (toggleState_ == GroupToggleState::Pressed) {
    const int pressed = toggleRow_;
    toggleState_ = GroupToggleState::Hover;
    if (pressed >= 0) InvalidateRow(pressed);
    if (row == pressed && IsGroupHeaderRow(row) && Inside(ToggleRectOf(row), x, y))
      ToggleGroup(row);
    return;
  }
  if (row < 0 || IsGroupHeaderRow(row)) return;
  if (HasCheckBoxes() && Inside(RowCheckBoxRect(FromRect(RowAt(row).bounds)), x, y)) {
    ListView_SetCheckState(Handle(), row, ListView_GetCheckState(Handle(), row) == FALSE);
    InvalidateRow(row);
    return;
  }
  const CellHit hit = HitCell(x, y);
  if (hit.row >= 0) FireCellClick(hit, x, y);
}

bool TkvListView::FireCellClick(const CellHit& hit, int x, int y) {
  const int row = hit.row;
  const int columns = ColumnCount();
  for (int column = 0; column < columns; ++column) {
    const ListRect cell = FromRect(CellRect(row, column));
    const int width = ColumnWidth(column);
    switch (KindOf(column)) {
      case CellKind::IconLabel:
        if (Inside(IconLabelHitRect(cell, width), x, y)) {
          if (OnIconLabelClick) OnIconLabelClick(row);
          return true;
        }
        break;
      case CellKind::Button: {
        const DibSection& hover = Picture(ListPicture::ButtonHover)
                                      ? Picture(ListPicture::ButtonHover)
                                      : Picture(ListPicture::ButtonNormal);
        if (Inside(ButtonRect(cell, textOffset_, hover.Width(), hover.Height()), x, y)) {
          buttonRow_ = row;
          buttonColumn_ = column;
          buttonPressed_ = true;
          InvalidateRow(row);
          if (OnButtonClick) OnButtonClick(row);
          return true;
        }
        break;
      }
      case CellKind::Link: {
        const HDC dc = GetDC(Handle());
        int textHeight = 0;
        {
          SelectedObject font(dc, fonts_.Get(columns_[column].font));
          textHeight = LineHeight(dc);
        }
        ReleaseDC(Handle(), dc);
        if (Inside(LinkHitRect(cell, textOffset_, textHeight, width), x, y)) {
          if (OnLabelClick) OnLabelClick(row);
          return true;
        }
        break;
      }
      case CellKind::Stars:
        if (Inside(StarCaptionHitRect(cell, width), x, y)) {
          if (OnStarCaptionClick) OnStarCaptionClick(row);
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

void TkvListView::OnDoubleClick(int x, int y) {
  if (!openOwnerDraw_ || !ReportView()) return;
  const int row = RowAtPoint(x, y);
  if (row >= 0 && IsGroupHeaderRow(row)) {
    if (!Inside(ToggleRectOf(row), x, y)) ToggleGroup(row);
    return;
  }
  const CellHit hit = HitCell(x, y);
  if (hit.row >= 0 && KindOf(hit.column) == CellKind::Editable)
    ShowEditor(hit.row, hit.column, hit.cell);
  else
    CloseEditor(true);
}

// --- In-place editor ---------------------------------------------------------------------

void TkvListView::ShowEditor(int row, int column, const RECT& cell) {
  if (editor_ == nullptr) return;
  CloseEditor(true);
  const ListRect place = EditorRect(FromRect(cell));
  SetWindowPos(editor_, HWND_TOP, place.left, place.top, place.Width(), place.Height(),
               SWP_NOACTIVATE);
  SetWindowTextW(editor_, ItemText(row, column).c_str());
  editorRow_ = row;
  editorColumn_ = column;
  ShowWindow(editor_, SW_SHOW);
  SetFocus(editor_);
  SendMessageW(editor_, EM_SETSEL, 0, -1);
}

void TkvListView::CloseEditor(bool write) {
  if (editor_ == nullptr || editorRow_ < 0 || closingEditor_) return;
  closingEditor_ = true;
  const int row = editorRow_, column = editorColumn_;
  editorRow_ = editorColumn_ = -1;
  if (write && row < RowCount()) {
    const int length = GetWindowTextLengthW(editor_);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(editor_, text.data(), length + 1)));
    ListView_SetItemText(Handle(), row, column, text.data());
  }
  if (GetFocus() == editor_) SetFocus(Handle());
  ShowWindow(editor_, SW_HIDE);
  InvalidateRow(row);
  closingEditor_ = false;
}

LRESULT TkvListView::EditorMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return editorSubclass_.CallOriginal(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        CloseEditor(true);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wParam == L'\r') return 0;
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = editorSubclass_.CallOriginal(message, wParam, lParam);
      CloseEditor(true);
      return result;
    }
  }
  return editorSubclass_.CallOriginal(message, wParam, lParam);
}

}  // namespace tavik
