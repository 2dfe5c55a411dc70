// TkvListView: the header window, held while the list lives: painted from the skin in the
// owner-drawn view, with a hover and a pressed look, the sort column's marker and the check box
// of column 0.
#include <windowsx.h>

#include <algorithm>

#include "controls/buffered_paint.h"
#include "controls/list_view.h"

namespace tavik {

namespace {

CellAlignment AlignmentOfFormat(int format) {
  switch (format & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return CellAlignment::Right;
    case LVCFMT_CENTER: return CellAlignment::Center;
    default: return CellAlignment::Left;
  }
}

}  // namespace

LRESULT TkvListView::HeaderMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND header = HeaderHandle();
  if (!openOwnerDraw_) return header_.CallOriginal(message, wParam, lParam);
  const POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps = {};
      const HDC dc = BeginPaint(header, &ps);
      if (dc != nullptr) PaintHeader(dc);
      EndPaint(header, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      PaintHeader(reinterpret_cast<HDC>(wParam));
      return 0;
    case WM_ERASEBKGND:
      return TRUE;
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
      // The check box is no column: its press and release stay here.
      if (checkBoxOnColumnHeader_ && PtInRect(&headerCheckBox_, point)) {
        checkBoxPressed_ = true;
        return 0;
      }
      if (message == WM_LBUTTONDBLCLK) break;
      pressedHeaderItem_ = HeaderItemAt(point.x, point.y);
      headerButtonPressed_ = pressedHeaderItem_ >= 0;
      InvalidateRect(header, nullptr, FALSE);
      break;
    case WM_LBUTTONUP: {
      if (checkBoxPressed_) {
        checkBoxPressed_ = false;
        if (PtInRect(&headerCheckBox_, point)) {
          checkAll_ = !checkAll_;
          InvalidateRect(header, &headerCheckBox_, FALSE);
          if (OnCheckBoxClick) OnCheckBoxClick(*this, checkAll_);
        }
        return 0;
      }
      const int item = HeaderItemAt(point.x, point.y);
      const int pressed = pressedHeaderItem_;
      pressedHeaderItem_ = -1;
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
  }
  return header_.CallOriginal(message, wParam, lParam);
}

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

RECT TkvListView::HeaderItemRect(int item) const {
  RECT rect = {};
  if (HeaderHandle() != nullptr) Header_GetItemRect(HeaderHandle(), item, &rect);
  return rect;
}

void TkvListView::DrawHeaderBackground(HDC dc, const RECT& rect) const {
  const DibSection& background = Picture(ListPicture::HeaderBackground);
  if (background)
    DrawStretched(dc, background, rect);
  else
    FillGradient(dc, rect, gradientStart_, gradientStop_, true);
}

void TkvListView::PaintHeader(HDC dc) {
  const HWND header = HeaderHandle();
  RECT client = {};
  GetClientRect(header, &client);
  const int width = std::min<int>(client.right, GetSystemMetrics(SM_CXVIRTUALSCREEN) > 0
                                                    ? GetSystemMetrics(SM_CXVIRTUALSCREEN)
                                                    : client.right);
  const int height = client.bottom;
  if (width <= 0 || height <= 0) return;
  const HDC memory = headerBitmap_.Prepare(dc, width, height);
  if (memory == nullptr) return;
  const RECT all = {0, 0, width, height};
  DrawHeaderBackground(memory, all);

  const int count = Header_GetItemCount(header);
  int end = 0;
  for (int i = 0; i < count; ++i) {
    const RECT rect = HeaderItemRect(i);
    end = std::max<int>(end, rect.right);
    if (rect.right <= rect.left || rect.left >= width) continue;
    DrawHeaderItem(memory, i, rect);
  }
  // The rest of the header: the background with a divider at its left edge.
  if (end < width) {
    if (const DibSection& divider = Picture(ListPicture::HeaderDividing))
      BlendPicture(memory, divider, end, 0, divider.Width(), divider.Height());
    else if (count > 0)
      DrawLine(memory, end, 0, end, height, headerDividingColor_);
  }
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
}

void TkvListView::DrawHeaderItem(HDC target, int item, const RECT& rect) {
  const int width = rect.right - rect.left - 1, height = rect.bottom - rect.top;
  if (width <= 0 || height <= 0) return;
  const HDC dc = itemBitmap_.Prepare(target, width, height);
  if (dc == nullptr) return;
  const RECT area = {0, 0, width, height};
  DrawHeaderBackground(dc, area);
  const DibSection& hover = Picture(ListPicture::HeaderHover);
  const DibSection& down = Picture(ListPicture::HeaderDown);
  if (hover && down) {
    if (item == pressedHeaderItem_)
      DrawStretched(dc, down, {2, 1, width + 2, height + 1});
    else if (item == hoverHeaderItem_)
      DrawStretched(dc, hover, area);
  }
  if (item > 0) {
    if (const DibSection& divider = Picture(ListPicture::HeaderDividing))
      BlendPicture(dc, divider, 0, 0, divider.Width(), divider.Height());
    else
      DrawLine(dc, 0, 0, 0, height, headerDividingColor_);
  }
  const bool checkBox = item == 0 && checkBoxOnColumnHeader_;
  if (checkBox) {
    const ListRect box = HeaderCheckBoxRect(FromRect(area));
    headerCheckBox_ = {rect.left + box.left, rect.top + box.top, rect.left + box.right,
                       rect.top + box.bottom};
    DrawStretched(dc, Picture(checkAll_ ? ListPicture::Checked : ListPicture::Unchecked),
                  ToRect(box));
  }
  DrawSortMarker(dc, item, area);

  LVCOLUMNW column = {};
  column.mask = LVCF_FMT;
  ListView_GetColumn(Handle(), item, &column);
  HDITEMW headerItem = {};
  wchar_t caption[260] = {};
  headerItem.mask = HDI_TEXT;
  headerItem.pszText = caption;
  headerItem.cchTextMax = 260;
  Header_GetItem(HeaderHandle(), item, &headerItem);
  SelectedObject font(dc, fonts_.Get(headerFont_));
  DrawCellText(dc, caption, ToRect(HeaderCaptionRect(FromRect(area), textOffset_, checkBox)),
               AlignmentOfFormat(column.fmt), headerFont_.color);
  BitBlt(target, rect.left, rect.top, width, height, dc, 0, 0, SRCCOPY);
}

void TkvListView::DrawSortMarker(HDC dc, int column, const RECT& rect) {
  if (column != sortColumn_ || sortImages_ == nullptr || ImageList_GetImageCount(sortImages_) < 2)
    return;
  int image = SortImageIndex(sortDirection_);
  if (OnDrawSortColumnIcon) OnDrawSortColumnIcon(image, column);
  if (image < 0 || image >= ImageList_GetImageCount(sortImages_)) return;
  int width = 0, height = 0;
  ImageList_GetIconSize(sortImages_, &width, &height);
  ImageList_Draw(sortImages_, image, dc, rect.right - width, rect.top, ILD_TRANSPARENT);
}

}  // namespace tavik
