/*
 * Pure geometry and arithmetic for the list view, with no window handles, so drawing and
 * hit-testing code can call it and test it in isolation. Colour helpers split a 0xBBGGRR value
 * into channels and rebuild it, clamping each channel to 0…255. The gradient, star, progress and
 * scroll-bar functions all round through MulDivRound or integer division. CellNumber is the single
 * parser behind star and progress values.
 */
#include "controls/list_view_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace tavik {

namespace {

// Shift 0 gives red, 8 green and 16 blue, matching the 0xBBGGRR layout.
int Channel(ListColour colour, int shift) { return static_cast<int>((colour >> shift) & 0xFF); }

ListColour Compose(int red, int green, int blue) {
  // Clamping keeps a channel pushed past its range by rounding from spilling into its neighbour's
  // byte.
  auto part = [](int v) { return static_cast<ListColour>(std::clamp(v, 0, 255)); };
  return part(red) | (part(green) << 8) | (part(blue) << 16);
}

// `from` moved `step` ÷ `steps` of the way to `to`, per channel.
ListColour Between(ListColour from, ListColour to, int step, int steps) {
  // With no steps to divide by, the start colour is kept; GradientBands reaches this when the
  // half-way band is the first or the last band.
  if (steps <= 0) return from;
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    const int a = Channel(from, 8 * i), b = Channel(to, 8 * i);
    // Rounding per channel: red 0 to 200 at step 1 of 3 gives 0 + round(200 ÷ 3) = 67.
    parts[i] = a + MulDivRound(b - a, step, steps);
  }
  return Compose(parts[0], parts[1], parts[2]);
}

bool IsHighSurrogate(wchar_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

// Example: 7 × 1 ÷ 2 gives quotient 3, remainder 1; since 2 × 1 ≥ 2 it becomes 4. For −5 × 1 ÷ 2
// the quotient is −2 with remainder −1, and the signs differ, so it becomes −3.
int MulDivRound(int a, int b, int c) {
  if (c == 0) return a;
  // The product is taken in 64 bits so that two large ints do not overflow before the division.
  const long long product = static_cast<long long>(a) * b;
  const long long divisor = c;
  long long quotient = product / divisor;
  const long long remainder = product % divisor;
  if (2 * std::llabs(remainder) >= std::llabs(divisor))
    quotient += ((product < 0) != (divisor < 0)) ? -1 : 1;
  return static_cast<int>(quotient);
}

int CellNumber(std::wstring_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == L' ' || text[i] == L'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  // An empty text, blanks only, or a lone sign all read as 0.
  if (i == text.size()) return 0;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return 0;
    value = value * 10 + (text[i] - L'0');
    // The limit is INT_MAX + 1 so that "-2147483648" still parses; the range check after the sign
    // rejects the positive value 2147483648.
    if (value > static_cast<long long>(std::numeric_limits<int>::max()) + 1) return 0;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min()) return 0;
  return static_cast<int>(value);
}

// --- Two-stage gradient -------------------------------------------------------------------

ListColour GradientMiddle(ListColour start, ListColour end) {
  int parts[3];
  for (int i = 0; i < 3; ++i) {
    const int a = Channel(start, 8 * i), b = Channel(end, 8 * i);
    // a − round((a − b) × 0.4): for a = 200 and b = 0 this is 200 − 80 = 120.
    parts[i] = a - MulDivRound(a - b, 80, 200);
  }
  return Compose(parts[0], parts[1], parts[2]);
}

std::vector<GradientBand> GradientBands(int extent, ListColour start, ListColour end) {
  if (extent <= 0) return {};
  // Equal colours need no stepping, so one band covers the whole extent.
  if (start == end) return {{0, extent, start}};
  const ListColour middle = GradientMiddle(start, end);
  // At most 256 bands, and never more bands than pixels.
  const int bands = std::min(extent, 256);
  const int half = extent / 2;
  // The half-way band is the one that holds the half-way pixel.
  int halfBand = 0;
  while (halfBand + 1 < bands && (halfBand + 1) * extent / bands <= half) ++halfBand;
  std::vector<GradientBand> result;
  result.reserve(static_cast<std::size_t>(bands));
  for (int n = 0; n < bands; ++n) {
    const int from = n * extent / bands, to = (n + 1) * extent / bands;
    // A band whose integer bounds coincide would cover no pixels and is skipped.
    if (from == to) continue;
    ListColour colour = middle;
    // Band 0 gets exactly `start`, and the bands approach the middle colour without reaching it.
    // The bands after the half-way band end exactly on `end` in the last band.
    if (n < halfBand) colour = Between(start, middle, n, halfBand);
    if (n > halfBand) colour = Between(middle, end, n - halfBand, bands - 1 - halfBand);
    result.push_back({from, to, colour});
  }
  return result;
}

// --- Star and progress cells ---------------------------------------------------------------

std::array<StarPicture, 5> StarPictures(int score, int maxCount) {
  std::array<StarPicture, 5> stars;
  stars.fill(StarPicture::Gray);
  if (maxCount <= 0) return stars;
  // Scales the score to 0…5: a score of 7 out of 10 gives s = 3.5.
  double s = std::clamp(score, 0, maxCount) / (maxCount / 5.0);
  for (std::size_t i = 0; i < stars.size() && s > 0; ++i, s -= 1)
    stars[i] = s > 0.6 ? StarPicture::Light : StarPicture::Half;
  return stars;
}

int StarScore(std::wstring_view text, int maxCount) {
  return std::clamp(CellNumber(text), 0, std::max(0, maxCount));
}

ListRect StarArea(const ListRect& cell) {
  return {cell.left + 8, cell.top + 10, cell.right - 8, cell.bottom - 10};
}

int StarX(const ListRect& area, int star) { return area.left + kStarSpacing * star; }

int StarY(const ListRect& area, int rowHeight) { return area.top + rowHeight / 3 - 12; }

ListRect StarCaptionRect(const ListRect& area) {
  return {area.left + 16, area.top + 15, area.right + 16, area.bottom + 15};
}

ProgressShare ProgressOf(std::wstring_view text, int barWidth) {
  // Only the low 16 bits are kept: "-1" becomes 65535 and fills the whole bar, and "70000" becomes
  // 4464.
  const int value = static_cast<std::uint16_t>(CellNumber(text));
  ProgressShare share;
  if (value >= 100)
    share.filled = std::max(0, barWidth);
  else if (value > 0)
    share.filled = std::max(0, barWidth) * value / 100;
  share.text = std::to_wstring(std::min(value, 100)) + L" %";
  return share;
}

ListRect ProgressBarRect(const ListRect& cell) {
  // Example: a 30-high cell gives inset 10, so the bar is 10 high.
  const int inset = cell.Height() / 2 - 5;
  return {cell.left + 5, cell.top + inset, cell.right - 5, cell.bottom - inset};
}

// --- Text ----------------------------------------------------------------------------------

std::wstring EllipsisText(const std::wstring& text, int width,
                          const std::function<int(std::wstring_view)>& measure) {
  // Widths are assumed to grow with length. The search below relies on that, along with fits(low)
  // staying true and the full text never fitting.
  if (measure(text) <= width) return text;
  auto fits = [&](std::size_t length) {
    std::wstring shortened = text.substr(0, length) + kEllipsis;
    return measure(shortened) <= width;
  };
  // Not even "..." fits, so nothing is drawn.
  if (!fits(0)) return {};
  // The longest beginning that fits, found by halving (widths grow with the length).
  std::size_t low = 0, high = text.size();
  while (low + 1 < high) {
    const std::size_t mid = low + (high - low) / 2;
    (fits(mid) ? low : high) = mid;
  }
  // Cutting right after a high surrogate would leave half a character, so that unit is dropped
  // too.
  if (low > 0 && IsHighSurrogate(text[low - 1])) --low;
  return text.substr(0, low) + kEllipsis;
}

ListRect CellTextRect(const ListRect& cell, CellAlignment alignment, int textOffset) {
  ListRect rect = cell;
  // Centred text (and any other alignment value) keeps the whole cell.
  if (alignment == CellAlignment::Left) rect.left += textOffset;
  if (alignment == CellAlignment::Right) rect.right -= textOffset;
  return rect;
}

// --- Rectangles ----------------------------------------------------------------------------

ListRect CenteredBox(int left, int top, int bottom, int width, int height) {
  // Integer halving: a 25-high span with a 16-high box puts the box at top + 4.
  const int y = top + (bottom - top - height) / 2;
  return {left, y, left + width, y + height};
}

ListRect RowCheckBoxRect(const ListRect& row) {
  return CenteredBox(row.left + 5, row.top, row.bottom, kCheckBoxSize, kCheckBoxSize);
}

ListRect HeaderCheckBoxRect(const ListRect& item) {
  return CenteredBox(item.left + 4, item.top, item.bottom, kCheckBoxSize, kCheckBoxSize);
}

ListRect HeaderCaptionRect(const ListRect& item, int textOffset, bool checkBox) {
  ListRect rect = item;
  if (checkBox) {
    rect.left += kCheckBoxSize;
    rect.right -= kCheckBoxSize;
  }
  rect.left += textOffset;
  rect.right -= textOffset;
  return rect;
}

ListRect IconLabelHitRect(const ListRect& cell, int columnWidth) {
  return {cell.left + 45, cell.top + 10, cell.left + columnWidth - 5, cell.bottom - 30};
}

ListRect ButtonRect(const ListRect& cell, int textOffset, int pictureWidth, int pictureHeight) {
  return CenteredBox(cell.left + textOffset, cell.top, cell.bottom, pictureWidth, pictureHeight);
}

ListRect LinkHitRect(const ListRect& cell, int textOffset, int textHeight, int columnWidth) {
  const int top = cell.top + (cell.Height() - textHeight) / 2;
  return {cell.left + textOffset, top, cell.left + columnWidth - 5, top + textHeight};
}

ListRect StarCaptionHitRect(const ListRect& cell, int columnWidth) {
  return {cell.left + 13, cell.top + 29, cell.left + columnWidth - 5, cell.bottom - 10};
}

ListRect IconLabelTextRect(const ListRect& cell, int textOffset, int iconWidth) {
  // The text rectangle starts above the cell (top − 20), and its second line is moved 40 down.
  return {cell.left + textOffset + iconWidth + textOffset, cell.top - 20, cell.right, cell.bottom};
}

ListRect IconLabelSecondLineRect(const ListRect& cell, int textOffset, int iconWidth) {
  ListRect rect = IconLabelTextRect(cell, textOffset, iconWidth);
  rect.top += 40;
  return rect;
}

EditFrame EditBoxFrame(const ListRect& cell) {
  // The outer frame is about 20 high around the middle: a 40-high cell gives inset 10, so it spans
  // 10…30.
  const int inset = cell.Height() / 2 - 10;
  EditFrame frame;
  frame.outer = {cell.left + 8, cell.top + inset, cell.right - 8, cell.bottom - inset};
  frame.inner = {frame.outer.left + 1, frame.outer.top + 1, frame.outer.right - 1,
                 frame.outer.bottom - 1};
  return frame;
}

ListRect EditorRect(const ListRect& cell) {
  const int left = cell.left + 8, top = cell.top + cell.Height() / 2 - 10;
  // The right edge ends 6 before the cell's right edge, because it starts 8 in and is the cell
  // width − 14 wide.
  return {left, top, left + cell.Width() - 14, top + kEditorHeight};
}

ListRect GroupBandRect(const ListRect& row) {
  const ListRect band = CenteredBox(row.left + 15, row.top, row.bottom, row.Width() - 30, 32);
  // The band is 28 high after the 2-pixel inset and starts 17 in from the row's left.
  return {band.left + 2, band.top + 2, band.right - 2, band.bottom - 2};
}

int GroupLineY(const ListRect& row) { return row.bottom - 8; }

ListRect GroupToggleRect(const ListRect& row, int pictureWidth, int pictureHeight) {
  return CenteredBox(row.right - pictureWidth - 15, row.top, row.bottom, pictureWidth,
                     pictureHeight);
}

// --- Scroll bars, wheel, sort --------------------------------------------------------------

VerticalRange ReportVerticalRange(int rows, int rowHeight, int headerHeight, int clientHeight) {
  VerticalRange range;
  if (rowHeight <= 0 || rows <= 0) return range;
  // 64-bit arithmetic keeps rows × rowHeight from overflowing. Example: 20 rows of 25 and a 30
  // header in 230 pixels give needed, visible 8, max 13, page 9, step 25.
  range.needed = static_cast<long long>(clientHeight) <
                 static_cast<long long>(rows) * rowHeight + headerHeight;
  // A client shorter than the header counts as zero visible rows.
  const int visible = std::max(0, (clientHeight - headerHeight) / rowHeight);
  range.max = rows - visible + 1;
  range.page = visible + 1;
  range.step = rowHeight;
  return range;
}

VerticalRange IconVerticalRange(int items, int width, int height, int horizontalSpace,
                                int verticalSpace) {
  VerticalRange range;
  if (items <= 0 || horizontalSpace <= 0 || verticalSpace <= 0) return range;
  const int columns = std::max(1, width / horizontalSpace);
  const int rows = (items + columns - 1) / columns;
  // Example: 10 items at 100 across in 300 make 3 columns and 4 rows. At 80 high in 250 pixels
  // this gives 0.875, so the maximum is 1; in 100 pixels it gives 2.75, which rounds to 3.
  const double beyond = (double(verticalSpace) * rows - height) / verticalSpace;
  range.needed = beyond > 0;
  range.max = beyond > 0 && beyond < 1 ? 1 : static_cast<int>(std::lround(beyond));
  range.page = 0;
  range.step = 1;
  return range;
}

HorizontalRange HorizontalRangeOf(int columnsWidth, int controlWidth, int verticalBarWidth) {
  HorizontalRange range;
  range.needed = columnsWidth > controlWidth;
  // Example: 800 of columns, a 600 control and a 14 bar give 214; the value is not clamped when
  // the bar is not needed.
  range.max = columnsWidth + verticalBarWidth - controlWidth;
  return range;
}

int BarPositionAfterKey(int topRow, int max, bool down) {
  // Example: max 13 with the top row at 12 after Down gives 13.
  return down && topRow == max - 1 ? max : topRow;
}

int WheelPosition(int position, int notches, int max) {
  // A negative maximum is treated as 0.
  return std::clamp(position + notches, 0, std::max(0, max));
}

int SortDirectionAfterClick(int direction) { return direction == 1 ? -1 : 1; }

int SortImageIndex(int direction) { return direction == 1 ? 0 : 1; }

int GroupMarkAfterToggle(int mark) { return mark != 0 ? 0 : -1; }

}  // namespace tavik
