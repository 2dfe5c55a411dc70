// TkvListView: the header window, held while the list lives: painted from the skin in the
// owner-drawn view, with a hover and a pressed look, the sort column's marker and the check box
// of column 0.
#include <windowsx.h>

#include <algorithm>

#include "controls/buffered_paint.h"
#include "controls/list_view.h"

namespace tavik {

// Subclass handler of the header. Without owner drawing, every message goes straight to the
// original procedure. The point is unpacked for every message, but only mouse messages use it.
LRESULT TkvListView::HeaderMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND header = HeaderHandle();
  if (!openOwnerDraw_) return header_.CallOriginal(message, wParam, lParam);
  const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    // EndPaint is called even when BeginPaint gives no DC.
    case WM_PAINT: {
      PAINTSTRUCT ps = {};
      const HDC dc = BeginPaint(header, &ps);
      if (dc != nullptr) PaintHeader(dc, ps.rcPaint);
      EndPaint(header, &ps);
      return 0;
    }
    // Paints the whole client area into the DC passed in wParam.
    case WM_PRINTCLIENT: {
      RECT client = {};
      GetClientRect(header, &client);
      PaintHeader(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    // Erasing is skipped because PaintHeader covers the painted area with its bitmap.
    case WM_ERASEBKGND:
      return TRUE;
    // Leave tracking is requested once on entry so that WM_MOUSELEAVE arrives. The header repaints
    // only when the hovered item changes, and the message still goes on to the original procedure.
    case WM_MOUSEMOVE: {
      if (!headerTracking_) {
        TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, header, 0};
        headerTracking_ = TrackMouseEvent(&track) != FALSE;
      }
      const int item = HeaderItemAt(point.x, point.y);
      if (item != hoverHeaderItem_) {
        hoverHeaderItem_ = item;
        InvalidateRect(header, nullptr, FALSE);
      }
      break;
    }
    case WM_MOUSELEAVE:
      headerTracking_ = false;
      hoverHeaderItem_ = -1;
      InvalidateRect(header, nullptr, FALSE);
      break;
    case WM_LBUTTONDBLCLK:  // on the check box: its second click
    case WM_LBUTTONDOWN:
      // The check box is no column: its press and release stay here, and it holds the mouse
      // until the release, wherever that happens.
      if (checkBoxOnColumnHeader_ && PtInRect(&headerCheckBox_, point)) {
        checkBoxPressed_ = true;
        SetCapture(header);
        return 0;
      }
      // A double-click outside the box goes on unchanged and sets no pressed item.
      if (message == WM_LBUTTONDBLCLK) break;
      // A press on a divider or outside the items gives -1, and then no button press is recorded.
      pressedHeaderItem_ = HeaderItemAt(point.x, point.y);
      headerButtonPressed_ = pressedHeaderItem_ >= 0;
      InvalidateRect(header, nullptr, FALSE);
      break;
    case WM_LBUTTONUP: {
      // Capture is released first. The box toggles only when the release lands inside it, raising
      // CheckBoxClick with the new state. The release is not passed on, so the header never sees a
      // click there.
      if (checkBoxPressed_) {
        checkBoxPressed_ = false;
        if (GetCapture() == header) ReleaseCapture();
        if (PtInRect(&headerCheckBox_, point)) {
          checkAll_ = !checkAll_;
          InvalidateRect(header, &headerCheckBox_, FALSE);
          TControlEvent event;
          event.kind = TEvent::CheckBoxClick;
          event.flag = checkAll_;
          Raise(event);
        }
        return 0;
      }
      const int item = HeaderItemAt(point.x, point.y);
      const int pressed = pressedHeaderItem_;
      pressedHeaderItem_ = -1;
      // A click needs the press and the release on the same item. It makes that item the sort
      // column and advances the direction.
      const bool clicked = headerButtonPressed_ && item >= 0 && item == pressed;
      headerButtonPressed_ = false;
      if (clicked) {
        sortColumn_ = item;
        sortDirection_ = SortDirectionAfterClick(sortDirection_);
      }
      InvalidateRect(header, nullptr, FALSE);
      // The list tells its owner of the column click; the owner sorts.
      const LRESULT result = header_.CallOriginal(message, wParam, lParam);
      UpdateScrollBars();
      Invalidate();
      return result;
    }
    // When the capture goes to another window, a held check-box press ends without toggling the
    // box.
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != header && checkBoxPressed_) checkBoxPressed_ = false;
      break;
  }
  return header_.CallOriginal(message, wParam, lParam);
}

// Gives -1 off the items and on dividers.
int TkvListView::HeaderItemAt(int x, int y) const {
  const HWND header = HeaderHandle();
  if (header == nullptr) return -1;
  HDHITTESTINFO hit = {};
  hit.pt = {x, y};
  const int item = static_cast<int>(SendMessageW(header, HDM_HITTEST, 0,
                                                 reinterpret_cast<LPARAM>(&hit)));
  // A press on a divider resizes the column; it is no click on an item.
  if ((hit.flags & (HHT_ONDIVIDER | HHT_ONDIVOPEN)) != 0) return -1;
  return (hit.flags & HHT_ONHEADER) != 0 ? item : -1;
}

// Gives an empty rect when there is no header.
RECT TkvListView::HeaderItemRect(int item) const {
  RECT rect = {};
  if (HeaderHandle() != nullptr) Header_GetItemRect(HeaderHandle(), item, &rect);
  return rect;
}

// Uses the skin picture stretched over the rect when there is one, otherwise a vertical gradient.
void TkvListView::DrawHeaderBackground(HDC dc, const RECT& rect) const {
  const DibSection& background = Picture(ListPicture::HeaderBackground);
  if (background)
    DrawStretched(dc, background, rect);
  else
    FillGradient(dc, rect, gradientStart_, gradientStop_, true);
}

void TkvListView::PaintHeader(HDC dc, const RECT& area) {
  // The bitmap covers the area being painted, however far the header reaches: scrolled to the
  // right, the header is wider than the screen and its visible part lies beyond the screen width.
  const HWND header = HeaderHandle();
  RECT client = {};
  GetClientRect(header, &client);
  RECT paint = {};
  // Nothing is drawn when the area lies outside the client area.
  if (!IntersectRect(&paint, &area, &client)) return;
  const int width = paint.right - paint.left, height = client.bottom;
  if (width <= 0 || height <= 0) return;
  const HDC memory = headerBitmap_.Prepare(dc, width, height);
  if (memory == nullptr) return;
  // For example, with paint.left at 300, a column spanning 250 to 400 is drawn from -50 to 100 in
  // the bitmap.
  const int originX = paint.left;  // header coordinates of the bitmap's left edge
  DrawHeaderBackground(memory, {0, 0, width, height});

  const auto& layout = Layout();
  const int count = static_cast<int>(layout.size());
  int end = 0;
  for (int i = 0; i < count; ++i) {
    // Each column spans from the previous column's right edge to its own. Column 0 starts at 0
    // because layout_[0].left holds where its text begins, not its edge.
    const RECT rect = {i == 0 ? 0 : layout[i - 1].right, 0, layout[i].right, height};
    end = std::max<int>(end, rect.right);
    if (rect.right <= rect.left || rect.right <= paint.left || rect.left >= paint.right) continue;
    DrawHeaderItem(memory, i, rect, originX);
  }
  // The rest of the header: the background with a divider at its left edge.
  if (end < paint.right && count > 0) {
    // The bitmap is copied to the header in one step only after all items and the final divider
    // are drawn.
    if (const DibSection& divider = Picture(ListPicture::HeaderDividing))
      BlendPicture(memory, divider, end - originX, 0, divider.Width(), divider.Height());
    else
      DrawLine(memory, end - originX, 0, end - originX, height, headerDividingColor_);
  }
  BitBlt(dc, paint.left, 0, width, height, memory, 0, 0, SRCCOPY);
}

void TkvListView::DrawHeaderItem(HDC target, int item, const RECT& rect, int originX) {
  // The item bitmap is one pixel narrower than the column, so the column's last pixel keeps the
  // background that PaintHeader already drew.
  const int width = rect.right - rect.left - 1, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  // A second bitmap is needed because the header bitmap's DC is the target while this one is
  // drawn.
  const HDC dc = itemBitmap_.Prepare(target, width, height);
  if (dc == nullptr) return;
  const RECT area = {0, 0, width, height};
  DrawHeaderBackground(dc, area);
  const DibSection& hover = Picture(ListPicture::HeaderHover);
  const DibSection& down = Picture(ListPicture::HeaderDown);
  // Hover and pressed looks are drawn only when both pictures exist. The pressed picture is
  // shifted by (2, 1) and clipped by the bitmap.
  if (hover && down) {
    if (item == pressedHeaderItem_)
      DrawStretched(dc, down, {2, 1, width + 2, height + 1});
    else if (item == hoverHeaderItem_)
      DrawStretched(dc, hover, area);
  }
  // Every item but the first gets a divider at its left edge.
  if (item > 0) {
    if (const DibSection& divider = Picture(ListPicture::HeaderDividing))
      BlendPicture(dc, divider, 0, 0, divider.Width(), divider.Height());
    else
      DrawLine(dc, 0, 0, 0, height, headerDividingColor_);
  }
  const bool checkBox = item == 0 && checkBoxOnColumnHeader_;
  if (checkBox) {
    // The box is placed in item coordinates, then stored in header coordinates for the hit tests
    // in HeaderMessage; it is refreshed only when item 0 is painted.
    const ListRect box = HeaderCheckBoxRect(FromRect(area));
    headerCheckBox_ = {rect.left + box.left, rect.top + box.top, rect.left + box.right,
                       rect.top + box.bottom};
    DrawStretched(dc, Picture(checkAll_ ? ListPicture::Checked : ListPicture::Unchecked),
                  ToRect(box));
  }
  DrawSortMarker(dc, item, area);

  // The layout index must be in range; PaintHeader passes only indices below the layout's size.
  const ColumnCell& column = Layout()[static_cast<std::size_t>(item)];
  SelectGuard font(dc, fonts_.Get(headerFont_));
  DrawCellText(dc, column.caption,
               ToRect(HeaderCaptionRect(FromRect(area), textOffset_, checkBox)), column.alignment,
               headerFont_.color);
  // Copied to the target at the item's place relative to the target bitmap's left edge.
  BitBlt(target, rect.left - originX, rect.top, width, height, dc, 0, 0, SRCCOPY);
}

// Draws only for the sort column, and only with an image list of at least two images. A
// DrawSortColumnIcon handler can change the index through the pointer; an index out of range draws
// nothing. The icon is placed at the item's top right.
void TkvListView::DrawSortMarker(HDC dc, int column, const RECT& rect) {
  if (column != sortColumn_ || sortImages_ == nullptr || ImageList_GetImageCount(sortImages_) < 2)
    return;
  int image = SortImageIndex(sortDirection_);
  TControlEvent event;
  event.kind = TEvent::DrawSortColumnIcon;
  event.column = column;
  event.image = &image;
  Raise(event);
  if (image < 0 || image >= ImageList_GetImageCount(sortImages_)) return;
  int width = 0, height = 0;
  ImageList_GetIconSize(sortImages_, &width, &height);
  ImageList_Draw(sortImages_, image, dc, rect.right - width, rect.top, ILD_TRANSPARENT);
}

}  // namespace tavik
