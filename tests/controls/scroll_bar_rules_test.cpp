// The list scroll bar's arithmetic: thumb length and offset, drags, track clicks and the scroll
// requests toward a new position.
#include "controls/scroll_bar_rules.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

// Builds a vertical bar. page defaults to 0 and step to 1, and thumbCaps is fixed at 8, which puts
// the smallest thumb at 8 + 5 = 13.
ScrollBarMetrics Vertical(int length, bool buttons, int max, int page = 0, int step = 1) {
  ScrollBarMetrics bar;
  bar.vertical = true;
  bar.length = length;
  bar.buttons = buttons;
  bar.max = max;
  bar.page = page;
  bar.step = step;
  bar.thumbCaps = 8;
  return bar;
}

// Same fields as Vertical, with page 0 and step 1, but turned horizontal.
ScrollBarMetrics Horizontal(int length, bool buttons, int max) {
  ScrollBarMetrics bar = Vertical(length, buttons, max);
  bar.vertical = false;
  return bar;
}

// Buttons take 14 pixels at each end, so 300 leaves a 272-pixel track starting at 14. Lengths of
// 20 and 28 leave no track, and the result is 0, not a negative length.
TEST(ScrollBarRules, TrackLiesBetweenTheButtons) {
  struct Case { int length; bool buttons; int start, track; } cases[] = {
      {300, true, 14, 272}, {300, false, 0, 300}, {20, true, 14, 0}, {28, true, 14, 0},
  };
  for (const auto& c : cases) {
    const auto bar = Vertical(c.length, c.buttons, 100);
    EXPECT_EQ(ScrollTrackStart(bar), c.start) << c.length << " buttons " << c.buttons;
    EXPECT_EQ(ScrollTrackLength(bar), c.track) << c.length << " buttons " << c.buttons;
  }
}

// Results are clamped between 13 and the track length. 300·300 ÷ (5010·25) is under 1 and becomes
// 13, while 100·100 ÷ 30 = 333 becomes the 72-pixel track.
TEST(ScrollBarRules, ThumbLength) {
  struct Case { const char* what; ScrollBarMetrics bar; int length; } cases[] = {
      // height² ÷ ((max + page) × step): 400·400 / ((11 + 12) · 25) = 278.26
      {"vertical, page", Vertical(400, true, 11, 12, 25), 278},
      // 300·300 / ((90 + 10) · 25) = 36
      {"vertical, long list", Vertical(300, true, 90, 10, 25), 36},
      // a tiny quotient stops at the caps plus 5
      {"vertical, huge list", Vertical(300, true, 5000, 10, 25), 13},
      // (1 − max ÷ (h − 28)) × (h − 28) = h − 28 − max
      {"vertical, no page", Vertical(300, true, 200), 72},
      {"vertical, no page, max over track", Vertical(300, true, 400), 13},
      // (1 − max ÷ w) × (w − 28): (1 − 100/400) · 372 = 279
      {"horizontal", Horizontal(400, true, 100), 279},
      {"horizontal, wide columns", Horizontal(400, true, 390), 13},
      // never longer than the track: a page longer than the list
      {"vertical, everything fits", Vertical(100, true, 1, 2, 10), 72},
      {"vertical, no buttons", Vertical(100, false, 1, 2, 10), 100},
  };
  for (const auto& c : cases) EXPECT_EQ(ScrollThumbLength(c.bar), c.length) << c.what;
}

// Offset is track start + position × free ÷ max, where free is the track minus the thumb. With
// buttons, 200 free pixels cover 200 units, so 100 gives 14 + 100 = 114. The bare bar has 228
// pixels for 100 units, so 50 gives 114. The remainder in pixels is added only while the thumb
// stays inside the track.
TEST(ScrollBarRules, ThumbOffset) {
  const auto buttons = Vertical(300, true, 200);   // track 14…286, thumb 72, free 200
  const auto bare = Vertical(300, false, 100);     // track 0…300, thumb 72, free 228
  struct Case { const char* what; ScrollBarMetrics bar; int thumb, position, remainder, offset; }
  cases[] = {
      {"top", buttons, 72, 0, 0, 14},
      {"middle", buttons, 72, 100, 0, 114},
      {"bottom", buttons, 72, 200, 0, 214},
      {"past the end is clamped", buttons, 72, 260, 0, 214},
      {"no buttons, middle", bare, 72, 50, 0, 114},
      {"no buttons, bottom", bare, 72, 100, 0, 228},
      {"remainder that fits", buttons, 72, 100, 5, 119},
      {"remainder below the top is dropped", buttons, 72, 0, -3, 14},
      {"remainder past the bottom is dropped", buttons, 72, 200, 4, 214},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollThumbOffset(c.bar, c.thumb, c.position, c.remainder), c.offset) << c.what;
}

// The thumb moves to − from pixels from the start position's offset. Whole units go to position,
// clamped to 0…max, and leftover pixels go to remainder: 10 − 150 = −140 gives 0 and −140, and 190
// + 350 = 540 gives 200 and 340. On the bare bar 114 pixels make 50 units, 1 pixel (0.44 units)
// stays as remainder, and 2 pixels (0.88 units) round to 1.
TEST(ScrollBarRules, DragPosition) {
  const auto bar = Vertical(300, true, 200);  // free track 200 pixels for 200 units
  auto bare = Vertical(300, false, 100);      // free 300 − 72 = 228 pixels for 100 units
  struct Case {
    const char* what; ScrollBarMetrics bar; int start, from, to; int position, remainder;
  } cases[] = {
      {"three pixels, three rows", bar, 0, 50, 53, 3, 0},
      {"back up", bar, 10, 50, 45, 5, 0},
      {"above the top", bar, 10, 50, -100, 0, -140},
      {"below the bottom", bar, 190, 50, 400, 200, 340},
      {"half the free track from 0 is 50", bare, 0, 40, 40 + 114, 50, 0},
      {"a pixel less than a unit", bare, 0, 40, 41, 0, 1},
      {"two pixels round to one unit", bare, 0, 40, 42, 1, 0},
  };
  for (const auto& c : cases) {
    const ScrollDrag drag = ScrollDragTo(c.bar, 72, c.start, c.from, c.to);
    EXPECT_EQ(drag.position, c.position) << c.what;
    EXPECT_EQ(drag.remainder, c.remainder) << c.what;
  }
  // A thumb that fills the track leaves no room to drag: the position stays.
  const auto full = Vertical(100, true, 10, 1, 100);
  // The thumb passed in is the whole track, which leaves zero free pixels.
  EXPECT_EQ(ScrollDragTo(full, ScrollTrackLength(full), 4, 10, 60).position, 4);
}

// At one pixel per unit, the position is the click coordinate minus half the thumb (36), clamped
// to 0…200. So 89 gives 53, 37 gives 1, 10 gives 0 and 299 gives 200. With a thumb that fills the
// track, a click gives 0.
TEST(ScrollBarRules, TrackClickJump) {
  const auto bar = Vertical(300, true, 200);  // thumb 72, one pixel per unit
  struct Case { int coordinate, position; } cases[] = {
      {36, 0}, {89, 53}, {136, 100}, {10, 0}, {299, 200}, {37, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScrollJumpTo(bar, 72, c.coordinate), c.position) << "at " << c.coordinate;
  const auto full = Vertical(100, true, 10, 1, 100);
  EXPECT_EQ(ScrollJumpTo(full, ScrollTrackLength(full), 50), 0);
}

// A move of up to seven units is sent as that many single-line requests. Eight or more becomes one
// line request carrying the count, so 3 to 11 is one LineDown of 8. A target of 0, or of max
// (200), becomes a single Top or Bottom, even from 199.
TEST(ScrollBarRules, RequestsTowardAPosition) {
  const auto bar = Vertical(300, true, 200);
  using K = ScrollRequestKind;
  struct Case { int reached, target; std::vector<ScrollRequest> requests; } cases[] = {
      {0, 0, {}},
      {0, 3, {{K::LineDown, 1}, {K::LineDown, 1}, {K::LineDown, 1}}},
      {10, 9, {{K::LineUp, 1}}},
      {3, 10, std::vector<ScrollRequest>(7, {K::LineDown, 1})},
      {3, 11, {{K::LineDown, 8}}},
      {3, 53, {{K::LineDown, 50}}},
      {60, 10, {{K::LineUp, 50}}},
      {60, 0, {{K::Top, 1}}},
      {60, 200, {{K::Bottom, 1}}},
      {199, 200, {{K::Bottom, 1}}},
  };
  for (const auto& c : cases) {
    const auto requests = ScrollRequestsToward(bar, c.reached, c.target);
    // The sizes are compared first so that a wrong count is reported plainly, and then the whole
    // lists are compared with ==.
    EXPECT_EQ(requests.size(), c.requests.size()) << c.reached << " to " << c.target;
    EXPECT_TRUE(requests == c.requests) << c.reached << " to " << c.target;
  }
}

}  // namespace
}  // namespace tavik
