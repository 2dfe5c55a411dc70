// TkvListView: the custom scroll bars over the list's right and bottom edges, their ranges and
// their coupling with the list's own scrolling, the wheel and the keys.
//
// The bars speak the scroll-bar protocol to the list (their parent): the vertical bar sends
// SB_TOP, SB_BOTTOM and line requests (a long move as one request with the row count in the
// high word) while it moves, and SB_THUMBPOSITION with the row to show on top when the mouse
// lets go of it; the horizontal bar sends SB_THUMBTRACK with the pixel position.
#include <algorithm>

#include "controls/list_view.h"

namespace tavik {

namespace {

int RowHeightOf(HWND list, int fallback) {
  RECT rect = {};
  if (ListView_GetItemCount(list) > 0 && ListView_GetItemRect(list, 0, &rect, LVIR_BOUNDS) &&
      rect.bottom > rect.top)
    return rect.bottom - rect.top;
  return fallback;
}

}  // namespace

void TkvListView::StripSystemBars() {
  const HWND list = Handle();
  if (list == nullptr) return;
  const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
  LONG_PTR stripped = style;
  if (!showVertScroll_) stripped &= ~static_cast<LONG_PTR>(WS_VSCROLL);
  if (!showHorzScroll_) stripped &= ~static_cast<LONG_PTR>(WS_HSCROLL);
  if (stripped != style) SetWindowLongPtrW(list, GWL_STYLE, stripped);
}

void TkvListView::UpdateScrollBars() {
  const HWND list = Handle();
  if (list == nullptr) return;
  const LONG_PTR before = GetWindowLongPtrW(list, GWL_STYLE);
  StripSystemBars();
  if (GetWindowLongPtrW(list, GWL_STYLE) != before)
    SetWindowPos(list, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

  RECT client = {};
  GetClientRect(list, &client);
  const bool report = ReportView();
  const int rows = RowCount();
  const VerticalRange vertical =
      report ? ReportVerticalRange(rows, RowHeightOf(list, itemHeight_), HeaderHeight(),
                                   client.bottom)
             : IconVerticalRange(rows, client.right, client.bottom, iconHorSpace_, iconVerSpace_);
  const bool verticalShown = showCustomVertScroll_ && vertical.needed;
  if (verticalShown) {
    if (verticalBar_.Max() != vertical.max) verticalBar_.SetMax(vertical.max);
    verticalBar_.SetPage(vertical.page, vertical.step);
  }

  int columnsWidth = 0;
  if (report)
    for (int column = 0, count = ColumnCount(); column < count; ++column)
      columnsWidth += ColumnWidth(column);
  const HorizontalRange horizontal =
      HorizontalRangeOf(columnsWidth, client.right, verticalShown ? kListBarThickness : 0);
  const bool horizontalShown = showCustomHorzScroll_ && report && horizontal.needed;
  if (horizontalShown && horizontalBar_.Max() != horizontal.max)
    horizontalBar_.SetMax(horizontal.max);
  LayoutBars(verticalShown, horizontalShown);
  FollowListWithBars();
}

void TkvListView::LayoutBars(bool verticalShown, bool horizontalShown) {
  RECT client = {};
  GetClientRect(Handle(), &client);
  const int header = ReportView() ? HeaderHeight() : 0;
  const UINT flags = SWP_NOACTIVATE;
  if (verticalShown)
    SetWindowPos(verticalBar_.Handle(), HWND_TOP, client.right - kListBarThickness, header,
                 kListBarThickness, std::max<int>(0, client.bottom - header),
                 flags | SWP_SHOWWINDOW);
  else
    ShowWindow(verticalBar_.Handle(), SW_HIDE);
  if (horizontalShown)
    SetWindowPos(horizontalBar_.Handle(), HWND_TOP, 0, client.bottom - kListBarThickness,
                 std::max<int>(0, client.right - (verticalShown ? kListBarThickness : 0)),
                 kListBarThickness, flags | SWP_SHOWWINDOW);
  else
    ShowWindow(horizontalBar_.Handle(), SW_HIDE);
}

void TkvListView::HideBarWhenRowsFit() {
  if (!IsWindowVisible(verticalBar_.Handle()) || !ReportView()) return;
  RECT client = {};
  GetClientRect(Handle(), &client);
  const VerticalRange range = ReportVerticalRange(
      RowCount(), RowHeightOf(Handle(), itemHeight_), HeaderHeight(), client.bottom);
  if (!range.needed) ShowWindow(verticalBar_.Handle(), SW_HIDE);
}

void TkvListView::OnBarScroll(bool vertical, int code, int high) {
  CloseEditor(false);
  if (!vertical) {
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) ScrollHorizontallyTo(high);
    return;
  }
  // With the system bar in place the list scrolls by it; the custom bar only shows where.
  if (showVertScroll_) {
    verticalBar_.SetPosition(TopRow());
    return;
  }
  const int rows = high > 0 ? high : 1;
  switch (code) {
    case SB_TOP: ScrollRows(-TopRow()); break;
    case SB_BOTTOM: ScrollRows(RowCount()); break;
    case SB_LINEDOWN: ScrollRows(rows); break;
    case SB_LINEUP: ScrollRows(-rows); break;
    case SB_THUMBPOSITION:
      // The mouse let go of the bar: the row at its position goes on top, exactly.
      if (ReportView()) ScrollToTopRow(high);
      break;
    default: break;
  }
}

void TkvListView::ScrollRows(int rows) {
  if (rows == 0 || Handle() == nullptr) return;
  ListView_Scroll(Handle(), 0, rows * RowHeightOf(Handle(), itemHeight_));
}

void TkvListView::ScrollToTopRow(int row) {
  const int count = RowCount();
  if (count == 0) return;
  const RowGeometry geometry = RowAt(std::clamp(row, 0, count - 1));
  if (!geometry.valid) return;
  const int header = HeaderHeight();
  if (geometry.bounds.top != header)
    ListView_Scroll(Handle(), 0, geometry.bounds.top - header);
}

void TkvListView::ScrollHorizontallyTo(int position) {
  if (Handle() == nullptr) return;
  int current = horizontalReached_;
  if (RowCount() > 0) {
    const RowGeometry top = RowAt(std::max(0, TopRow()));
    if (top.valid) current = -top.bounds.left;
  }
  if (position != current) ListView_Scroll(Handle(), position - current, 0);
  horizontalReached_ = position;
  Invalidate();
}

void TkvListView::FollowListWithBars() {
  if (Handle() == nullptr) return;
  if (IsWindowVisible(verticalBar_.Handle())) verticalBar_.SetPosition(TopRow());
  if (IsWindowVisible(horizontalBar_.Handle()) && RowCount() > 0) {
    const RowGeometry top = RowAt(std::max(0, TopRow()));
    if (top.valid) horizontalBar_.SetPosition(-top.bounds.left);
  }
}

void TkvListView::OnWheel(int delta) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(delta, handled);
  if (handled || Handle() == nullptr) return;
  CloseEditor(false);
  if (showVertScroll_) {
    list_.CallOriginal(WM_MOUSEWHEEL, MAKEWPARAM(0, delta), 0);
    FollowListWithBars();
    return;
  }
  // One row a notch, the bar first and the list after it.
  int notches = -delta / WHEEL_DELTA;
  if (notches == 0 && delta != 0) notches = delta < 0 ? 1 : -1;
  const int max = IsWindowVisible(verticalBar_.Handle()) ? verticalBar_.Max() : RowCount();
  const int top = TopRow();
  const int target = WheelPosition(top, notches, max);
  if (target == top) return;
  if (target <= 0)
    ScrollRows(-top);
  else if (target >= max)
    ScrollRows(RowCount());
  else
    ScrollRows(target - top);
  verticalBar_.SetPosition(target);
}

void TkvListView::AfterKey(WPARAM key) {
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
      FollowListWithBars();
      break;
    case VK_UP:
    case VK_DOWN:
      if (IsWindowVisible(verticalBar_.Handle()))
        verticalBar_.SetPosition(
            BarPositionAfterKey(TopRow(), verticalBar_.Max(), key == VK_DOWN));
      break;
    default:
      // Page and Home/End keys may scroll in steps: follow now and once more when done.
      FollowListWithBars();
      PostMessageW(Handle(), kFollowScrollMessage, 0, 0);
      break;
  }
}

}  // namespace tavik
