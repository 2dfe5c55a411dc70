// TkvListView under Wine, in a real window on the display, driven by the mouse and key messages
// a user's clicks produce: the header's sort marker and check box, the vertical bar's coupling
// with the list, groups, cell clicks, the in-place editor, and what the rows paint.
#include "controls/list_view.h"

#include <gtest/gtest.h>

#include "test_support/message_pump.h"
#include "test_support/print_client.h"

#include <cmath>
#include <string>
#include <vector>

#include "bench/list_demo.h"
#include "controls/control_event.h"
#include "inventory/software_rows.h"
#include "inventory/short_date_text.h"
#include "controls/dib_section.h"
#include "controls/window_base.h"

namespace tavik {
namespace {

std::string Narrow(std::wstring_view text) { return std::string(text.begin(), text.end()); }

constexpr const wchar_t* kListName = L"ListView_Test";

// The list's owner: a visible top-level window whose event table records what the list raises.
// A popup: Wine waits two seconds for a window manager to take back a captioned window that is
// destroyed, and Xvfb has none.
class TOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikListViewOwnerTest";
  std::vector<int> columnClicks;
  std::vector<std::string> events;  // "<event> <row>" of the cell and check events

  bool Create() {
    if (!RegisterWindowClass(kClass, CS_DBLCLKS, nullptr)) return false;
    if (CreateWindowFor(kClass, L"list view test", WS_POPUP | WS_BORDER | WS_CLIPCHILDREN, 0, 10,
                        10, 900, 560, nullptr, 0) == nullptr)
      return false;
    ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    return true;
  }

  // Records the list's events under their names.
  void Record(TEvent kind) {
    Bind(kListName, kind, [this](TControlEvent& e) {
      events.push_back(Narrow(EventName(e.kind)) + " " + std::to_string(e.row));
    });
  }
};

void Pump(DWORD milliseconds = 30) { test::PumpMessagesFor(milliseconds); }

LPARAM At(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

void Click(HWND window, int x, int y) {
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  // The release goes where the system sends it: to the window holding the mouse, if one does.
  const HWND capture = GetCapture();
  SendMessageW(capture != nullptr ? capture : window, WM_LBUTTONUP, 0, At(x, y));
}

void DoubleClick(HWND window, int x, int y) {
  Click(window, x, y);
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
  const HWND capture = GetCapture();
  SendMessageW(capture != nullptr ? capture : window, WM_LBUTTONUP, 0, At(x, y));
}

RECT Cell(HWND list, int display, int column) {
  RECT rect = {};
  ListView_GetSubItemRect(list, display, column, LVIR_LABEL, &rect);
  return rect;
}

// A window's client area as it paints it through WM_PRINTCLIENT, over a sentinel colour.
DibSection Print(HWND window) { return test::PrintClient(window); }

// 0xRRGGBB of a printed pixel.
std::uint32_t Rgb(const DibSection& picture, int x, int y) {
  return picture.Pixel(x, y) & 0xFFFFFF;
}

std::uint32_t Rgb(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner.Create());
    RECT client = {};
    GetClientRect(owner.Handle(), &client);
    ASSERT_TRUE(list.Create(owner.Handle(), 8, 8, client.right - 16, client.bottom - 16, 5,
                            WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                            0));
    BindListDemo(owner, kListName, list, resources);
    owner.Bind(kListName, TEvent::ColumnClick,
               [this](TControlEvent& e) { owner.columnClicks.push_back(e.column); });
  }

  // The demo's list: skin, eight columns of every kind, `rows` rows, groups when asked.
  void FillDemo(int rows, bool groups) {
    TListDemoOptions options;
    options.rows = rows;
    options.groups = groups;
    ASSERT_TRUE(FillListDemo(list, resources, options));
    UpdateWindow(owner.Handle());
    Pump();
  }

  HWND Handle() const { return list.Handle(); }
  TListRows& Rows() { return resources.rows; }

  // Column 0 of every display row, "|"-separated; "Group" for a group header row.
  std::string Captions() {
    std::string all;
    for (int display = 0; display < list.DisplayCount(); ++display) {
      const int row = list.RowAtDisplay(display);
      all += (display ? "|" : "") +
             (row < 0 ? std::string("Group") : Narrow(list.RowSource()->Text(row, 0)));
    }
    return all;
  }

  TOwner owner;
  TListDemoResources resources;  // outlives the list, which shows its rows
  TkvListView list;
};

TEST_F(ListViewTest, HeaderClicksFlipTheSortMarker) {
  FillDemo(10, false);
  const HWND header = list.HeaderHandle();
  std::vector<std::pair<int, int>> markers;  // (image, column) as the header draws them
  owner.Bind(kListName, TEvent::DrawSortColumnIcon,
             [&](TControlEvent& e) { markers.push_back({*e.image, e.column}); });
  auto click = [&](int column) {
    RECT item = {};
    Header_GetItemRect(header, column, &item);
    Click(header, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    markers.clear();
    RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  };
  EXPECT_EQ(list.SortColumn(), -1) << "a new list has no sort column";

  struct Case { const char* what; int column; int sortColumn, direction, image; } cases[] = {
      {"first click", 1, 1, 1, 0},
      {"second click", 1, 1, -1, 1},
      {"third click", 1, 1, 1, 0},
      {"another column", 2, 2, -1, 1},
  };
  std::vector<int> expectedClicks;
  std::vector<std::uint32_t> looks;
  for (const auto& c : cases) {
    click(c.column);
    expectedClicks.push_back(c.column);
    EXPECT_EQ(list.SortColumn(), c.sortColumn) << c.what;
    EXPECT_EQ(list.SortDirection(), c.direction) << c.what;
    ASSERT_FALSE(markers.empty()) << c.what << ": no marker drawn";
    for (const auto& [image, column] : markers) {
      EXPECT_EQ(image, c.image) << c.what;
      EXPECT_EQ(column, c.sortColumn) << c.what << ": the marker is only on the sort column";
    }
    EXPECT_EQ(owner.columnClicks, expectedClicks) << c.what << ": the owner sorts on the click";
  }

  // The two markers look different: the header's top right corner of column 2, printed.
  RECT item = {};
  Header_GetItemRect(header, 2, &item);
  auto corner = [&] {
    const DibSection printed = Print(header);
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < item.bottom; ++y)
      for (int x = item.right - 17; x < item.right - 1; ++x) pixels.push_back(Rgb(printed, x, y));
    return pixels;
  };
  const auto image1 = corner();
  click(2);
  EXPECT_NE(corner(), image1) << "the marker did not change its picture";

  // An index outside the image list draws nothing: the corner shows the bare header.
  owner.Bind(kListName, TEvent::DrawSortColumnIcon, [](TControlEvent& e) { *e.image = 7; });
  const auto none = corner();
  list.SetSortImage(nullptr);
  EXPECT_EQ(corner(), none) << "image 7 of two drew something";

  // Dragging a divider resizes the column and leaves the sort alone.
  const int direction = list.SortDirection();
  Header_GetItemRect(header, 1, &item);
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, At(item.right - 1, 5));
  SendMessageW(header, WM_MOUSEMOVE, MK_LBUTTON, At(item.right + 30, 5));
  SendMessageW(header, WM_LBUTTONUP, 0, At(item.right + 30, 5));
  EXPECT_EQ(list.SortDirection(), direction) << "a resize flipped the marker";
  EXPECT_EQ(list.SortColumn(), 2);
}

TEST_F(ListViewTest, HeaderCheckBoxFiresOnClickOnly) {
  FillDemo(5, false);
  const HWND header = list.HeaderHandle();
  std::vector<bool> told;
  owner.Bind(kListName, TEvent::CheckBoxClick, [&](TControlEvent& e) {
    EXPECT_EQ(e.sender, list.Handle());
    told.push_back(e.flag);
    Rows().SetAllChecked(e.flag);
  });
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  RECT item = {};
  Header_GetItemRect(header, 0, &item);
  const ListRect box = HeaderCheckBoxRect(FromRect(item));
  const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;

  list.SetCheckAll(true);
  EXPECT_TRUE(list.CheckAll());
  EXPECT_TRUE(told.empty()) << "set from code";

  struct Case { const char* what; int upX; std::vector<bool> told; bool checkAll; } cases[] = {
      {"click", x, {false}, false},
      {"click again", x, {false, true}, true},
      {"released outside the box", x + 40, {false, true}, true},
  };
  for (const auto& c : cases) {
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
    EXPECT_EQ(GetCapture(), header) << c.what << ": the pressed box holds the mouse";
    SendMessageW(header, WM_LBUTTONUP, 0, At(c.upX, y));
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    EXPECT_EQ(told, c.told) << c.what;
    EXPECT_EQ(list.CheckAll(), c.checkAll) << c.what;
    for (int row = 0; row < Rows().RowCount(); ++row)
      EXPECT_EQ(Rows().Checked(row), c.checkAll) << c.what << ": the owner checks every row";
  }
  DoubleClick(header, x, y);
  EXPECT_EQ(told, (std::vector<bool>{false, true, false, true})) << "a double click";
  EXPECT_TRUE(owner.columnClicks.empty()) << "the check box is no column click";
  EXPECT_EQ(list.SortColumn(), -1);
  list.SetCheckAll(false);
  EXPECT_EQ(told.size(), 4u) << "set from code";
}

// Records the scroll requests the vertical bar sends to the list, in front of the list's own
// window procedure.
struct ScrollRecorder {
  static inline std::vector<std::pair<int, int>> requests;  // (code, high word)
  static inline HWND bar = nullptr;
  static inline WNDPROC next = nullptr;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_VSCROLL && reinterpret_cast<HWND>(lParam) == bar)
      requests.push_back({LOWORD(wParam), HIWORD(wParam)});
    return CallWindowProcW(next, window, message, wParam, lParam);
  }
  explicit ScrollRecorder(HWND list, HWND verticalBar) : list_(list) {
    requests.clear();
    bar = verticalBar;
    next = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure)));
  }
  ~ScrollRecorder() { SetWindowLongPtrW(list_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next)); }
  HWND list_;
};

std::string Describe(const std::vector<std::pair<int, int>>& requests) {
  std::string text;
  for (const auto& [code, high] : requests)
    text += std::to_string(code) + ":" + std::to_string(high) + " ";
  return text.empty() ? "(none)" : text;
}

TEST_F(ListViewTest, VerticalThumbDragScrollsTheList) {
  FillDemo(200, false);
  TListScrollBar& bar = list.VerticalBar();
  ASSERT_TRUE(IsWindowVisible(bar.Handle())) << "200 rows need the custom bar";
  EXPECT_EQ(GetWindowLongPtrW(Handle(), GWL_STYLE) & WS_VSCROLL, 0) << "the system bar stays";
  RECT barRect = {};
  GetClientRect(bar.Handle(), &barRect);
  const int free = barRect.bottom - 2 * kScrollButtonLength - bar.ThumbLength();
  const double perRow = double(free) / (bar.Max() - bar.Min());
  ASSERT_GT(perRow, 1.0) << "the bar is too short for this test: " << free << " pixels";
  const int x = barRect.right / 2;

  const int bottom = ListView_GetItemCount(Handle()) - ListView_GetCountPerPage(Handle());
  struct Case {
    const char* what;
    int rows;  // the drag, in rows
    std::vector<std::pair<int, int>> duringDrag;
    int position, top;  // the bar's and the list's
  } cases[] = {
      {"3 rows down", 3, {{SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}, {SB_LINEDOWN, 0}}, 3, 3},
      {"50 rows further", 50, {{SB_LINEDOWN, 50}}, 53, 53},
      {"20 rows back", -20, {{SB_LINEUP, 20}}, 33, 33},
      {"7 rows back", -7, std::vector<std::pair<int, int>>(7, {SB_LINEUP, 0}), 26, 26},
      {"past the bottom", 1000, {{SB_BOTTOM, 0}}, bar.Max(), bottom},
      {"past the top", -1000, {{SB_TOP, 0}}, 0, 0},
      {"back to row 26", 26, {{SB_LINEDOWN, 26}}, 26, 26},
  };
  for (const auto& c : cases) {
    ScrollRecorder recorder(Handle(), bar.Handle());
    const int start = bar.ThumbOffset() + bar.ThumbLength() / 2;
    const int end = start + static_cast<int>(std::lround(c.rows * perRow));
    SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, start));
    SendMessageW(bar.Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(x, end));
    EXPECT_EQ(Describe(ScrollRecorder::requests), Describe(c.duringDrag)) << c.what;
    EXPECT_EQ(ListView_GetTopIndex(Handle()), c.top) << c.what << ": during the drag";
    ScrollRecorder::requests.clear();
    SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, At(x, end));
    EXPECT_EQ(Describe(ScrollRecorder::requests),
              Describe({{SB_THUMBPOSITION, c.position}, {SB_ENDSCROLL, 0}}))
        << c.what;
    EXPECT_EQ(bar.Position(), c.position) << c.what;
    EXPECT_EQ(ListView_GetTopIndex(Handle()), c.top) << c.what << ": after the release";
    Pump(220);  // the next drag is told at once again
  }

  // Releasing the thumb puts the row at the bar's position on top even when the list stands
  // elsewhere (a request the list could not follow).
  ListView_Scroll(Handle(), 0, -5 * 50);
  ASSERT_EQ(ListView_GetTopIndex(Handle()), 21);
  const int thumb = bar.ThumbOffset() + bar.ThumbLength() / 2;
  SendMessageW(bar.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, thumb));
  SendMessageW(bar.Handle(), WM_LBUTTONUP, 0, At(x, thumb));
  EXPECT_EQ(ListView_GetTopIndex(Handle()), 26);

  // Keys: the list scrolls itself, the bar follows.
  SendMessageW(Handle(), WM_KEYDOWN, VK_END, 0);
  Pump();
  EXPECT_EQ(ListView_GetTopIndex(Handle()), bottom) << "end";
  EXPECT_EQ(bar.Position(), bottom) << "end";
  SendMessageW(Handle(), WM_KEYDOWN, VK_HOME, 0);
  Pump();
  EXPECT_EQ(ListView_GetTopIndex(Handle()), 0) << "home";
  EXPECT_EQ(bar.Position(), 0) << "home";
  ListView_Scroll(Handle(), 0, 26 * 50);

  // The wheel: one row a notch, the bar along with it.
  struct Wheel { int delta, top; } wheels[] = {{-WHEEL_DELTA, 27}, {-2 * WHEEL_DELTA, 29},
                                              {WHEEL_DELTA, 28}};
  for (const auto& w : wheels) {
    SendMessageW(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, w.delta), At(100, 100));
    EXPECT_EQ(ListView_GetTopIndex(Handle()), w.top) << "wheel " << w.delta;
    EXPECT_EQ(bar.Position(), w.top) << "wheel " << w.delta;
  }
}

TEST_F(ListViewTest, GroupsCollapseAndExpandKeepingOrder) {
  FillDemo(0, false);
  // Rows of groups 1 and 2 mixed, one without a group; group 3 has no rows.
  struct Row { const wchar_t* caption; int group; bool checked; } rows[] = {
      {L"a1", 1, false}, {L"b1", 2, true}, {L"a2", 1, true},
      {L"x", -1, false}, {L"b2", 2, false}, {L"a3", 1, false},
  };
  Rows().BeginUpdate();
  for (int i = 0; i < 6; ++i) {
    TListRow row;
    row.texts = {rows[i].caption, std::wstring(L"P") + rows[i].caption};
    row.group = rows[i].group;
    row.checked = rows[i].checked;
    row.image = i % 4;
    Rows().AddRow(std::move(row));
  }
  Rows().EndUpdate();
  list.SetOpenGroupDraw(true);
  EXPECT_EQ(Captions(), "Group|a1|a2|a3|Group|b1|b2|x")
      << "group 3 has no rows: it shows no header row";
  EXPECT_EQ(ListView_GetItemCount(Handle()), 8) << "the list's items are the display rows";
  EXPECT_TRUE(list.IsGroupHeaderRow(0));
  EXPECT_TRUE(list.IsGroupHeaderRow(4));
  EXPECT_FALSE(list.IsGroupHeaderRow(1));
  const std::string all = Captions();

  // The toggle button of a header row, where the row paints it.
  auto toggleOf = [&](int display) {
    RECT bounds = {}, client = {};
    ListView_GetItemRect(Handle(), display, &bounds, LVIR_BOUNDS);
    GetClientRect(Handle(), &client);
    bounds.right = std::max(bounds.right, client.right);
    const DibSection& picture = list.GroupDownImage();
    const ListRect toggle = GroupToggleRect(FromRect(bounds), picture.Width(), picture.Height());
    return POINT{(toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2};
  };
  const POINT first = toggleOf(0);
  Click(Handle(), first.x, first.y);
  EXPECT_EQ(Captions(), "Group|Group|b1|b2|x") << "after collapsing group 1";
  EXPECT_EQ(list.Groups()[0].extendedImage, -1);
  EXPECT_EQ(list.DisplayOfRow(0), -1) << "a1 is hidden";

  Click(Handle(), first.x, first.y);
  EXPECT_EQ(Captions(), all) << "after expanding group 1";
  EXPECT_EQ(Rows().Text(list.RowAtDisplay(2), 1), L"Pa2") << "rows keep their fields";
  EXPECT_TRUE(Rows().Checked(list.RowAtDisplay(2)));

  // A press on the toggle released outside the list toggles nothing and leaves the toggle
  // unpressed: the press held the mouse, so the release came back to the list.
  const DibSection before = Print(Handle());
  SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(first.x, first.y));
  EXPECT_EQ(GetCapture(), Handle()) << "the pressed toggle holds the mouse";
  const HWND capture = GetCapture();
  SendMessageW(capture != nullptr ? capture : owner.Handle(), WM_LBUTTONUP, 0, At(-30, 600));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Captions(), all) << "released outside";
  SendMessageW(Handle(), WM_MOUSELEAVE, 0, 0);
  const DibSection after = Print(Handle());
  int differing = 0;
  for (int y = 0; y < before.Height(); ++y)
    for (int x = 0; x < before.Width(); ++x) differing += Rgb(before, x, y) != Rgb(after, x, y);
  EXPECT_EQ(differing, 0) << "the toggle still looks pressed";

  // A click on the header row beside the toggle does nothing; a double click there toggles.
  RECT header = {};
  ListView_GetItemRect(Handle(), 4, &header, LVIR_BOUNDS);
  const int y = (header.top + header.bottom) / 2;
  Click(Handle(), 60, y);
  EXPECT_EQ(Captions(), all) << "a click beside the toggle";
  DoubleClick(Handle(), 60, y);
  EXPECT_EQ(Captions(), "Group|a1|a2|a3|Group|x") << "a double click on group 2's row";

  // A row that changes its group moves under the other header; the collapsed group keeps it.
  Rows().SetGroup(3, 2);
  EXPECT_EQ(Captions(), "Group|a1|a2|a3|Group");
  // Turning groups off shows every row in the source's order.
  list.SetOpenGroupDraw(false);
  EXPECT_EQ(Captions(), "a1|b1|a2|x|b2|a3");
  EXPECT_FALSE(list.IsGroupHeaderRow(0));
}

TEST_F(ListViewTest, CellClicksFireTheirEvents) {
  FillDemo(12, false);
  for (TEvent kind : {TEvent::ButtonClick, TEvent::LabelClick, TEvent::IconLabelClick,
                      TEvent::StarCaptionClick, TEvent::RowCheck})
    owner.Record(kind);
  std::vector<std::string>& events = owner.events;
  const DibSection& button = list.ButtonHoverImage();

  struct Case { const char* what; int row, column; int dx, dy; const char* event; } cases[] = {
      // offsets from the cell's top left; rows are 50 high
      {"button", 2, 3, 10 + button.Width() / 2, 25, "ButtonClick 2"},
      {"beside the button", 2, 3, 10 + button.Width() + 4, 25, nullptr},
      {"link text", 4, 4, 14, 25, "LabelClick 4"},
      {"above the link text", 4, 4, 14, 3, nullptr},
      {"star caption", 1, 6, 20, 34, "StarCaptionClick 1"},
      {"on the stars", 1, 6, 30, 18, nullptr},
      {"icon label", 5, 2, 60, 15, "IconLabelClick 5"},
      {"second line of the icon label", 5, 2, 60, 36, nullptr},
      {"plain text", 3, 1, 30, 25, nullptr},
  };
  for (const auto& c : cases) {
    events.clear();
    const RECT cell = Cell(Handle(), c.row, c.column);
    Click(Handle(), cell.left + c.dx, cell.top + c.dy);
    const std::vector<std::string> expected =
        c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{};
    EXPECT_EQ(events, expected) << c.what;
  }

  // A click on a cell selects its row, also with the list scrolled to the right, where the
  // list reports every full-row hit as one on its check box too.
  for (int scrolled : {0, 1}) {
    if (scrolled)
      SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 100),
                   reinterpret_cast<LPARAM>(list.HorizontalBar().Handle()));
    const int row = 6 + scrolled;
    const RECT cell = Cell(Handle(), row, 5);
    Click(Handle(), (cell.left + cell.right) / 2, cell.top + 4);
    EXPECT_EQ(list.SelectedRow(), row) << (scrolled ? "scrolled right" : "not scrolled");
  }
  SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0),
               reinterpret_cast<LPARAM>(list.HorizontalBar().Handle()));

  // The row's check box toggles on a click inside its square, once.
  RECT bounds = {};
  ListView_GetItemRect(Handle(), 3, &bounds, LVIR_BOUNDS);
  const ListRect box = RowCheckBoxRect(FromRect(bounds));
  const int x = (box.left + box.right) / 2, y = (box.top + box.bottom) / 2;
  ASSERT_FALSE(Rows().Checked(3));
  events.clear();
  Click(Handle(), x, y);
  EXPECT_TRUE(Rows().Checked(3)) << "first click";
  Click(Handle(), x, y);
  EXPECT_FALSE(Rows().Checked(3)) << "second click";
  EXPECT_EQ(events, (std::vector<std::string>{"RowCheck 3", "RowCheck 3"}));
  // A double click is two clicks of the box.
  DoubleClick(Handle(), x, y);
  EXPECT_FALSE(Rows().Checked(3)) << "double click";
  SendMessageW(Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(x, y));
  SendMessageW(Handle(), WM_LBUTTONUP, 0, At(x, y));
  EXPECT_TRUE(Rows().Checked(3)) << "the second half of a double click";
  // Pressed, then released outside the box: nothing changes, and the box lets go of the mouse.
  SendMessageW(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  EXPECT_EQ(GetCapture(), Handle()) << "the pressed box holds the mouse";
  SendMessageW(GetCapture() != nullptr ? GetCapture() : owner.Handle(), WM_LBUTTONUP, 0,
               At(x + 200, y));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_TRUE(Rows().Checked(3)) << "released outside the box";
  // The keyboard: Space checks or unchecks the focused row.
  list.SelectRow(3);
  SendMessageW(Handle(), WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(Handle(), WM_CHAR, L' ', 0);
  SendMessageW(Handle(), WM_KEYUP, VK_SPACE, 0);
  EXPECT_FALSE(Rows().Checked(3)) << "Space";
  EXPECT_EQ(list.SelectedRow(), 3) << "a blank is no search";
}

TEST_F(ListViewTest, EditorWritesBackOnEnter) {
  FillDemo(12, false);
  const HWND editor = list.EditorHandle();
  auto open = [&](int row) {
    const RECT cell = Cell(Handle(), row, 7);
    DoubleClick(Handle(), (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    return cell;
  };
  auto editorText = [&] {
    wchar_t text[100] = {};
    GetWindowTextW(editor, text, 100);
    return Narrow(text);
  };

  auto text = [&](int row) { return Narrow(Rows().Text(row, 7)); };
  const std::string old4 = text(4);
  const RECT cell = open(4);
  ASSERT_TRUE(list.EditorVisible()) << "a double click on an editable cell";
  EXPECT_EQ(editorText(), old4);
  EXPECT_EQ(GetFocus(), editor);
  RECT placed = {};
  GetWindowRect(editor, &placed);
  MapWindowPoints(HWND_DESKTOP, Handle(), reinterpret_cast<POINT*>(&placed), 2);
  const ListRect expected = EditorRect(FromRect(cell));
  EXPECT_EQ(FromRect(placed), expected) << "at " << placed.left << "," << placed.top;

  SetWindowTextW(editor, L"Changed here");
  SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(list.EditorVisible()) << "after Enter";
  EXPECT_EQ(text(4), "Changed here");

  // Leaving the editor writes back too; scrolling hides it without writing.
  open(5);
  SetWindowTextW(editor, L"Left behind");
  SetFocus(Handle());
  EXPECT_FALSE(list.EditorVisible()) << "after leaving it";
  EXPECT_EQ(text(5), "Left behind");

  // Rows that change under an open editor: its text goes to the row it was opened on, wherever
  // that row now is, and to no other.
  open(5);
  SetWindowTextW(editor, L"Follows its row");
  const std::string newcomer = "Inserted above";
  TListRow inserted;
  inserted.texts = {L"New", L"", L"", L"", L"", L"", L"", L"Inserted above"};
  Rows().InsertRow(0, std::move(inserted));
  EXPECT_FALSE(list.EditorVisible()) << "the rows moved under it";
  EXPECT_EQ(text(6), "Follows its row") << "the row it was opened on, now one lower";
  EXPECT_EQ(text(5), "Changed here") << "the row that took its number";
  EXPECT_EQ(text(0), newcomer);
  Rows().RemoveRow(0);

  const std::string old6 = text(6);
  open(6);
  ASSERT_TRUE(list.EditorVisible());
  SetWindowTextW(editor, L"Scrolled away");
  SendMessageW(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), At(100, 100));
  EXPECT_FALSE(list.EditorVisible()) << "after scrolling";
  EXPECT_EQ(text(6), old6);

  // Scrolled to the right, as the horizontal bar scrolls it.
  SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 120),
               reinterpret_cast<LPARAM>(list.HorizontalBar().Handle()));
  RECT row = {};
  ListView_GetItemRect(Handle(), 0, &row, LVIR_BOUNDS);
  EXPECT_EQ(row.left, -120) << "scrolled";
  open(7);
  EXPECT_TRUE(list.EditorVisible()) << "scrolled right";
  SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);

  // A double click on another kind of cell opens nothing.
  const RECT plain = Cell(Handle(), 2, 1);
  DoubleClick(Handle(), plain.left + 30, (plain.top + plain.bottom) / 2);
  EXPECT_FALSE(list.EditorVisible());
}

// Without pictures: white rows with the grid line, painted to the list's right edge, progress
// bars filled by their share, the header in the silver-to-button-face gradient.
TEST_F(ListViewTest, PaintsRowsWithoutPictures) {
  const wchar_t* captions[] = {L"Name", L"Progress"};
  for (int i = 0; i < 2; ++i) {
    std::wstring text = captions[i];
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = text.data();
    ListView_InsertColumn(Handle(), i, &column);
  }
  ASSERT_EQ(list.ColumnCount(), 2);
  list.InitColumns();
  list.SetColumnKind(1, CellKind::Progress);
  list.SetItemHeight(25);
  list.SetOpenOwnerDraw(true);
  const wchar_t* values[] = {L"0", L"50", L"150", L"abc"};
  TListRows rows;
  list.SetRowSource(&rows);
  for (int i = 0; i < 4; ++i) {
    TListRow row;
    row.texts = {L"row", values[i]};
    rows.AddRow(std::move(row));
  }
  UpdateWindow(owner.Handle());
  const DibSection printed = Print(Handle());
  ASSERT_TRUE(printed);
  RECT client = {};
  GetClientRect(Handle(), &client);
  const std::uint32_t grid = Rgb(list.ItemGridColor());
  for (int row = 0; row < 4; ++row) {
    RECT bounds = {};
    ListView_GetItemRect(Handle(), row, &bounds, LVIR_BOUNDS);
    ASSERT_EQ(bounds.bottom - bounds.top, 25) << "row " << row;
    EXPECT_EQ(Rgb(printed, 400, bounds.bottom - 1), grid) << "grid line of row " << row;
    EXPECT_EQ(Rgb(printed, client.right - 2, bounds.bottom - 1), grid)
        << "grid line at the right edge, row " << row;
    EXPECT_EQ(Rgb(printed, client.right - 2, bounds.top + 5), 0xFFFFFFu)
        << "the row is painted to the right edge, row " << row;
    const RECT cell = Cell(Handle(), row, 1);
    const ListRect bar = ProgressBarRect({cell.left, bounds.top, cell.right, bounds.bottom});
    const int y = bar.top + 1;  // above the percentage text
    const bool firstFilled = Rgb(printed, bar.left + 1, y) != 0xFFFFFFu;
    const bool lastFilled = Rgb(printed, bar.right - 2, y) != 0xFFFFFFu;
    const bool expectFirst = row == 1 || row == 2, expectLast = row == 2;
    EXPECT_EQ(firstFilled, expectFirst) << "progress " << Narrow(values[row]);
    EXPECT_EQ(lastFilled, expectLast) << "progress " << Narrow(values[row]);
    EXPECT_EQ(Rgb(printed, bar.left - 2, bar.top + 3), 0xA0A0A0u)
        << "frame of progress " << Narrow(values[row]);
  }
  RECT below = {};
  ListView_GetItemRect(Handle(), 3, &below, LVIR_BOUNDS);
  EXPECT_EQ(Rgb(printed, 50, below.bottom + 20), 0xFFFFFFu) << "below the rows";

  const DibSection header = Print(list.HeaderHandle());
  ASSERT_TRUE(header);
  EXPECT_EQ(Rgb(header, 70, 0), 0xC0C0C0u) << "gradient start";
  RECT item = {};
  Header_GetItemRect(list.HeaderHandle(), 1, &item);
  EXPECT_EQ(Rgb(header, item.left, item.bottom / 2), 0xFFFFFFu) << "divider of item 1";
  EXPECT_EQ(SendMessageW(Handle(), WM_ERASEBKGND, 0, 0), TRUE);
  list.SetRowSource(nullptr);
}


// The main window's list: three columns over rows that carry the ten sub-items of the
// inventory's row layout. Each header click sorts the model with the main list's rules; every
// field of every shown row reads back whole through the list's row source, and the selected
// program stays selected.
TEST_F(ListViewTest, MainListRowsKeepEveryFieldThroughEachSort) {
  ApplyListSkin(list, resources);
  list.SetItemHeight(25);
  const struct { const wchar_t* caption; int width; } columns[] = {
      {L"Software Name", 300}, {L"Size", 80}, {L"Install Date", 130}};
  for (int i = 0; i < 3; ++i) {
    std::wstring caption = columns[i].caption;
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = columns[i].width;
    column.pszText = caption.data();
    ListView_InsertColumn(Handle(), i, &column);
  }
  list.InitColumns();
  list.SetColumnKind(0, CellKind::IconText);

  const struct { const wchar_t *name, *size, *date; } programs[] = {
      {L"Quill", L"9.50 MB", L"3/4/2026"},      {L"atlas", L"1.20 GB", L""},
      {L"Zephyr", L"980.00 MB", L"12/1/2025"},  {L"Beacon", L"10.20 MB", L"2/2/2026"},
      {L"meridian", L"512 Byte", L"3/14/2026"}, {L"Cobalt", L"3.10 KB", L"1/9/2024"},
  };
  auto expectedRow = [&](size_t record) {
    InventoryRow row;
    row.Caption = programs[record].name;
    row.ImageIndex = int(record % 4);
    row.SubItems = {programs[record].size, programs[record].date, L"2." + std::to_wstring(record),
                    L"Publisher " + std::to_wstring(record), L"http://help/" + std::to_wstring(record),
                    L"C:\\Programs\\" + std::wstring(programs[record].name), L"HKEY_LOCAL_MACHINE",
                    L"\\SOFTWARE\\Uninstall\\" + std::wstring(programs[record].name),
                    std::to_wstring(record), record % 2 ? L"-1" : L"0"};
    return row;
  };
  TSoftwareRows model;
  list.SetRowSource(&model.Rows());
  model.BeginUpdate();
  for (size_t record = 0; record < std::size(programs); ++record) model.AddRow(expectedRow(record));
  model.EndUpdate();
  ASSERT_EQ(ListView_GetItemCount(Handle()), 6);

  // The owner sorts on a column click: the same column flips, another starts ascending by name
  // and largest or newest first by size and date.
  int sortColumn = -1;
  bool descending = false;
  owner.Bind(kListName, TEvent::ColumnClick, [&](TControlEvent& e) {
    descending = e.column == sortColumn ? !descending : e.column != 0;
    sortColumn = e.column;
    model.Sort(static_cast<SoftwareSortColumn>(e.column), descending, [](std::wstring_view text) {
      return ParseShortDate(text, L"M/d/yyyy", 2026);
    });
  });
  list.SelectRow(model.RowOfRecord(2));  // Zephyr
  const HWND header = list.HeaderHandle();
  struct Case { int column; const char* order; } cases[] = {
      {0, "atlas|Beacon|Cobalt|meridian|Quill|Zephyr"},
      {0, "Zephyr|Quill|meridian|Cobalt|Beacon|atlas"},
      {1, "atlas|Zephyr|Beacon|Quill|Cobalt|meridian"},
      {2, "meridian|Quill|Beacon|Zephyr|Cobalt|atlas"},
      {2, "atlas|Cobalt|Zephyr|Beacon|Quill|meridian"},
  };
  for (const Case& c : cases) {
    RECT item = {};
    Header_GetItemRect(header, c.column, &item);
    Click(header, (item.left + item.right) / 2, (item.top + item.bottom) / 2);
    const std::string what = "after a click on column " + std::to_string(c.column);
    EXPECT_EQ(Captions(), c.order) << what;
    const TListRowSource* source = list.RowSource();
    ASSERT_NE(source, nullptr);
    for (int display = 0; display < list.DisplayCount(); ++display) {
      const int row = list.RowAtDisplay(display);
      const std::wstring index(source->Text(row, kRecordIndexSubItem));
      const InventoryRow expected = expectedRow(size_t(std::stoul(index)));
      EXPECT_EQ(Narrow(source->Text(row, 0)), Narrow(expected.Caption)) << what;
      for (int subItem = 1; subItem <= kRowSubItemCount; ++subItem)
        EXPECT_EQ(Narrow(source->Text(row, subItem)), Narrow(expected.SubItem(subItem)))
            << what << ", " << Narrow(expected.Caption) << ", sub-item " << subItem;
      EXPECT_EQ(source->ImageIndex(row), expected.ImageIndex) << what;
    }
    EXPECT_EQ(model.RecordOfRow(list.SelectedRow()), std::optional<size_t>(2))
        << what << ": the selection follows the program";
    EXPECT_EQ(ListView_GetNextItem(Handle(), -1, LVNI_SELECTED),
              list.DisplayOfRow(model.RowOfRecord(2)))
        << what;
  }
  list.SetRowSource(nullptr);
}

// The icon view is painted by the list view itself: it asks for each item's text and image,
// and the list answers from the row source; typing a name finds its row.
TEST_F(ListViewTest, IconViewAndTypeAheadReadTheRowSource) {
  FillDemo(30, false);
  list.SetOpenOwnerDraw(false);
  const LONG_PTR style = GetWindowLongPtrW(Handle(), GWL_STYLE);
  SetWindowLongPtrW(Handle(), GWL_STYLE, (style & ~LVS_TYPEMASK) | LVS_ICON);
  UpdateWindow(Handle());
  for (int row : {0, 7, 29}) {
    wchar_t text[128] = {};
    ListView_GetItemText(Handle(), row, 0, text, 128);
    EXPECT_EQ(Narrow(text), Narrow(Rows().Text(row, 0))) << "row " << row;
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ASSERT_TRUE(ListView_GetItem(Handle(), &item));
    EXPECT_EQ(item.iImage, Rows().ImageIndex(row)) << "row " << row;
  }
  LVFINDINFOW find = {};
  find.flags = LVFI_PARTIAL | LVFI_STRING | LVFI_WRAP;
  find.psz = L"kest";
  EXPECT_EQ(ListView_FindItem(Handle(), -1, &find), 10) << "Kestrel Chess";
  find.psz = L"nothing like it";
  EXPECT_EQ(ListView_FindItem(Handle(), -1, &find), -1);
}

// Records, in front of the list's window procedure, the height of the small image list the
// list holds when it is given a new one (-1 when the one it holds is no longer alive).
struct Recorder {
  static inline WNDPROC next = nullptr;
  static inline std::vector<int> oldHeights;
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == LVM_SETIMAGELIST && wParam == LVSIL_SMALL) {
      const HIMAGELIST old = ListView_GetImageList(window, LVSIL_SMALL);
      int width = 0, height = 0;
      oldHeights.push_back(old != nullptr && ImageList_GetIconSize(old, &width, &height) ? height
                                                                                         : -1);
    }
    return CallWindowProcW(next, window, message, wParam, lParam);
  }
};

// Changing the row height gives the list its new image list while the old one still lives.
TEST_F(ListViewTest, RowHeightChangeReplacesTheImageListBeforeFreeingIt) {
  FillDemo(5, false);
  Recorder::oldHeights.clear();
  Recorder::next = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Recorder::Procedure)));
  list.SetItemHeight(30);
  list.SetItemHeight(40);
  SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Recorder::next));
  EXPECT_EQ(Recorder::oldHeights, (std::vector<int>{49, 29})) << "-1: the list held a freed list";
  RECT bounds = {};
  ListView_GetItemRect(Handle(), 0, &bounds, LVIR_BOUNDS);
  EXPECT_EQ(bounds.bottom - bounds.top, 40);
}

// Scrolled far to the right the header is wider than the screen; all of it is painted.
TEST_F(ListViewTest, HeaderIsPaintedBeyondTheScreenWidth) {
  FillDemo(5, false);
  for (int column = 0; column < kDemoColumnCount; ++column)
    ListView_SetColumnWidth(Handle(), column, 500);  // 4,000 pixels in all
  list.UpdateScrollBars();
  const int screen = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  SendMessageW(Handle(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 2 * screen),
               reinterpret_cast<LPARAM>(list.HorizontalBar().Handle()));
  const HWND header = list.HeaderHandle();
  RECT client = {};
  GetClientRect(header, &client);
  ASSERT_GT(client.right, 2 * screen + 100) << "the header did not follow the scroll";
  const DibSection printed = Print(header);
  ASSERT_TRUE(printed);
  int unpainted = 0;
  for (int x = 2 * screen; x < client.right; x += 7)
    unpainted += (printed.Pixel(x, client.bottom / 2) == test::kPrintSentinel);
  EXPECT_EQ(unpainted, 0) << "pixels left as they were beyond x = " << 2 * screen;
  // On the screen, too: the visible end of the header is painted.
  RedrawWindow(header, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The owner hears of the wheel with the keys held and the mouse's place; a handler can keep the
// list from scrolling.
TEST_F(ListViewTest, WheelEventCarriesKeysAndPlace) {
  FillDemo(100, false);
  std::vector<TControlEvent> wheels;
  bool keep = false;
  owner.Bind(kListName, TEvent::MouseWheel, [&](TControlEvent& e) {
    wheels.push_back(e);
    e.handled = keep;
  });
  SendMessageW(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -WHEEL_DELTA), At(321, 234));
  ASSERT_EQ(wheels.size(), 1u);
  EXPECT_EQ(wheels[0].delta, -WHEEL_DELTA);
  EXPECT_EQ(wheels[0].key, unsigned(MK_CONTROL));
  EXPECT_EQ(wheels[0].x, 321);
  EXPECT_EQ(wheels[0].y, 234);
  EXPECT_EQ(ListView_GetTopIndex(Handle()), 1);
  keep = true;
  SendMessageW(Handle(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), At(10, 10));
  EXPECT_EQ(ListView_GetTopIndex(Handle()), 1) << "the handler kept the list where it was";
}


// Narrowing the columns moves the cells: the rows end where the columns end, and a group's
// toggle sits at the list's right end again, where a click on it collapses the group.
TEST_F(ListViewTest, ColumnWidthChangesMoveTheCells) {
  SetWindowPos(Handle(), nullptr, 0, 0, 591, 300, SWP_NOMOVE | SWP_NOZORDER);
  FillDemo(40, true);
  list.SetItemHeight(46);
  const int widths[kDemoColumnCount] = {116, 58, 90, 86, 66, 46, 72, 42};
  for (int column = 0; column < kDemoColumnCount; ++column)
    ListView_SetColumnWidth(Handle(), column, widths[column]);
  list.UpdateScrollBars();
  UpdateWindow(owner.Handle());

  // The editable cell of the last column is framed 8 pixels inside its right edge: a grey
  // outer line, the black inner one inside it, the row's background beyond.
  RECT note = {}, row = {};
  Header_GetItemRect(list.HeaderHandle(), kDemoColumnCount - 1, &note);
  ListView_GetItemRect(Handle(), 1, &row, LVIR_BOUNDS);
  const DibSection printed = Print(Handle());
  const int middle = (row.top + row.bottom) / 2;
  EXPECT_EQ(Rgb(printed, note.right - 9, middle), 0xC8C8C8u) << "the frame's outer line";
  EXPECT_EQ(Rgb(printed, note.right - 10, middle), 0u) << "the frame's inner line";
  EXPECT_NE(Rgb(printed, note.right - 3, middle), 0xC8C8C8u) << "beyond the frame";

  RECT client = {}, header = {};
  GetClientRect(Handle(), &client);
  ListView_GetItemRect(Handle(), 0, &header, LVIR_BOUNDS);
  header.right = std::max(header.right, client.right);
  const DibSection& picture = list.GroupDownImage();
  const ListRect toggle = GroupToggleRect(FromRect(header), picture.Width(), picture.Height());
  Click(Handle(), (toggle.left + toggle.right) / 2, (toggle.top + toggle.bottom) / 2);
  EXPECT_TRUE(list.IsGroupHeaderRow(1)) << "group 1 collapsed: group 2's header follows";
}


// A search narrows 200 rows to a few while the list stands far down: the few rows show from the
// top, the bar goes, and the selected row that is still there stays selected.
TEST_F(ListViewTest, RefillWithFewerRowsShowsThemFromTheTop) {
  FillDemo(200, false);
  list.SelectRow(150);
  ListView_EnsureVisible(Handle(), 199, FALSE);
  ASSERT_GT(ListView_GetTopIndex(Handle()), 100);
  const ListRowId kept = Rows().RowId(150);
  Rows().BeginUpdate();
  for (int row = Rows().RowCount() - 1; row >= 0; --row)
    if (row % 40 != 30) Rows().RemoveRow(row);
  Rows().EndUpdate();
  UpdateWindow(owner.Handle());
  EXPECT_EQ(ListView_GetItemCount(Handle()), 5);
  EXPECT_EQ(ListView_GetTopIndex(Handle()), 0);
  EXPECT_FALSE(IsWindowVisible(list.VerticalBar().Handle())) << "five rows fit";
  EXPECT_EQ(list.SelectedRow(), Rows().RowOfId(kept));
  EXPECT_EQ(Rows().RowOfId(kept), 3);
  const DibSection printed = Print(Handle());
  RECT last = {};
  ListView_GetItemRect(Handle(), 4, &last, LVIR_BOUNDS);
  EXPECT_EQ(Rgb(printed, 300, last.bottom - 1), Rgb(list.ItemGridColor()))
      << "the fifth row's grid line, painted where it belongs";
}

}  // namespace
}  // namespace tavik
