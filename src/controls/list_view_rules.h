// The arithmetic of the grouped list view (TkvListView) that needs no window: the two-stage
// gradient, star and progress cells, text shortened with an ellipsis, the rectangles that cells,
// check boxes and group toggles are drawn in and hit in, the custom scroll bars' ranges, the
// wheel, and the sort marker. Colours are 0xBBGGRR; rectangles are pixels, right and bottom
// excluded.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

using ListColour = std::uint32_t;  // 0xBBGGRR

struct ListRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  bool operator==(const ListRect&) const = default;
};

enum class CellAlignment { Left, Right, Center };

// a × b ÷ c rounded to the nearest integer, halves away from zero; a when c is 0.
int MulDivRound(int a, int b, int c);

// The cell text read as a whole number: optional leading blanks, an optional sign, decimal
// digits and nothing else; 0 for anything else and for numbers beyond 32 bits.
int CellNumber(std::wstring_view text);

// --- Two-stage gradient -------------------------------------------------------------------

struct GradientBand {
  int from = 0, to = 0;  // along the gradient's direction
  ListColour colour = 0;
  bool operator==(const GradientBand&) const = default;
};

// 40 % of the way from `start` to `end`, per channel.
ListColour GradientMiddle(ListColour start, ListColour end);

// The bands that fill `extent` pixels: min(extent, 256) bands, band n from n × extent ÷ bands;
// those before the half-way band run from `start` toward the middle colour, the half-way band is
// the middle colour, those after it run on to `end`. One band when both colours are the same;
// empty bands are left out.
std::vector<GradientBand> GradientBands(int extent, ListColour start, ListColour end);

// --- Star and progress cells ---------------------------------------------------------------

enum class StarPicture { Light, Half, Gray };

// The five stars for a score of `maxCount`: the score (clamped to 0…maxCount) scaled to five,
// one full star per whole unit above 0.6, a half star for a smaller remainder, gray stars after.
std::array<StarPicture, 5> StarPictures(int score, int maxCount);

// The score of a star cell: its text as a number, clamped to 0…maxCount.
int StarScore(std::wstring_view text, int maxCount);

// The area the stars and their caption are drawn in: the cell inset 8 left and right, 10 top
// and bottom. Star i (1…5) stands at x = left + 16 × i, y = top + row height ÷ 3 − 12, and only
// when x is left of the area's right edge.
ListRect StarArea(const ListRect& cell);
inline constexpr int kStarSpacing = 16;
int StarX(const ListRect& area, int star);
int StarY(const ListRect& area, int rowHeight);
// The caption beside the stars: the area moved 16 right and 15 down.
ListRect StarCaptionRect(const ListRect& area);

struct ProgressShare {
  int filled = 0;     // pixels of the bar that are filled
  std::wstring text;  // the value shown over the bar, at most 100, and " %"
  bool operator==(const ProgressShare&) const = default;
};

// The share of a bar `barWidth` wide for a cell text: read as a number, cut to 16 bits; nothing
// filled for 0, value ÷ 100 of the width for 1–99, the whole bar from 100 on.
ProgressShare ProgressOf(std::wstring_view text, int barWidth);

// The bar of a progress cell: inset 5 left and right, about 10 pixels high in the middle.
ListRect ProgressBarRect(const ListRect& cell);

// --- Text ----------------------------------------------------------------------------------

// `text` as it fits into `width` pixels by `measure`: whole when it fits, otherwise its longest
// beginning followed by "..." that fits; empty when not even the dots fit. A surrogate pair is
// never split.
std::wstring EllipsisText(const std::wstring& text, int width,
                          const std::function<int(std::wstring_view)>& measure);

inline constexpr const wchar_t* kEllipsis = L"...";

// Where a text cell (kinds 0 and 4) puts its text: left-aligned text starts `textOffset` in,
// right-aligned text ends `textOffset` before the right edge, centred text uses the whole cell.
ListRect CellTextRect(const ListRect& cell, CellAlignment alignment, int textOffset);

// --- Rectangles ----------------------------------------------------------------------------

inline constexpr int kCheckBoxSize = 16;
inline constexpr int kRowPictureOverhang = 40;  // row backgrounds reach this far past both ends

// A box `width` × `height` at `left`, centred between `top` and `bottom`.
ListRect CenteredBox(int left, int top, int bottom, int width, int height);

// The row's check box: 16 × 16, 5 pixels from the row's left edge, vertically centred.
ListRect RowCheckBoxRect(const ListRect& row);
// The header's check box: 16 × 16, 4 pixels right of column 0's left edge, vertically centred.
ListRect HeaderCheckBoxRect(const ListRect& item);
// The caption of a header item: inset by `textOffset` on both sides, and by the check box's
// width on both sides first when the item carries the check box.
ListRect HeaderCaptionRect(const ListRect& item, int textOffset, bool checkBox);

// Where a click fires a cell's event (cells relative to anything, `columnWidth` the column's):
// kind 1, the label; kind 3, the button picture; kind 4, the link text; kind 6, the caption.
ListRect IconLabelHitRect(const ListRect& cell, int columnWidth);
ListRect ButtonRect(const ListRect& cell, int textOffset, int pictureWidth, int pictureHeight);
ListRect LinkHitRect(const ListRect& cell, int textOffset, int textHeight, int columnWidth);
ListRect StarCaptionHitRect(const ListRect& cell, int columnWidth);

// The two lines of an icon-label cell (kind 1) after the icon: the label above the middle, the
// row's last sub-item below it.
ListRect IconLabelTextRect(const ListRect& cell, int textOffset, int iconWidth);
ListRect IconLabelSecondLineRect(const ListRect& cell, int textOffset, int iconWidth);

// The framed box of an editable cell (kind 7): the outer frame and the black inner one.
struct EditFrame {
  ListRect outer, inner;
};
EditFrame EditBoxFrame(const ListRect& cell);
// The in-place editor over an editable cell: 8 in, width cell − 14, 23 high.
inline constexpr int kEditorHeight = 23;
ListRect EditorRect(const ListRect& cell);

// Group header rows: the band (15 pixels in from both ends, 32 high, centred, inset 2), the grid
// line 8 pixels above the bottom, and the toggle button 15 pixels from the row's right end,
// vertically centred (it is hit where it is drawn).
ListRect GroupBandRect(const ListRect& row);
int GroupLineY(const ListRect& row);
ListRect GroupToggleRect(const ListRect& row, int pictureWidth, int pictureHeight);

// --- Scroll bars, wheel, sort --------------------------------------------------------------

inline constexpr int kListBarThickness = 14;

struct VerticalRange {
  bool needed = false;
  int max = 0, page = 0, step = 1;
  bool operator==(const VerticalRange&) const = default;
};

// Report view: the bar is needed when the rows and the header are taller than the client; its
// maximum is rows − visible rows + 1, its page visible rows + 1, one unit a row.
VerticalRange ReportVerticalRange(int rows, int rowHeight, int headerHeight, int clientHeight);
// Icon view: rows of width ÷ `horizontalSpace` icons, each `verticalSpace` high; the maximum is
// the rows beyond the height (1 when less than one, rounded otherwise).
VerticalRange IconVerticalRange(int items, int width, int height, int horizontalSpace,
                                int verticalSpace);

struct HorizontalRange {
  bool needed = false;
  int max = 0;
  bool operator==(const HorizontalRange&) const = default;
};
// Needed when the columns are wider than the control; the maximum lets the last column come
// out from under the vertical bar.
HorizontalRange HorizontalRangeOf(int columnsWidth, int controlWidth, int verticalBarWidth);

// The vertical bar's position for the list's top row after a key: the row itself, or the bar's
// maximum when the key was "down" and the list stands one row before it.
int BarPositionAfterKey(int topRow, int max, bool down);

// The bar's position after a wheel turn of `notches` (positive: down): one position a notch,
// clamped to 0…max.
int WheelPosition(int position, int notches, int max);

// The sort direction after a click on the sort column: 1 after anything but 1, −1 after 1. The
// first click thus shows marker image 0.
int SortDirectionAfterClick(int direction);
// The sort marker: image 0 for direction 1, image 1 otherwise.
int SortImageIndex(int direction);

// The toggle's new collapsed mark for a group: 0 (expand) from anything but 0, −1 (collapse)
// from 0.
int GroupMarkAfterToggle(int mark);

}  // namespace tavik
