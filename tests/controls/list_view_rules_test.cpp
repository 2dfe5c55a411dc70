// The grouped list view's arithmetic: gradient bands, stars, progress, ellipsis, rectangles,
// scroll ranges, the wheel and the sort marker.
#include "controls/list_view_rules.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace tavik {
namespace {

// Prints lowercase hex without padding, so colours compare as strings and read easily in failure
// messages.
std::string Hex(ListColour c) {
  std::ostringstream out;
  out << std::hex << c;
  return out.str();
}

// Casts each UTF-16 unit to char; this is correct only for the ASCII texts these tests print and
// compare.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// a × b ÷ c with halves rounded away from zero: 5 ÷ 2 = 2.5 gives 3 and -2.5 gives -3, 14 ÷ 3 =
// 4.67 gives 5, 765 ÷ 4 = 191.25 gives 191. A zero divisor returns 9 for 9 × 9 ÷ 0.
TEST(ListViewRules, MulDivRoundsHalvesAwayFromZero) {
  struct Case { int a, b, c, expected; } cases[] = {
      {200, 80, 200, 80}, {5, 1, 2, 3}, {-5, 1, 2, -3}, {7, 2, 3, 5}, {-7, 2, 3, -5},
      {1, 1, 3, 0}, {255, 3, 4, 191}, {9, 9, 0, 9},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << " x " << c.b << " / " << c.c;
}

// Accepts leading spaces, one sign and then digits to the end. A trailing space, decimal point,
// lone sign, empty text or value outside int gives 0. The minimum is written as -2147483647 - 1
// because 2147483648 is not an int literal.
TEST(ListViewRules, CellNumberReadsWholeNumbersOnly) {
  struct Case { const wchar_t* text; int expected; } cases[] = {
      {L"42", 42}, {L"  42", 42}, {L"-7", -7}, {L"+8", 8}, {L"", 0}, {L"-", 0},
      {L"4.5", 0}, {L"42 ", 0}, {L"abc", 0}, {L"2147483647", 2147483647},
      {L"-2147483648", -2147483647 - 1}, {L"2147483648", 0}, {L"99999999999999999999", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CellNumber(c.text), c.expected) << "\"" << Narrow(c.text) << "\"";
}

TEST(ListViewRules, GradientMiddleIsFortyPercentOfTheWay) {
  struct Case { ListColour start, end, middle; } cases[] = {
      {0x000000, 0x0000C8, 0x000050},  // red 0 → 200: 80
      {0xC0C0C0, 0xF0F0F0, 0xD3D3D3},  // 192 + 19.2
      {0xFFFFFF, 0x008000, 0x99CC99},  // red and blue 255 − 102, green 255 − 50.8
      {0x123456, 0x123456, 0x123456},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Hex(GradientMiddle(c.start, c.end)), Hex(c.middle))
        << Hex(c.start) << " to " << Hex(c.end);
}

TEST(ListViewRules, GradientBandsCoverTheExtentInTwoStages) {
  // Ten pixels of red from 0 to 200: the middle (80) is reached at the half-way band 5.
  const auto bands = GradientBands(10, 0x000000, 0x0000C8);
  ASSERT_EQ(bands.size(), 10u);
  // Bands 0–5 climb by 80 ÷ 5 = 16 up to the middle, and bands 6–9 by (200 − 80) ÷ 4 = 30 up to
  // the end.
  const int reds[] = {0, 16, 32, 48, 64, 80, 110, 140, 170, 200};
  for (int n = 0; n < 10; ++n) {
    EXPECT_EQ(bands[n].from, n) << "band " << n;
    EXPECT_EQ(bands[n].to, n + 1) << "band " << n;
    EXPECT_EQ(int(bands[n].colour), reds[n]) << "band " << n;
  }
  // Equal colours: one band over everything. Nothing to fill: no band.
  EXPECT_EQ(GradientBands(24, 0xC0C0C0, 0xC0C0C0),
            (std::vector<GradientBand>{{0, 24, 0xC0C0C0}}));
  // A zero or negative extent gives no bands.
  EXPECT_TRUE(GradientBands(0, 0, 0xFF).empty());
  EXPECT_TRUE(GradientBands(-3, 0, 0xFF).empty());

  // More pixels than bands: at most 256 bands that together cover every pixel once.
  struct Case { int extent; std::size_t bands; } cases[] = {{1, 1}, {2, 2}, {255, 255},
                                                             {256, 256}, {600, 256}, {1000, 256}};
  // Above 256 pixels, several pixels share a band. The bands must follow one another without gaps
  // from 0 to the extent, and each must be at least one pixel wide.
  for (const auto& c : cases) {
    const auto b = GradientBands(c.extent, 0xFFFFFF, 0x008000);
    ASSERT_EQ(b.size(), c.bands) << "extent " << c.extent;
    int next = 0;
    for (const auto& band : b) {
      EXPECT_EQ(band.from, next) << "extent " << c.extent;
      EXPECT_GT(band.to, band.from) << "extent " << c.extent;
      next = band.to;
    }
    EXPECT_EQ(next, c.extent);
    // A single pixel gets the middle colour; wider extents start on the start colour, and from 3
    // pixels on they end on the end colour.
    EXPECT_EQ(Hex(b.front().colour), Hex(c.extent == 1 ? GradientMiddle(0xFFFFFF, 0x008000)
                                                       : 0xFFFFFF))
        << "extent " << c.extent;
    if (c.extent > 2) EXPECT_EQ(Hex(b.back().colour), Hex(0x008000)) << "extent " << c.extent;
  }
}

TEST(ListViewRules, StarsScaleTheScoreToFive) {
  using S = StarPicture;
  // The score is clamped to 0 to max and scaled to five stars. 7 of 10 is 3.5, giving three Light
  // stars and one Half. 2 of 3 is 3.33, and 1 of 10 is 0.5; in these cases the remainder shows one
  // Half star. A maximum of 0 gives five Gray stars.
  struct Case { int score, max; std::array<S, 5> stars; } cases[] = {
      {7, 10, {S::Light, S::Light, S::Light, S::Half, S::Gray}},
      {10, 10, {S::Light, S::Light, S::Light, S::Light, S::Light}},
      {0, 10, {S::Gray, S::Gray, S::Gray, S::Gray, S::Gray}},
      {3, 5, {S::Light, S::Light, S::Light, S::Gray, S::Gray}},
      {1, 10, {S::Half, S::Gray, S::Gray, S::Gray, S::Gray}},
      {99, 5, {S::Light, S::Light, S::Light, S::Light, S::Light}},  // clamped to the maximum
      {-4, 5, {S::Gray, S::Gray, S::Gray, S::Gray, S::Gray}},
      {4, 0, {S::Gray, S::Gray, S::Gray, S::Gray, S::Gray}},  // no maximum: no division by 0
      {2, 3, {S::Light, S::Light, S::Light, S::Half, S::Gray}},  // 2 ÷ 0.6 = 3.33
  };
  for (const auto& c : cases)
    EXPECT_EQ(StarPictures(c.score, c.max), c.stars) << c.score << " of " << c.max;
  // Text scores are clamped to 0 to max as well: "70" gives 10, while "-2" and unreadable text
  // give 0.
  EXPECT_EQ(StarScore(L"7", 10), 7);
  EXPECT_EQ(StarScore(L"70", 10), 10);
  EXPECT_EQ(StarScore(L"x", 10), 0);
  EXPECT_EQ(StarScore(L"-2", 10), 0);

  const ListRect cell = {100, 0, 200, 50};
  // The star area is the cell inset by 8 at each side and 10 at top and bottom. Stars 1 to 5 start
  // 16 apart, from 124 to 188.
  const ListRect area = StarArea(cell);
  EXPECT_EQ(area, (ListRect{108, 10, 192, 40}));
  EXPECT_EQ(StarX(area, 1), 124);
  EXPECT_EQ(StarX(area, 5), 188);
  EXPECT_EQ(StarY(area, 50), 14);
  EXPECT_EQ(StarCaptionRect(area), (ListRect{124, 25, 208, 55}));
}

TEST(ListViewRules, ProgressSharesTheBar) {
  // The text is clamped to 100 percent and the fill truncated, not rounded: 33 % of 90 is 29.7,
  // which gives 29. Values pass through 16 bits first, so 65537 reads as 1. A width of zero or
  // less fills nothing but still shows the text.
  struct Case { const wchar_t* text; int width; int filled; const wchar_t* shown; } cases[] = {
      {L"0", 200, 0, L"0 %"},        {L"50", 200, 100, L"50 %"},  {L"1", 200, 2, L"1 %"},
      {L"99", 200, 198, L"99 %"},    {L"100", 200, 200, L"100 %"}, {L"150", 200, 200, L"100 %"},
      {L"abc", 200, 0, L"0 %"},      {L"", 90, 0, L"0 %"},         {L"33", 90, 29, L"33 %"},
      {L"65536", 90, 0, L"0 %"},     // cut to 16 bits: 0
      {L"65537", 90, 0, L"1 %"},     // 1 % of 90 pixels is less than one
      {L"50", 0, 0, L"50 %"},        {L"50", -4, 0, L"50 %"},
  };
  for (const auto& c : cases) {
    const ProgressShare share = ProgressOf(c.text, c.width);
    EXPECT_EQ(share.filled, c.filled) << "\"" << Narrow(c.text) << "\" in " << c.width;
    EXPECT_EQ(Narrow(share.text), Narrow(c.shown)) << "\"" << Narrow(c.text) << "\"";
  }
  // A 25-pixel row: the bar is 5 in and (25 div 2) − 5 = 7 from top and bottom.
  EXPECT_EQ(ProgressBarRect({10, 0, 110, 25}), (ListRect{15, 7, 105, 18}));
  // A 50-pixel row: 50 div 2 − 5 = 20 from top and bottom, so the bar spans 20 to 30.
  EXPECT_EQ(ProgressBarRect({0, 0, 100, 50}), (ListRect{5, 20, 95, 30}));
}

TEST(ListViewRules, EllipsisKeepsTheLongestBeginningThatFits) {
  // Every character 10 pixels wide; the three dots 30.
  int calls = 0;
  // Counts calls so that the search below can be checked for how often it measures.
  auto measure = [&](std::wstring_view text) {
    ++calls;
    return int(text.size()) * 10;
  };
  // Text that fits is kept whole. Otherwise the kept beginning gets the width minus 30 for the
  // dots: 69 leaves 39, which holds 3 characters, and 59 leaves 29, which holds 2. At 30 only the
  // dots fit, and below 30 the result is empty.
  struct Case { const wchar_t* text; int width; const wchar_t* shown; } cases[] = {
      {L"Program", 70, L"Program"},     {L"Program", 100, L"Program"},
      {L"Program", 69, L"Pro..."},      {L"Program", 60, L"Pro..."},
      {L"Program", 59, L"Pr..."},       {L"Program", 30, L"..."},
      {L"Program", 29, L""},            {L"Program", 0, L""},
      {L"", 0, L""},                    {L"", -5, L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Narrow(EllipsisText(c.text, c.width, measure)), Narrow(c.shown))
        << "\"" << Narrow(c.text) << "\" in " << c.width;
  // A surrogate pair is kept whole: "ab" + U+1F600 + "cdef" with room for three units and the
  // dots would be cut after the pair's first half.
  const std::wstring pair = std::wstring(L"ab") + wchar_t(0xD83D) + wchar_t(0xDE00) + L"cdef";
  // 60 − 30 leaves room for three units, but the third is the first half of the pair, so only "ab"
  // is kept.
  EXPECT_EQ(EllipsisText(pair, 60, measure), std::wstring(L"ab..."));
  // A long text is measured a logarithmic number of times.
  calls = 0;
  // Here 470 pixels hold 47 characters out of 4000. Checking each length in turn would take far
  // more than 20 measurements.
  EllipsisText(std::wstring(4000, L'x'), 500, measure);
  EXPECT_LT(calls, 20);
}

TEST(ListViewRules, TextAndHitRectangles) {
  const ListRect cell = {100, 0, 220, 50};
  // Left alignment moves the left edge in by the margin, right alignment the right edge, and
  // centred text keeps the whole cell.
  EXPECT_EQ(CellTextRect(cell, CellAlignment::Left, 10), (ListRect{110, 0, 220, 50}));
  EXPECT_EQ(CellTextRect(cell, CellAlignment::Right, 10), (ListRect{100, 0, 210, 50}));
  EXPECT_EQ(CellTextRect(cell, CellAlignment::Center, 10), cell);

  // Check boxes are 16 × 16: in a 25-pixel row the top is at 4, since (25 − 16) ÷ 2 = 4.5 becomes
  // 4. The header caption keeps a 10 margin on both sides, and 16 more when the header has a box.
  EXPECT_EQ(RowCheckBoxRect({0, 0, 400, 25}), (ListRect{5, 4, 21, 20}));
  EXPECT_EQ(HeaderCheckBoxRect({0, 0, 120, 24}), (ListRect{4, 4, 20, 20}));
  EXPECT_EQ(HeaderCaptionRect({0, 0, 120, 24}, 10, false), (ListRect{10, 0, 110, 24}));
  EXPECT_EQ(HeaderCaptionRect({0, 0, 120, 24}, 10, true), (ListRect{26, 0, 94, 24}));

  // Each hit rectangle ends at 215, 5 short of the cell's right edge, even where its start plus
  // 120 would reach further.
  EXPECT_EQ(IconLabelHitRect(cell, 120), (ListRect{145, 10, 215, 20}));
  // A 22-high button centred in 50 starts at (50 − 22) ÷ 2 = 14.
  EXPECT_EQ(ButtonRect(cell, 10, 76, 22), (ListRect{110, 14, 186, 36}));
  EXPECT_EQ(LinkHitRect(cell, 10, 14, 120), (ListRect{110, 18, 215, 32}));
  EXPECT_EQ(StarCaptionHitRect(cell, 120), (ListRect{113, 29, 215, 40}));
  // The label is centred 10 above the middle, the second line 10 below it.
  EXPECT_EQ(IconLabelTextRect(cell, 10, 16), (ListRect{136, -20, 220, 50}));
  EXPECT_EQ(IconLabelSecondLineRect(cell, 10, 16), (ListRect{136, 20, 220, 50}));

  const EditFrame frame = EditBoxFrame(cell);
  // The outer frame is the cell inset by 8 and 15, and the inner frame sits 1 inside it. The
  // editor shares the outer frame's top-left corner but is 2 wider and 3 taller.
  EXPECT_EQ(frame.outer, (ListRect{108, 15, 212, 35}));
  EXPECT_EQ(frame.inner, (ListRect{109, 16, 211, 34}));
  EXPECT_EQ(EditorRect(cell), (ListRect{108, 15, 214, 38}));

  const ListRect row = {0, 0, 500, 50};
  // The band is the row inset by 17 and 11. The 16 × 16 toggle is centred at (50 − 16) ÷ 2 = 17
  // and ends 15 short of the row's right edge.
  EXPECT_EQ(GroupBandRect(row), (ListRect{17, 11, 483, 39}));
  EXPECT_EQ(GroupLineY(row), 42);
  EXPECT_EQ(GroupToggleRect(row, 16, 16), (ListRect{469, 17, 485, 33}));
}

TEST(ListViewRules, VerticalRangeOfTheReportView) {
  // 400 − 24 leaves room for 15 rows of 25. The second number is rows minus visible rows plus one:
  // 100 − 15 + 1 = 86 and 16 − 15 + 1 = 2. Below the header no row is visible, giving 3 − 0 + 1 =
  // 4. The third number is the visible rows plus one.
  struct Case { int rows, rowHeight, header, client; VerticalRange range; } cases[] = {
      // 100 rows of 25 under a 24 header in 400: 15 rows visible
      {100, 25, 24, 400, {true, 86, 16, 25}},
      {15, 25, 24, 400, {false, 1, 16, 25}},   // 375 + 24 fits into 400
      {16, 25, 24, 400, {true, 2, 16, 25}},
      {0, 25, 24, 400, {false, 0, 0, 1}},
      {10, 0, 24, 400, {false, 0, 0, 1}},
      {3, 25, 24, 10, {true, 4, 1, 25}},       // smaller than the header
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportVerticalRange(c.rows, c.rowHeight, c.header, c.client), c.range)
        << c.rows << " rows of " << c.rowHeight << " in " << c.client;
}

TEST(ListViewRules, VerticalRangeOfTheIconView) {
  // Icons are 45 × 40, so 450 pixels hold 10 columns. The number is rows minus the whole rows that
  // fit: 2 − 10 = -8, and 420 ÷ 40 gives 10 whole rows, so 11 − 10 = 1. The bar is shown only when
  // that number is positive.
  struct Case { int items, width, height; VerticalRange range; } cases[] = {
      {20, 450, 400, {false, -8, 0, 1}},   // 2 rows of 10: 80 pixels in 400
      {100, 450, 400, {false, 0, 0, 1}},   // 10 rows, exactly 400
      {101, 450, 400, {true, 1, 0, 1}},    // 11 rows: one row beyond
      {101, 450, 420, {true, 1, 0, 1}},    // half a row beyond counts as one
      {300, 450, 400, {true, 20, 0, 1}},   // 30 rows: 20 rows beyond
      {3, 10, 400, {false, -7, 0, 1}},     // narrower than one icon: one column
      {0, 450, 400, {false, 0, 0, 1}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IconVerticalRange(c.items, c.width, c.height, 45, 40), c.range)
        << c.items << " items in " << c.width << " x " << c.height;
}

TEST(ListViewRules, HorizontalRangeWheelKeysAndSort) {
  // 900 − 600 + 14 = 314. With the content no wider than the client, the bar is hidden and the
  // value is 14.
  EXPECT_EQ(HorizontalRangeOf(900, 600, 14), (HorizontalRange{true, 314}));
  EXPECT_EQ(HorizontalRangeOf(600, 600, 14), (HorizontalRange{false, 14}));

  // With the flag set, a position one short of the maximum goes to the maximum; other positions,
  // and all positions with the flag clear, stay where they are.
  EXPECT_EQ(BarPositionAfterKey(10, 50, true), 10);
  EXPECT_EQ(BarPositionAfterKey(49, 50, true), 50);
  EXPECT_EQ(BarPositionAfterKey(49, 50, false), 49);

  // The position moves one per notch and is clamped to 0 to max; a maximum of 0 always gives 0.
  struct Wheel { int position, notches, max; int expected; } wheels[] = {
      {5, 1, 10, 6}, {5, -1, 10, 4}, {10, 1, 10, 10}, {0, -1, 10, 0}, {1, -1, 10, 0},
      {5, 3, 10, 8}, {5, -9, 10, 0}, {3, 1, 0, 0},
  };
  for (const auto& w : wheels)
    EXPECT_EQ(WheelPosition(w.position, w.notches, w.max), w.expected)
        << w.position << " turned " << w.notches << " of " << w.max;

  // The first click shows image 0, and each later one flips it.
  int direction = 0;
  const int images[] = {0, 1, 0, 1};
  for (int click = 0; click < 4; ++click) {
    direction = SortDirectionAfterClick(direction);
    EXPECT_EQ(SortImageIndex(direction), images[click]) << "click " << click + 1;
  }
  EXPECT_EQ(SortImageIndex(0), 1) << "before any click";

  // A mark of 0 toggles to -1, and any other mark toggles to 0.
  EXPECT_EQ(GroupMarkAfterToggle(0), -1);
  EXPECT_EQ(GroupMarkAfterToggle(-1), 0);
  EXPECT_EQ(GroupMarkAfterToggle(3), 0);
}

}  // namespace
}  // namespace tavik
