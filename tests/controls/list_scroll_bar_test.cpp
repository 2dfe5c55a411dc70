// TListScrollBar under Wine, driven by the mouse messages a user's clicks produce: what its owner
// is told (WM_VSCROLL / WM_HSCROLL, recorded by a real owner window) and what it paints.
#include "controls/list_scroll_bar.h"

#include <gtest/gtest.h>

#include "test_support/message_pump.h"
#include "test_support/print_client.h"

#include <string>
#include <vector>

#include "controls/dib_section.h"

namespace tavik {
namespace {

// One notification as the owner received it. code is the low word of wParam and high the high
// word, which carries a position or a step count. The defaulted == lets whole sequences be
// compared with vector ==.
struct Scroll {
  UINT message;
  int code, high;
  bool operator==(const Scroll&) const = default;
};

// Renders each notification as V or H, then the code and high word, for failure messages; an empty
// sequence reads "(none)".
std::string Describe(const std::vector<Scroll>& scrolls) {
  std::string text;
  for (const auto& s : scrolls)
    text += (s.message == WM_VSCROLL ? "V" : "H") + std::to_string(s.code) + ":" +
            std::to_string(s.high) + " ";
  return text.empty() ? "(none)" : text;
}

// A real top-level window. It records every WM_VSCROLL and WM_HSCROLL it receives together with
// the sending handle, and passes all other messages to TWindowBase.
class TOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikScrollBarOwnerTest";
  std::vector<Scroll> scrolls;
  HWND from = nullptr;

  // Registers the class and then creates a 400 × 400 window; returns false if either step fails.
  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 400, nullptr,
                           0) != nullptr;
  }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VSCROLL || message == WM_HSCROLL) {
      scrolls.push_back({message, LOWORD(wParam), HIWORD(wParam)});
      // A control's scroll message carries the control's handle in lParam; each test checks that
      // it is the bar.
      from = reinterpret_cast<HWND>(lParam);
      return 0;
    }
    return TWindowBase::OnMessage(message, wParam, lParam);
  }
};

// Runs the message loop for a while so that posted messages and painting from the previous step
// are handled before the next one.
void Pump(DWORD milliseconds = 50) { test::PumpMessagesFor(milliseconds); }

enum class Mouse { Down, Move, Up };
struct Step { Mouse what; int x, y; };

// Sends each mouse message with SendMessageW, so the bar has processed the whole gesture when
// Drive returns. Down and Move carry MK_LBUTTON as the held button and Up carries none.
// Coordinates are client coordinates of the bar, packed as 16-bit values by MAKELPARAM, so -40 and
// 390 arrive as positions outside the bar.
void Drive(HWND bar, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    const LPARAM at = MAKELPARAM(s.x, s.y);
    switch (s.what) {
      case Mouse::Down: SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, at); break;
      case Mouse::Move: SendMessageW(bar, WM_MOUSEMOVE, MK_LBUTTON, at); break;
      case Mouse::Up: SendMessageW(bar, WM_LBUTTONUP, 0, at); break;
    }
  }
}

// Short name for the message in the expected tables below.
constexpr int V = WM_VSCROLL;

// A vertical bar 14 × 300 with the skin's buttons and range 0–200: the track runs from 14 to
// 286, the thumb is 300 − 28 − 200 = 72 long, so one pixel of free track is one row.
TEST(ListScrollBar, MouseOnTheVerticalBarTellsTheOwner) {
  using M = Mouse;
  // Each case starts the bar at start, plays steps, and expects exactly the notifications in told
  // and the final position.
  struct Case {
    const char* what;
    int start;
    std::vector<Step> steps;
    std::vector<Scroll> told;
    int position;
  } cases[] = {
      {"drag the thumb 3 rows down", 0,
       {{M::Down, 7, 50}, {M::Move, 7, 53}, {M::Up, 7, 53}},
       {{V, SB_LINEDOWN, 0}, {V, SB_LINEDOWN, 0}, {V, SB_LINEDOWN, 0},
        {V, SB_THUMBPOSITION, 3}, {V, SB_ENDSCROLL, 0}},
       3},
      // thumb at 17…89; centred under 89 it stands for row 53
      {"click the track 50 rows further", 3,
       {{M::Down, 7, 89}, {M::Up, 7, 89}},
       {{V, SB_LINEDOWN, 50}, {V, SB_THUMBPOSITION, 53}, {V, SB_ENDSCROLL, 0}},
       53},
      // thumb at 67…139; centred under 39 it stands for row 3
      {"click the track 50 rows back", 53,
       {{M::Down, 7, 39}, {M::Up, 7, 39}},
       {{V, SB_LINEUP, 50}, {V, SB_THUMBPOSITION, 3}, {V, SB_ENDSCROLL, 0}},
       3},
      {"click the down arrow", 10,
       {{M::Down, 7, 295}, {M::Up, 7, 295}},
       {{V, SB_LINEDOWN, 0}, {V, SB_THUMBPOSITION, 11}, {V, SB_ENDSCROLL, 0}},
       11},
      {"click the track above row 0", 53,
       {{M::Down, 7, 20}, {M::Up, 7, 20}},
       {{V, SB_TOP, 0}, {V, SB_THUMBPOSITION, 0}, {V, SB_ENDSCROLL, 0}},
       0},
      {"click the up arrow at the top", 0,
       {{M::Down, 7, 5}, {M::Up, 7, 5}},
       {{V, SB_THUMBPOSITION, 0}, {V, SB_ENDSCROLL, 0}},
       0},
      {"moving over the held up arrow steps once per move", 20,
       {{M::Down, 7, 5}, {M::Move, 7, 6}, {M::Move, 7, 7}, {M::Up, 7, 7}},
       {{V, SB_LINEUP, 0}, {V, SB_LINEUP, 0}, {V, SB_LINEUP, 0},
        {V, SB_THUMBPOSITION, 17}, {V, SB_ENDSCROLL, 0}},
       17},
      {"drag past the bottom", 100,
       {{M::Down, 7, 124}, {M::Move, 7, 390}, {M::Up, 7, 390}},
       {{V, SB_BOTTOM, 0}, {V, SB_THUMBPOSITION, 200}, {V, SB_ENDSCROLL, 0}},
       200},
      {"drag above the top", 5,
       {{M::Down, 7, 30}, {M::Move, 7, -40}, {M::Up, 7, -40}},
       {{V, SB_TOP, 0}, {V, SB_THUMBPOSITION, 0}, {V, SB_ENDSCROLL, 0}},
       0},
      // the first move is told at once, the next ones within 200 ms wait for the release
      {"a fast drag is told once, then on release", 0,
       {{M::Down, 7, 50}, {M::Move, 7, 52}, {M::Move, 7, 54}, {M::Move, 7, 56}, {M::Up, 7, 56}},
       {{V, SB_LINEDOWN, 0}, {V, SB_LINEDOWN, 0}, {V, SB_LINEDOWN, 0}, {V, SB_LINEDOWN, 0},
        {V, SB_LINEDOWN, 0}, {V, SB_LINEDOWN, 0}, {V, SB_THUMBPOSITION, 6},
        {V, SB_ENDSCROLL, 0}},
       6},
  };
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TListScrollBar bar(true);
  ASSERT_TRUE(bar.Create(owner.Handle(), 0, 0, 14, 300));
  // The skin supplies the arrow pictures that make the two 14-pixel buttons; the track from 14 to
  // 286 in the table depends on them.
  ASSERT_TRUE(bar.LoadSkin());
  bar.SetMax(200);
  // The expected pixels in the table assume this thumb length, so the test stops here if it
  // differs.
  ASSERT_EQ(bar.ThumbLength(), 72);
  for (const auto& c : cases) {
    // Each case sets its own start. The owner's list is cleared only after pumping, so nothing
    // left over from the previous case or from SetPosition is counted.
    bar.SetPosition(c.start);
    Pump();
    owner.scrolls.clear();
    // The fast-drag case depends on its moves arriving within 200 ms, so the elapsed time is
    // printed with a mismatch to explain it.
    const DWORD began = GetTickCount();
    Drive(bar.Handle(), c.steps);
    const DWORD took = GetTickCount() - began;
    EXPECT_TRUE(owner.scrolls == c.told)
        << c.what << ": told " << Describe(owner.scrolls) << "expected " << Describe(c.told)
        << "(" << took << " ms)";
    EXPECT_EQ(bar.Position(), c.position) << c.what;
    EXPECT_EQ(owner.from, bar.Handle()) << c.what;
    // Every gesture ends with a release, after which the bar must have left its drag state and
    // given up the mouse capture.
    EXPECT_FALSE(bar.Dragging()) << c.what;
    EXPECT_NE(GetCapture(), bar.Handle()) << c.what << ": the capture is released";
  }
}

TEST(ListScrollBar, HorizontalBarTellsThePosition) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TListScrollBar bar(false);
  ASSERT_TRUE(bar.Create(owner.Handle(), 0, 0, 300, 14));
  ASSERT_TRUE(bar.LoadSkin());
  bar.SetMax(100);  // thumb (1 − 100/300) × 272 = 181, free track 91 pixels for 100 units
  ASSERT_EQ(bar.ThumbLength(), 181);
  // Moves the thumb by exactly its 91 free pixels, which reaches the maximum of 100. The bar
  // reports one SB_THUMBTRACK with 100 rather than line steps.
  Drive(bar.Handle(), {{Mouse::Down, 30, 7}, {Mouse::Move, 30 + 91, 7}, {Mouse::Up, 30 + 91, 7}});
  const std::vector<Scroll> told = {{WM_HSCROLL, SB_THUMBTRACK, 100},
                                    {WM_HSCROLL, SB_THUMBPOSITION, 100},
                                    {WM_HSCROLL, SB_ENDSCROLL, 0}};
  EXPECT_TRUE(owner.scrolls == told) << Describe(owner.scrolls);
  EXPECT_EQ(bar.Position(), 100);
}

TEST(ListScrollBar, RangeAndPositionRules) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  // Default-constructed and without a skin; the defaults are a maximum of 100 and a position of 0.
  TListScrollBar bar;
  ASSERT_TRUE(bar.Create(owner.Handle(), 0, 0, 14, 300));
  EXPECT_EQ(bar.Max(), 100);
  EXPECT_EQ(bar.Position(), 0);
  // In each case a 0 means "leave unchanged", and setMax -1 means "set the maximum to the current
  // minimum". The calls are made in the order position, maximum, minimum.
  struct Case { const char* what; int setMax, setMin, setPosition; int max, min, position; }
  cases[] = {
      {"position above the maximum", 0, 0, 150, 100, 0, 100},
      {"position below the minimum", 0, 0, -5, 100, 0, 0},
      {"new maximum resets the position", 50, 0, 0, 50, 0, 0},
      {"maximum at the minimum is ignored", -1, 0, 20, 50, 0, 20},
      {"minimum at the maximum is ignored", 0, 50, 30, 50, 0, 30},
  };
  for (const auto& c : cases) {
    // The position is also set when no maximum is given, so the first two cases apply 150 and -5
    // and see them clamped to 100 and 0.
    if (c.setPosition != 0 || c.setMax == 0) bar.SetPosition(c.setPosition);
    // A maximum equal to the minimum is ignored, so the maximum stays 50 and the position 20 set
    // just before is kept.
    if (c.setMax == -1) bar.SetMax(bar.Min());
    else if (c.setMax != 0) bar.SetMax(c.setMax);
    if (c.setMin != 0) bar.SetMin(c.setMin);
    EXPECT_EQ(bar.Max(), c.max) << c.what;
    EXPECT_EQ(bar.Min(), c.min) << c.what;
    EXPECT_EQ(bar.Position(), c.position) << c.what;
  }
  // Changing the range or position from code never notifies the owner.
  EXPECT_TRUE(owner.scrolls.empty()) << "the owner set them: " << Describe(owner.scrolls);
  // Without arrow pictures there are no buttons: the thumb may use the whole length.
  bar.SetMax(100);
  // With no buttons, the thumb starts at pixel 0 at position 0, and at the maximum it ends at the
  // last pixel, 300.
  EXPECT_EQ(bar.ThumbOffset(), 0);
  bar.SetPosition(100);
  EXPECT_EQ(bar.ThumbOffset() + bar.ThumbLength(), 300);
}

// The bar printed into a bitmap of a colour it never uses covers every pixel, and its thumb,
// track and arrows are drawn from different pictures.
TEST(ListScrollBar, PrintsItsPictures) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  struct Case { const char* what; bool vertical; int width, height; } cases[] = {
      {"vertical", true, 14, 300},
      {"horizontal", false, 300, 14},
  };
  for (const auto& c : cases) {
    TListScrollBar bar(c.vertical);
    ASSERT_TRUE(bar.Create(owner.Handle(), 0, 0, c.width, c.height)) << c.what;
    ASSERT_TRUE(bar.LoadSkin()) << c.what;
    bar.SetMax(200);
    // The bar is printed into a bitmap first filled with the sentinel colour, so any pixel still
    // equal to it was never painted.
    DibSection target = test::PrintClient(bar.Handle(), c.width, c.height);
    ASSERT_TRUE(target) << c.what;
    const std::uint32_t sentinel = test::kPrintSentinel;

    int untouched = 0;
    for (int i = 0; i < c.width * c.height; ++i)
      if ((target.Pixels()[i] & 0xFFFFFF) == (sentinel & 0xFFFFFF)) ++untouched;
    EXPECT_EQ(untouched, 0) << c.what;
    // Samples along the bar's length at 7, the middle of its 14-pixel thickness.
    auto at = [&](int along) {
      return (c.vertical ? target.Pixel(7, along) : target.Pixel(along, 7)) & 0xFFFFFF;
    };
    // With the position at 0, the thumb starts right after the first arrow, and pixel 250 lies
    // after it, before the far arrow at 286.
    const int thumbMiddle = bar.ThumbOffset() + bar.ThumbLength() / 2;
    const int track = 250;
    EXPECT_NE(at(thumbMiddle), at(track)) << c.what << ": thumb " << std::hex << at(thumbMiddle);
    // Pixel 5 is inside the first 14-pixel arrow.
    EXPECT_NE(at(5), at(track)) << c.what << ": arrow " << std::hex << at(5);
    // Returning TRUE tells the system the background counts as erased, so it is not filled before
    // painting.
    EXPECT_EQ(SendMessageW(bar.Handle(), WM_ERASEBKGND, 0, 0), TRUE) << c.what;
  }
}

}  // namespace
}  // namespace tavik
