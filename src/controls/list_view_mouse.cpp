// TkvListView: the mouse over the owner-drawn rows (hover, cell clicks, row check boxes, group
// toggles) and the in-place editor of editable cells. A press on a group toggle, a row's check
// box or a button cell holds the mouse (capture) until the release, so a release outside the
// list still ends it; losing the capture ends it without a click.
#include <algorithm>

#include "controls/list_view.h"
#include "controls/window_base.h"

namespace tavik {

namespace {

bool Inside(const ListRect& rect, int x, int y) { return rect.Contains(x, y); }

}  // namespace

// Gives 0 without a window.
int TkvListView::TopRow() const {
  return Handle() != nullptr ? ListView_GetTopIndex(Handle()) : 0;
}

// Gives -1 for an invalid frame, for points above the rows (in the header band) and for points
// past the last display row; x is not used.
int TkvListView::DisplayAtPoint(const RowFrame& frame, int /*x*/, int y) const {
  if (!frame.valid || y < frame.headerHeight) return -1;
  const int display = frame.DisplayAt(y);
  return display >= 0 && display < display_.Count() ? display : -1;
}

// Only rows that aren't group headers have a check box. Its place is worked out from the row
// spanning RowsWidth.
bool TkvListView::OnRowCheckBox(const RowFrame& frame, int x, int y) const {
  if (!CheckBoxes()) return false;
  const int display = DisplayAtPoint(frame, x, y);
  if (display < 0 || display_.IsHeader(display)) return false;
  return Inside(RowCheckBoxRect(FromRect(frame.RowRect(display, RowsWidth()))), x, y);
}

// Gives the first column whose [left, right) range holds x. Column 0's left edge is where its text
// begins, so a point over the row's check box or icon hits no column.
TkvListView::CellHit TkvListView::HitCell(const RowFrame& frame, int x, int y) const {
  CellHit hit;
  const int display = DisplayAtPoint(frame, x, y);
  if (display < 0) return hit;
  const auto& layout = Layout();
  for (int column = 0; column < static_cast<int>(layout.size()); ++column) {
    const RECT cell = CellRect(frame, display, column);
    if (x >= cell.left && x < cell.right) {
      hit.display = display;
      hit.column = column;
      hit.cell = cell;
      return hit;
    }
  }
  return hit;
}

// The row is widened to at least the client's right edge, and the toggle takes the size of the
// GroupDown picture.
ListRect TkvListView::ToggleRectOf(const RowFrame& frame, int display) const {
  if (!frame.valid) return {};
  RECT client = {};
  GetClientRect(Handle(), &client);
  // The group row is painted to the list's right edge, its toggle near that end.
  const RECT row = frame.RowRect(display, RowsWidth());
  const ListRect bounds = {row.left, row.top, std::max<int>(row.right, client.right), row.bottom};
  const DibSection& picture = Picture(ListPicture::GroupDown);
  return GroupToggleRect(bounds, picture.Width(), picture.Height());
}

// Repaints both the row that loses the hover and the row that gains it.
void TkvListView::SetHoverRow(int display) {
  if (display == hoverRow_) return;
  const int old = hoverRow_;
  hoverRow_ = display;
  if (old >= 0) InvalidateDisplayRow(old);
  if (display >= 0) InvalidateDisplayRow(display);
}

// Uses the column's own font when columns_ covers that column, otherwise the list's font; gives 0
// when no DC can be had.
int TkvListView::LinkTextHeight(int column) {
  const WindowDc dc(Handle());
  if (!dc) return 0;
  const TListFont& font =
      column < static_cast<int>(columns_.size()) ? columns_[column].font : font_;
  SelectGuard selected(dc.get(), fonts_.Get(font));
  return LineHeight(dc.get());
}

// Handles, in order, the hover row, the group toggle's look, and then the cell under the pointer.
// Icon labels, links and star captions show the hand cursor. Link and button hover are kept per
// cell, and only rows whose state changed are repainted.
void TkvListView::OnMouseMove(int x, int y, bool leftDown) {
  if (!openOwnerDraw_ || !ReportView()) return;
  if (!listTracking_) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, Handle(), 0};
    listTracking_ = TrackMouseEvent(&track) != FALSE;
  }
  const RowFrame frame = Frame();
  const int display = DisplayAtPoint(frame, x, y);
  SetHoverRow(display);

  // The group toggle: hover look, or pressed while the button is held on it.
  GroupToggleState toggle = GroupToggleState::Normal;
  const bool header = display_.IsHeader(display);
  const bool onToggle = header && Inside(ToggleRectOf(frame, display), x, y);
  // The toggle looks pressed only while the left button is down and the press began on this row's
  // toggle; otherwise it shows hover.
  if (onToggle)
    toggle = leftDown && pressed_ == PressedPart::Toggle && pressedRow_ == display
                 ? GroupToggleState::Pressed
                 : GroupToggleState::Hover;
  const int toggleRow = onToggle ? display : -1;
  if (toggleRow != toggleRow_ || toggle != toggleState_) {
    if (toggleRow_ >= 0) InvalidateDisplayRow(toggleRow_);
    toggleRow_ = toggleRow;
    toggleState_ = toggle;
    if (toggleRow_ >= 0) InvalidateDisplayRow(toggleRow_);
  }

  bool hand = false;
  int linkRow = -1, linkColumn = -1, buttonRow = -1, buttonColumn = -1;
  // Header rows have no cells.
  const CellHit hit = header ? CellHit() : HitCell(frame, x, y);
  if (hit.display >= 0) {
    const ListRect cell = FromRect(hit.cell);
    const int width = ColumnWidth(hit.column);
    switch (KindOf(hit.column)) {
      case CellKind::IconLabel:
        hand = Inside(IconLabelHitRect(cell, width), x, y);
        break;
      case CellKind::Link:
        if (Inside(LinkHitRect(cell, textOffset_, LinkTextHeight(hit.column), width), x, y)) {
          hand = true;
          linkRow = hit.display;
          linkColumn = hit.column;
        }
        break;
      case CellKind::Stars:
        hand = Inside(StarCaptionHitRect(cell, width), x, y);
        break;
      case CellKind::Button: {
        // The button's hit size comes from the hover picture, or from the normal picture when
        // there is no hover picture.
        const DibSection& hover = Picture(ListPicture::ButtonHover)
                                      ? Picture(ListPicture::ButtonHover)
                                      : Picture(ListPicture::ButtonNormal);
        if (Inside(ButtonRect(cell, textOffset_, hover.Width(), hover.Height()), x, y)) {
          buttonRow = hit.display;
          buttonColumn = hit.column;
        }
        break;
      }
      default:
        break;
    }
  }
  if (linkRow != linkHoverRow_ || linkColumn != linkHoverColumn_) {
    if (linkHoverRow_ >= 0) InvalidateDisplayRow(linkHoverRow_);
    linkHoverRow_ = linkRow;
    linkHoverColumn_ = linkColumn;
    if (linkRow >= 0) InvalidateDisplayRow(linkRow);
  }
  // The button counts as held only for a button press with the left button still down and the
  // pointer over the pressed cell. Pressing at row 3, column 2 and dragging away keeps buttonRow_
  // at 3 but clears buttonPressed_; coming back sets it again.
  const bool buttonHeld = pressed_ == PressedPart::Button && leftDown && buttonRow == buttonRow_ &&
                          buttonColumn == buttonColumn_;
  if (buttonRow != buttonRow_ || buttonColumn != buttonColumn_ || buttonPressed_ != buttonHeld) {
    if (buttonRow_ >= 0) InvalidateDisplayRow(buttonRow_);
    // A held button keeps its cell while the mouse is away; it is pressed only over it.
    if (pressed_ != PressedPart::Button) {
      buttonRow_ = buttonRow;
      buttonColumn_ = buttonColumn;
    }
    buttonPressed_ = buttonHeld;
    if (buttonRow_ >= 0) InvalidateDisplayRow(buttonRow_);
  }
  // The cursor is set again on every move.
  handCursor_ = hand;
  SetCursor(LoadCursorW(nullptr, hand ? IDC_HAND : IDC_ARROW));
}

void TkvListView::OnMouseLeave() {
  // Cleared so the next move requests leave tracking again.
  listTracking_ = false;
  if (!openOwnerDraw_) return;
  SetHoverRow(-1);
  if (pressed_ != PressedPart::None) return;  // the press holds the mouse: its state stays
  for (int display : {toggleRow_, linkHoverRow_, buttonRow_})
    if (display >= 0) InvalidateDisplayRow(display);
  toggleRow_ = linkHoverRow_ = linkHoverColumn_ = buttonRow_ = buttonColumn_ = -1;
  toggleState_ = GroupToggleState::Normal;
  buttonPressed_ = false;
  if (handCursor_) SetCursor(LoadCursorW(nullptr, IDC_ARROW));
  handCursor_ = false;
}

// Returns true for presses handled here: a group toggle or a row check box, both of which take the
// capture. A header row pressed outside its toggle gives false. A button press counts only on the
// cell that hover tracking already marked; it returns false so the list still handles the press.
bool TkvListView::OnLeftDown(int x, int y) {
  if (!openOwnerDraw_ || !ReportView()) return false;
  const RowFrame frame = Frame();
  const int display = DisplayAtPoint(frame, x, y);
  if (display < 0) return false;
  if (display_.IsHeader(display)) {
    if (!Inside(ToggleRectOf(frame, display), x, y)) return false;
    pressed_ = PressedPart::Toggle;
    pressedRow_ = display;
    toggleRow_ = display;
    toggleState_ = GroupToggleState::Pressed;
    SetCapture(Handle());
    InvalidateDisplayRow(display);
    return true;  // the toggle is no selection of the header row
  }
  // The release toggles the box; the list must not toggle it on the press as well.
  if (OnRowCheckBox(frame, x, y)) {
    pressed_ = PressedPart::RowCheckBox;
    pressedRow_ = display;
    SetCapture(Handle());
    return true;
  }
  const CellHit hit = HitCell(frame, x, y);
  if (hit.display >= 0 && KindOf(hit.column) == CellKind::Button && hit.display == buttonRow_ &&
      hit.column == buttonColumn_) {
    pressed_ = PressedPart::Button;
    pressedRow_ = display;
    buttonPressed_ = true;
    InvalidateDisplayRow(display);
    // The list selects the row and follows the press itself; the release comes back here.
  }
  return false;
}

bool TkvListView::OnLeftUp(int x, int y) {
  // All press state is cleared before anything is raised. Capture is released only when a pressed
  // part held it.
  const bool wasDown = leftDown_;
  leftDown_ = false;
  const PressedPart part = pressed_;
  const int pressedRow = pressedRow_;
  pressed_ = PressedPart::None;
  pressedRow_ = -1;
  if (GetCapture() == Handle() && part != PressedPart::None) ReleaseCapture();
  // When the press did not start here, or owner drawing is off, the result only reports whether a
  // part had been pressed.
  if (!wasDown || !openOwnerDraw_ || !ReportView()) return part != PressedPart::None;
  const RowFrame frame = Frame();
  const int display = DisplayAtPoint(frame, x, y);
  switch (part) {
    case PressedPart::Toggle:
      // The group toggles only when the release is on the toggle of the row that was pressed, and
      // that toggle then shows hover.
      toggleState_ = display == pressedRow && Inside(ToggleRectOf(frame, display), x, y)
                         ? GroupToggleState::Hover
                         : GroupToggleState::Normal;
      if (pressedRow >= 0) InvalidateDisplayRow(pressedRow);
      if (toggleState_ == GroupToggleState::Hover) ToggleGroup(display);
      return true;
    case PressedPart::RowCheckBox: {
      // The check box toggles only when the release is on the box of the pressed row.
      if (display == pressedRow && OnRowCheckBox(frame, x, y))
        ToggleCheck(display_.RowAt(display));
      return true;
    }
    case PressedPart::Button:
      // The pressed look is cleared, then the release goes on like a plain one and can fire a cell
      // click.
      buttonPressed_ = false;
      if (pressedRow >= 0) InvalidateDisplayRow(pressedRow);
      break;
    case PressedPart::None:
      break;
  }
  if (display < 0 || display_.IsHeader(display)) return false;
  const CellHit hit = HitCell(frame, x, y);
  if (hit.display >= 0) FireCellClick(frame, hit, x, y);
  return false;
}

// Ends a held press without a click and resets the pressed looks of the toggle and the button.
void TkvListView::OnCaptureLost() {
  if (pressed_ == PressedPart::None) return;
  const int pressedRow = pressedRow_;
  pressed_ = PressedPart::None;
  pressedRow_ = -1;
  leftDown_ = false;
  toggleState_ = GroupToggleState::Normal;
  buttonPressed_ = false;
  if (pressedRow >= 0) InvalidateDisplayRow(pressedRow);
}

// Checks every column of the row, not only the hit one, and raises the event for the first cell
// whose clickable part holds the point. `row` is the source row from RowAt. A button click also
// records its cell as the button cell. Returns true when an event was raised.
bool TkvListView::FireCellClick(const RowFrame& frame, const CellHit& hit, int x, int y) {
  const int display = hit.display;
  const int row = display_.RowAt(display);
  const auto& layout = Layout();
  TControlEvent event;
  event.row = row;
  for (int column = 0; column < static_cast<int>(layout.size()); ++column) {
    const ListRect cell = FromRect(CellRect(frame, display, column));
    const int width = ColumnWidth(column);
    event.column = column;
    switch (KindOf(column)) {
      case CellKind::IconLabel:
        if (Inside(IconLabelHitRect(cell, width), x, y)) {
          event.kind = TEvent::IconLabelClick;
          Raise(event);
          return true;
        }
        break;
      case CellKind::Button: {
        const DibSection& hover = Picture(ListPicture::ButtonHover)
                                      ? Picture(ListPicture::ButtonHover)
                                      : Picture(ListPicture::ButtonNormal);
        if (Inside(ButtonRect(cell, textOffset_, hover.Width(), hover.Height()), x, y)) {
          buttonRow_ = display;
          buttonColumn_ = column;
          InvalidateDisplayRow(display);
          event.kind = TEvent::ButtonClick;
          Raise(event);
          return true;
        }
        break;
      }
      case CellKind::Link:
        if (Inside(LinkHitRect(cell, textOffset_, LinkTextHeight(column), width), x, y)) {
          event.kind = TEvent::LabelClick;
          Raise(event);
          return true;
        }
        break;
      case CellKind::Stars:
        if (Inside(StarCaptionHitRect(cell, width), x, y)) {
          event.kind = TEvent::StarCaptionClick;
          Raise(event);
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
  const RowFrame frame = Frame();
  const int display = DisplayAtPoint(frame, x, y);
  // A double-click on a header row away from its toggle toggles the group; clicks on the toggle
  // itself are handled by the press and the release.
  if (display_.IsHeader(display)) {
    if (!Inside(ToggleRectOf(frame, display), x, y)) ToggleGroup(display);
    return;
  }
  const CellHit hit = HitCell(frame, x, y);
  // Editable cells open the editor. A double-click anywhere else closes an open editor and writes
  // its text.
  if (hit.display >= 0 && KindOf(hit.column) == CellKind::Editable)
    ShowEditor(hit.display, hit.column, hit.cell);
  else
    CloseEditor(true);
}

// --- In-place editor ---------------------------------------------------------------------

void TkvListView::ShowEditor(int display, int column, const RECT& cell) {
  // Needs an editor, a source and a valid row. An editor already open is closed with its text
  // written before it moves.
  const int row = display_.RowAt(display);
  if (editor_ == nullptr || source_ == nullptr || row < 0) return;
  CloseEditor(true);
  const ListRect place = EditorRect(FromRect(cell));
  SetWindowPos(editor_, HWND_TOP, place.left, place.top, place.Width(), place.Height(),
               SWP_NOACTIVATE);
  SetWindowTextW(editor_, std::wstring(source_->Text(row, column)).c_str());
  // The source's row id is kept, so the text is still written to the right row after rows move.
  editorRowId_ = source_->RowId(row);
  editorColumn_ = column;
  editorOpen_ = true;
  ShowWindow(editor_, SW_SHOW);
  SetFocus(editor_);
  SendMessageW(editor_, EM_SETSEL, 0, -1);
}

// closingEditor_ guards against re-entry: moving focus away from the editor sends WM_KILLFOCUS,
// whose handler calls CloseEditor(true), and that call returns at once.
void TkvListView::CloseEditor(bool write) {
  if (editor_ == nullptr || !editorOpen_ || closingEditor_) return;
  closingEditor_ = true;
  editorOpen_ = false;
  // The row the editor was opened on, wherever it is now; gone rows take no text.
  const int row = source_ != nullptr ? source_->RowOfId(editorRowId_) : -1;
  if (write && row >= 0) {
    source_->SetText(row, editorColumn_, WindowText(editor_));
  }
  if (GetFocus() == editor_) SetFocus(Handle());
  ShowWindow(editor_, SW_HIDE);
  // Repaints the row's current display position.
  if (row >= 0) InvalidateDisplayRow(display_.DisplayOf(row));
  editorColumn_ = -1;
  closingEditor_ = false;
}

LRESULT TkvListView::EditorMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      // DLGC_WANTALLKEYS lets Enter and Escape reach the editor inside a dialog.
      return editorSubclass_.CallOriginal(message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN) {
        CloseEditor(true);
        return 0;
      }
      if (wParam == VK_ESCAPE) {
        CloseEditor(false);
        return 0;
      }
      break;
    case WM_CHAR:
      // The character messages of Enter and Escape are dropped, so the edit control never receives
      // them as typed characters.
      if (wParam == L'\r' || wParam == 27) return 0;
      break;
    case WM_KILLFOCUS: {
      // The original procedure runs first; the editor is then closed with its text written.
      const LRESULT result = editorSubclass_.CallOriginal(message, wParam, lParam);
      CloseEditor(true);
      return result;
    }
  }
  return editorSubclass_.CallOriginal(message, wParam, lParam);
}

}  // namespace tavik
