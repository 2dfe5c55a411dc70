// TkvListView: the custom scroll bars over the list's right and bottom edges, their ranges and
// their coupling with the list's own scrolling, the wheel and the keys.
//
// The bars speak the scroll-bar protocol to the list (their parent): the vertical bar sends
// SB_TOP, SB_BOTTOM and line requests (a long move as one request with the row count in the
// high word) while it moves, and SB_THUMBPOSITION with the row to show on top when the mouse
// lets go of it; the horizontal bar sends SB_THUMBTRACK with the pixel position.
#include <windowsx.h>

#include <algorithm>

#include "controls/list_view.h"

namespace tavik {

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
  const int rows = display_.Count();
  const VerticalRange vertical =
      report ? ReportVerticalRange(rows, RowHeight(), HeaderHeight(), client.bottom)
             : IconVerticalRange(rows, client.right, client.bottom, iconHorSpace_, iconVerSpace_);
  const bool verticalShown = showCustomVertScroll_ && vertical.needed;
  if (verticalShown) {
    if (verticalBar_.Max() != vertical.max) verticalBar_.SetMax(vertical.max);
    verticalBar_.SetPage(vertical.page, vertical.step);
  }

  const int columnsWidth = report ? RowsWidth() : 0;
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
  const VerticalRange range =
      ReportVerticalRange(display_.Count(), RowHeight(), HeaderHeight(), client.bottom);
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
    case SB_BOTTOM: ScrollRows(display_.Count()); break;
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
  ListView_Scroll(Handle(), 0, rows * RowHeight());
}

void TkvListView::ScrollToTopRow(int row) {
  const int count = display_.Count();
  if (count == 0) return;
  const RowFrame frame = Frame();
  if (!frame.valid) return;
  const RECT bounds = frame.RowRect(std::clamp(row, 0, count - 1), 0);
  if (bounds.top != frame.headerHeight)
    ListView_Scroll(Handle(), 0, bounds.top - frame.headerHeight);
}

void TkvListView::ScrollHorizontallyTo(int position) {
  if (Handle() == nullptr) return;
  int current = horizontalReached_;
  if (display_.Count() > 0) {
    const RowFrame frame = Frame();
    if (frame.valid) current = -frame.left;
  }
  if (position != current) ListView_Scroll(Handle(), position - current, 0);
  horizontalReached_ = position;
  Invalidate();
}

void TkvListView::FollowListWithBars() {
  if (Handle() == nullptr) return;
  const bool vertical = IsWindowVisible(verticalBar_.Handle()) != FALSE;
  const bool horizontal = IsWindowVisible(horizontalBar_.Handle()) != FALSE;
  if (!vertical && !horizontal) return;
  const RowFrame frame = Frame();
  if (vertical) verticalBar_.SetPosition(frame.top);
  if (horizontal && frame.valid) horizontalBar_.SetPosition(-frame.left);
}

void TkvListView::OnWheel(WPARAM wParam, LPARAM lParam) {
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  TControlEvent event;
  event.kind = TEvent::MouseWheel;
  event.delta = delta;
  event.key = GET_KEYSTATE_WPARAM(wParam);
  event.x = GET_X_LPARAM(lParam);
  event.y = GET_Y_LPARAM(lParam);
  Raise(event);
  if (event.handled || Handle() == nullptr) return;
  CloseEditor(false);
  if (showVertScroll_) {
    // The list's own wheel, with the keys and the place of the mouse as they came.
    list_.CallOriginal(WM_MOUSEWHEEL, wParam, lParam);
    FollowListWithBars();
    return;
  }
  // One row a notch, the bar first and the list after it.
  int notches = -delta / WHEEL_DELTA;
  if (notches == 0 && delta != 0) notches = delta < 0 ? 1 : -1;
  const int max =
      IsWindowVisible(verticalBar_.Handle()) ? verticalBar_.Max() : display_.Count();
  const int top = TopRow();
  const int target = WheelPosition(top, notches, max);
  if (target == top) return;
  if (target <= 0)
    ScrollRows(-top);
  else if (target >= max)
    ScrollRows(display_.Count());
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
