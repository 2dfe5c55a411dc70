// TPageNote under Wine: where pages go when added, which page is active after one goes, that
// only the active page is shown, and that a page lets the mouse through to the window beneath.
#include "controls/page_note.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavik {
namespace {

// A top-level parent for the control. Each test makes its own and never shows it.
class TOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikPageNoteOwnerTest";
  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 300, nullptr,
                           0) != nullptr;
  }
};

// The pages' numbers (their order of creation, from 0) as the control holds them, the active
// one in brackets.
std::string Describe(const TPageNote& note, const std::vector<TPageTab*>& made) {
  std::string text;
  for (int i = 0; i < note.TabCount(); ++i) {
    // Stays -1 for a page the test did not record in made.
    int number = -1;
    for (std::size_t k = 0; k < made.size(); ++k)
      if (made[k] == note.Page(i)) number = static_cast<int>(k);
    const std::string name = std::to_string(number);
    text += (i == note.TabIndex() ? "[" + name + "]" : name) + " ";
  }
  // Gives "(none)" rather than an empty string when the control holds no pages.
  return text.empty() ? "(none)" : text;
}

// Which pages are shown (their own visible style).
std::string Visibility(const TPageNote& note) {
  std::string text;
  for (int i = 0; i < note.TabCount(); ++i)
    text += (GetWindowLongW(note.Page(i)->Handle(), GWL_STYLE) & WS_VISIBLE) != 0 ? "v" : "-";
  return text;
}

// Create with 0, 0 gives a 150 x 150 client area, and each page fills it.
TEST(PageNote, NewPageGoesAfterTheActiveOneAndIsShown) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TPageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
  RECT size = {};
  GetClientRect(note.Handle(), &size);
  EXPECT_EQ(size.right, 150);
  EXPECT_EQ(size.bottom, 150);
  EXPECT_EQ(note.TabIndex(), -1);
  EXPECT_EQ(note.ActivePage(), nullptr);

  std::vector<TPageTab*> made;
  // In the third case, selecting page 0 and adding puts page 2 at index 1, before page 1. In the
  // last, index 3 holds page 1, so page 4 goes to the end.
  struct Case { int select; const char* expected; const char* visible; } cases[] = {
      {-1, "[0] ", "v"},        {-1, "0 [1] ", "-v"},      {0, "0 [2] 1 ", "-v-"},
      {-1, "0 2 [3] 1 ", "--v-"}, {3, "0 2 3 1 [4] ", "----v"},
  };
  for (const Case& c : cases) {
    // A select of -1 keeps the page the previous AddPage made active.
    if (c.select >= 0) note.SetTabIndex(c.select);
    TPageTab* page = note.AddPage();
    ASSERT_NE(page, nullptr);
    made.push_back(page);
    EXPECT_EQ(Describe(note, made), c.expected) << "page " << made.size() - 1;
    EXPECT_EQ(Visibility(note), c.visible) << "page " << made.size() - 1;
    EXPECT_EQ(note.ActivePage(), page) << "page " << made.size() - 1;
    RECT area = {};
    GetWindowRect(page->Handle(), &area);
    EXPECT_EQ(area.right - area.left, 150) << "page " << made.size() - 1;
    EXPECT_EQ(area.bottom - area.top, 150) << "page " << made.size() - 1;
  }
}

TEST(PageNote, RemovingAPageSelectsTheOneInItsPlace) {
  struct Case { int active, removed; const char* expected; } cases[] = {
      {1, 1, "0 [2] "},  // the active middle page: the third took its place
      {0, 0, "[1] 2 "},  {2, 2, "[0] 1 "},  // the last one: back to the first
      {0, 2, "[0] 1 "},  {2, 0, "1 [2] "},  // another page: the active one stays
  };
  // Each case builds a fresh control, so removals do not accumulate.
  for (const Case& c : cases) {
    TOwner owner;
    ASSERT_TRUE(owner.Create());
    TPageNote note;
    ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
    std::vector<TPageTab*> made;
    // Three additions leave page 2 active, which SetTabIndex then changes to the case's page.
    for (int i = 0; i < 3; ++i) made.push_back(note.AddPage());  // 0 1 2, each after the last
    ASSERT_EQ(Describe(note, made), "0 1 [2] ");
    note.SetTabIndex(c.active);
    // The handle is taken first so the window can be checked after the page is removed.
    const HWND window = made[c.removed]->Handle();
    EXPECT_TRUE(note.RemovePage(made[c.removed]));
    EXPECT_FALSE(IsWindow(window)) << "removed " << c.removed << ": its window stayed";
    EXPECT_EQ(Describe(note, made), c.expected) << "active " << c.active << ", removed "
                                                << c.removed;
    const std::string shown = Visibility(note);
    // The only shown page must be at the active index: removing 0 with 2 active leaves "1 [2] "
    // and shows "-v".
    EXPECT_EQ(shown.find('v'), static_cast<std::size_t>(note.TabIndex()))
        << "active " << c.active << ", removed " << c.removed << ": shown " << shown;
    // The first and last 'v' coincide, so no second page is shown.
    EXPECT_EQ(shown.rfind('v'), shown.find('v')) << "shown " << shown;
    EXPECT_FALSE(note.RemovePage(made[c.removed])) << "removed twice";
  }
}

TEST(PageNote, LastPageLeavesNoActivePage) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TPageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
  TPageTab* page = note.AddPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(note.RemovePage(page));
  EXPECT_EQ(note.TabCount(), 0);
  EXPECT_EQ(note.TabIndex(), -1);
  EXPECT_EQ(note.ActivePage(), nullptr);
}

// Destroying page 0's window, without RemovePage, drops it from the control and clears its Note().
// Page 1 then takes index 0 and becomes active.
TEST(PageNote, DestroyedPageWindowLeavesThePages) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TPageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
  std::vector<TPageTab*> made;
  for (int i = 0; i < 3; ++i) made.push_back(note.AddPage());
  note.SetTabIndex(0);
  DestroyWindow(made[0]->Handle());
  EXPECT_EQ(Describe(note, made), "[1] 2 ");
  EXPECT_EQ(made[0]->Note(), nullptr);
}

TEST(PageNote, TabIndexOutsideOrActiveChangesNothing) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TPageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
  std::vector<TPageTab*> made;
  for (int i = 0; i < 3; ++i) made.push_back(note.AddPage());
  struct Case { int index; const char* expected; } cases[] = {
      {0, "[0] 1 2 "}, {3, "[0] 1 2 "}, {-1, "[0] 1 2 "}, {0, "[0] 1 2 "}, {2, "0 1 [2] "},
  };
  for (const Case& c : cases) {
    note.SetTabIndex(c.index);
    EXPECT_EQ(Describe(note, made), c.expected) << "index " << c.index;
  }
  // Showing a page, or naming its window to ShowChild, makes that page active.
  made[1]->Show();
  EXPECT_EQ(Describe(note, made), "0 [1] 2 ") << "showing page 1";
  EXPECT_TRUE(note.ShowChild(made[0]->Handle()));
  EXPECT_EQ(Describe(note, made), "[0] 1 2 ") << "showing the child that is page 0";
}

// The button starts hidden and parented to the control itself rather than to a page.
TEST(PageNote, ChildShownOnTheControlMovesOntoTheActivePage) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TPageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
  const HWND button = CreateWindowExW(0, L"BUTTON", L"x", WS_CHILD, 5, 5, 40, 20, note.Handle(),
                                      nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_FALSE(note.ShowChild(button)) << "without pages";
  TPageTab* page = note.AddPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(note.ShowChild(button));
  EXPECT_EQ(GetParent(button), page->Handle());
  EXPECT_NE(GetWindowLongW(button, GWL_STYLE) & WS_VISIBLE, 0);
  // After the first call its parent is the page, so the control no longer accepts it.
  EXPECT_FALSE(note.ShowChild(button)) << "no longer a child of the control";
}

TEST(PageNote, PageLetsTheMouseThrough) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TPageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0));
  TPageTab* page = note.AddPage();
  ASSERT_NE(page, nullptr);
  // The middle of the 150 x 150 control, turned into screen coordinates because WM_NCHITTEST takes
  // them.
  POINT middle = {75, 75};
  ClientToScreen(note.Handle(), &middle);
  const LPARAM at = MAKELPARAM(static_cast<WORD>(middle.x), static_cast<WORD>(middle.y));
  // The page answers HTTRANSPARENT, so hit testing passes to the control beneath it, which answers
  // HTCLIENT.
  EXPECT_EQ(SendMessageW(page->Handle(), WM_NCHITTEST, 0, at), HTTRANSPARENT);
  EXPECT_EQ(SendMessageW(note.Handle(), WM_NCHITTEST, 0, at), HTCLIENT);
}

}  // namespace
}  // namespace tavik
