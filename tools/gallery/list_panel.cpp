#include "list_panel.h"

#include <commctrl.h>

#include <algorithm>

#include "bench/list_demo.h"
#include "controls/list_view.h"
#include "gallery_window.h"
#include "held_control.h"

namespace tavik {

namespace {

// The panel shows the list as the program fills it, with rows low enough for a collapsed and an
// expanded group and a row in each state to be seen at once (the icon label's two lines and the
// stars' caption still fit), and the eight columns narrowed to the panel: a group header row
// ends at the list's edge then, with its toggle button in sight.
constexpr int kRowHeight = 46;
constexpr int kColumnWidths[kDemoColumnCount] = {116, 58, 90, 86, 66, 46, 72, 42};
// The rows once the first group is collapsed: its header row, the second group's header row,
// then that group's first rows.
constexpr int kCollapsedGroupRow = 0, kExpandedGroupRow = 1;
constexpr int kNormalRow = 2, kHoverRow = 3, kSelectedRow = 4, kCheckedRow = 5;
// The instances are the parts of the list that carry a state and nothing of a row's or a column's
// own content (which differs from row to row anyway): a row's left end with its check box, a
// group header row's right end with its toggle button, a header item's right end where the sort
// marker goes (captions end TextOffset before it).
constexpr int kRowStateWidth = 22;
constexpr int kToggleMargin = 12;
constexpr int kHeaderStateWidth = 16;
constexpr int kProgramColumn = 0, kPublisherColumn = 1, kDetailsColumn = 2, kActionColumn = 3,
              kWebsiteColumn = 4, kRatingColumn = 6;

struct ListPanel {
  TListDemoResources resources;  // outlives the list, which refers to its image lists
  TkvListView list;
};

RECT RowBounds(const TkvListView& list, int row) {
  RECT bounds = {};
  ListView_GetItemRect(list.Handle(), row, &bounds, LVIR_BOUNDS);
  return bounds;
}

POINT Middle(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The middle of a group header row's toggle button, as the list places it near the row's end.
POINT ToggleOf(const TkvListView& list, int row) {
  RECT client = {};
  GetClientRect(list.Handle(), &client);
  const RECT bounds = RowBounds(list, row);
  const int right = std::max(bounds.right, client.right);
  const DibSection& toggle = list.GroupDownImage();
  return {right - 15 - toggle.Width() / 2, (bounds.top + bounds.bottom) / 2};
}

// A group header row's toggle button with a margin of the band before it.
RECT ToggleArea(const TkvListView& list, int row) {
  const POINT toggle = ToggleOf(list, row);
  const RECT bounds = RowBounds(list, row);
  const int half = list.GroupDownImage().Width() / 2;
  return {toggle.x - half - kToggleMargin, bounds.top, toggle.x + half + 1, bounds.bottom};
}

RECT RowStateArea(const TkvListView& list, int row) {
  const RECT bounds = RowBounds(list, row);
  return {bounds.left, bounds.top, bounds.left + kRowStateWidth, bounds.bottom};
}

// The middle of a row's check box.
POINT CheckBoxOf(const TkvListView& list, int row) {
  const RECT bounds = RowBounds(list, row);
  return {bounds.left + 5 + 8, (bounds.top + bounds.bottom) / 2};
}

// A point on a cell's text, `inset` pixels from its left edge.
POINT CellText(const TkvListView& list, int row, int column, int inset) {
  RECT cell = {};
  ListView_GetSubItemRect(list.Handle(), row, column, LVIR_LABEL, &cell);
  return {cell.left + inset, (cell.top + cell.bottom) / 2};
}

RECT HeaderItem(const TkvListView& list, int item) {
  RECT rect = {};
  Header_GetItemRect(list.HeaderHandle(), item, &rect);
  return rect;
}

RECT HeaderStateArea(const TkvListView& list, int item) {
  const RECT rect = HeaderItem(list, item);
  return {rect.right - kHeaderStateWidth, rect.top, rect.right, rect.bottom};
}

void Click(HWND window, POINT at) {
  MouseMove(window, at.x, at.y);
  MouseClick(window, at.x, at.y);
}

}  // namespace

void AddListViewPanel(TGalleryWindow& gallery, const RECT& area) {
  ListPanel& panel = gallery.Make<ListPanel>();
  TkvListView& list = panel.list;
  if (!list.Create(gallery.Handle(), area.left, area.top, area.right - area.left,
                   area.bottom - area.top, gallery.NextId()))
    return;
  TListDemoOptions options;
  options.rows = 2000;
  FillListDemo(list, panel.resources, options);
  BindListDemo(gallery, L"ListView_Gallery", list, panel.resources);
  list.SetItemHeight(kRowHeight);
  list.SetItemLeftOffset(-10);  // as the program's list
  for (int column = 0; column < kDemoColumnCount; ++column)
    ListView_SetColumnWidth(list.Handle(), column, kColumnWidths[column]);
  list.UpdateScrollBars();
  // The script's mouse, and no other, reaches the list and its header.
  HoldWindow(list.Handle());
  HoldWindow(list.HeaderHandle());

  gallery.Script([&list] {
    const HWND rows = list.Handle(), header = list.HeaderHandle();
    // The header's check box is placed when the header is painted.
    UpdateWindow(rows);
    UpdateWindow(header);
    // A user collapses the first group, checks all rows with the header's box, unchecks three
    // of them again and selects one.
    Click(rows, ToggleOf(list, kCollapsedGroupRow));
    const RECT first = HeaderItem(list, kProgramColumn);
    Click(header, {first.left + 4 + 8, (first.top + first.bottom) / 2});
    for (int row : {kNormalRow, kHoverRow, kSelectedRow}) Click(rows, CheckBoxOf(list, row));
    Click(rows, CellText(list, kSelectedRow, kPublisherColumn, 30));
    // Sorts by the first column, then presses one header item and holds the button while
    // moving onto another.
    Click(header, Middle(HeaderItem(list, kProgramColumn)));
    const POINT pressed = Middle(HeaderItem(list, kActionColumn));
    const POINT hovered = Middle(HeaderItem(list, kRatingColumn));
    MouseMove(header, pressed.x, pressed.y);
    MouseDown(header, pressed.x, pressed.y);
    MouseMove(header, hovered.x, hovered.y, true);
    // Last, the mouse rests on a row's link.
    const POINT link = CellText(list, kHoverRow, kWebsiteColumn, 20);
    MouseMove(rows, link.x, link.y);
  });
  gallery.Script([&gallery, &list] {
    const HWND rows = list.Handle(), header = list.HeaderHandle();
    gallery.AddDemoArea(L"list_row", L"normal", rows, RowStateArea(list, kNormalRow));
    gallery.AddDemoArea(L"list_row", L"hover", rows, RowStateArea(list, kHoverRow));
    gallery.AddDemoArea(L"list_row", L"selected", rows, RowStateArea(list, kSelectedRow));
    gallery.AddDemoArea(L"list_row", L"checked", rows, RowStateArea(list, kCheckedRow));
    gallery.AddDemoArea(L"list_group", L"collapsed", rows, ToggleArea(list, kCollapsedGroupRow));
    gallery.AddDemoArea(L"list_group", L"expanded", rows, ToggleArea(list, kExpandedGroupRow));
    gallery.AddDemoArea(L"list_header", L"normal", header, HeaderStateArea(list, kDetailsColumn));
    gallery.AddDemoArea(L"list_header", L"hover", header, HeaderStateArea(list, kRatingColumn));
    gallery.AddDemoArea(L"list_header", L"pressed", header, HeaderStateArea(list, kActionColumn));
    gallery.AddDemoArea(L"list_header", L"sorted", header, HeaderStateArea(list, kProgramColumn));
    const RECT first = HeaderItem(list, kProgramColumn);
    const int top = (first.top + first.bottom) / 2 - 8;
    gallery.AddDemoArea(L"list_header_check", L"checked", header,
                        {first.left + 4, top, first.left + 20, top + 16});
  });
}

}  // namespace tavik
