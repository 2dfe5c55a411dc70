// TkvListView: where the rows and cells lie. The columns are laid out once when they change
// (their widths, alignment and captions from the header and the list, and where column 0's text
// begins after the row's check box and icon); a paint or a hit test then asks the list only for
// its top row and that row's place.
#include <algorithm>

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

const std::vector<TkvListView::ColumnCell>& TkvListView::Layout() const {
  if (layoutValid_) return layout_;
  layout_.clear();
  const HWND list = Handle(), header = HeaderHandle();
  if (list == nullptr || header == nullptr) return layout_;
  const int count = Header_GetItemCount(header);
  for (int i = 0; i < count; ++i) {
    RECT item = {};
    Header_GetItemRect(header, i, &item);
    wchar_t caption[260] = {};
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.pszText = caption;
    column.cchTextMax = 260;
    ListView_GetColumn(list, i, &column);
    ColumnCell cell;
    cell.left = item.left;
    cell.right = item.right;
    cell.width = item.right - item.left;
    cell.alignment = AlignmentOfFormat(column.fmt);
    cell.caption = caption;
    layout_.push_back(std::move(cell));
  }
  // Column 0's text begins after the row's check box and icon, where the list puts its label.
  bool complete = true;
  if (!layout_.empty()) {
    if (ListView_GetItemCount(list) > 0) {
      RECT bounds = {}, label = {};
      ListView_GetItemRect(list, 0, &bounds, LVIR_BOUNDS);
      ListView_GetSubItemRect(list, 0, 0, LVIR_LABEL, &label);
      layout_[0].left = std::clamp<int>(label.left - bounds.left, 0, layout_[0].right);
      rowHeight_ = bounds.bottom - bounds.top;
    } else {
      complete = false;  // laid out again once there are rows
    }
  }
  layoutValid_ = complete;
  return layout_;
}

int TkvListView::ColumnCount() const {
  return static_cast<int>(Layout().size());
}

int TkvListView::ColumnWidth(int column) const {
  const auto& layout = Layout();
  return column >= 0 && column < static_cast<int>(layout.size()) ? layout[column].width : 0;
}

int TkvListView::RowsWidth() const {
  const auto& layout = Layout();
  return layout.empty() ? 0 : layout.back().right;
}

int TkvListView::RowHeight() const {
  Layout();
  return rowHeight_ > 0 ? rowHeight_ : itemHeight_;
}

TkvListView::RowFrame TkvListView::Frame() const {
  RowFrame frame;
  frame.headerHeight = ReportView() ? HeaderHeight() : 0;
  frame.topY = frame.headerHeight;
  frame.height = RowHeight();
  if (Handle() == nullptr || display_.Count() == 0) return frame;
  frame.top = std::max(0, ListView_GetTopIndex(Handle()));
  RECT bounds = {};
  if (ListView_GetItemRect(Handle(), frame.top, &bounds, LVIR_BOUNDS)) {
    frame.topY = bounds.top;
    frame.left = bounds.left;
    if (bounds.bottom > bounds.top) frame.height = bounds.bottom - bounds.top;
    frame.valid = true;
  }
  return frame;
}

RECT TkvListView::CellRect(const RowFrame& frame, int display, int column) const {
  const auto& layout = Layout();
  if (column < 0 || column >= static_cast<int>(layout.size())) return {};
  const RECT row = frame.RowRect(display, 0);
  return {frame.left + layout[column].left, row.top, frame.left + layout[column].right,
          row.bottom};
}

std::wstring TkvListView::CellText(int display, int column) const {
  const int row = display_.RowAt(display);
  if (source_ == nullptr || row < 0) return std::wstring();
  return std::wstring(source_->Text(row, column));
}

}  // namespace tavik
