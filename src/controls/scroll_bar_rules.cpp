/*
 * Works out a scroll bar's geometry from ScrollBarMetrics: where the track lies, how long the
 * thumb is, and where it sits for a position. It also maps mouse coordinates back to positions.
 * ScrollDragTo returns leftover pixels that ScrollThumbOffset adds back, so a dragged thumb keeps
 * to the mouse between whole units. ScrollRequestsToward turns a target row into the requests that
 * reach it.
 */
#include "controls/scroll_bar_rules.h"

#include <algorithm>
#include <cmath>

namespace tavik {

namespace {

int Round(double value) { return static_cast<int>(std::lround(value)); }

// The range is at least 1, so min == max never divides by zero.
int Range(const ScrollBarMetrics& bar) { return std::max(1, bar.max - bar.min); }

}  // namespace

int ScrollTrackStart(const ScrollBarMetrics& bar) { return bar.buttons ? kScrollButtonLength : 0; }

int ScrollTrackLength(const ScrollBarMetrics& bar) {
  return std::max(0, bar.buttons ? bar.length - 2 * kScrollButtonLength : bar.length);
}

int ScrollThumbLength(const ScrollBarMetrics& bar) {
  // inner takes off both button lengths even when there are no buttons; only the two branches
  // without a page use it.
  const int inner = bar.length - 2 * kScrollButtonLength;
  double length = 0;
  if (bar.vertical && bar.page > 0) {
    // length² ÷ ((max + page) × step); with length 100, max 100, page 100 and step 1, that is
    // 10000 ÷ 200 = 50.
    const double units = double(bar.max + bar.page) * std::max(1, bar.step);
    length = units > 0 ? double(bar.length) * bar.length / units : bar.length;
  } else if (bar.vertical) {
    length = inner != 0 ? (1.0 - double(bar.max) / inner) * inner : 0;
  } else {
    length = bar.length != 0 ? (1.0 - double(bar.max) / bar.length) * inner : 0;
  }
  // The cap to the track applies only when the track is at least the shortest length, so on a very
  // short track the thumb may be longer than the track.
  const int shortest = bar.thumbCaps + 5;
  int result = std::max(Round(length), shortest);
  const int track = ScrollTrackLength(bar);
  if (track >= shortest) result = std::min(result, track);
  return result;
}

int ClampScrollPosition(const ScrollBarMetrics& bar, int position) {
  return std::clamp(position, bar.min, std::max(bar.min, bar.max));
}

int ScrollThumbOffset(const ScrollBarMetrics& bar, int thumbLength, int position,
                      int dragRemainder) {
  const int start = ScrollTrackStart(bar);
  const int free = ScrollTrackLength(bar) - thumbLength;
  const int units = ClampScrollPosition(bar, position) - bar.min;
  const int offset = Round(double(units) * free / Range(bar));
  const int moved = offset + dragRemainder;
  // The drag remainder is used only while it keeps the thumb within the free space; otherwise the
  // plain offset is used.
  const bool fits = moved >= 0 && moved <= std::max(0, free);
  return start + (fits ? moved : offset);
}

ScrollDrag ScrollDragTo(const ScrollBarMetrics& bar, int thumbLength, int startPosition,
                        int startCoordinate, int coordinate) {
  const int free = ScrollTrackLength(bar) - thumbLength;
  // With no free space the position stays, clamped, and no remainder is carried.
  if (free <= 0) return {ClampScrollPosition(bar, startPosition), 0};
  const double pixelsPerUnit = double(free) / Range(bar);
  const int moved = coordinate - startCoordinate;
  const int position = ClampScrollPosition(bar, startPosition + Round(moved / pixelsPerUnit));
  // The remainder is the pixels moved minus those the new position accounts for: 100 free pixels
  // over a range of 10 is 10 per unit, so a move of 23 gives +2 units and 3 left over.
  return {position, moved - Round((position - startPosition) * pixelsPerUnit)};
}

int ScrollJumpTo(const ScrollBarMetrics& bar, int thumbLength, int coordinate) {
  const int free = ScrollTrackLength(bar) - thumbLength;
  if (free <= 0) return bar.min;
  const double pixelsPerUnit = double(free) / Range(bar);
  // Puts the thumb's middle at the coordinate.
  const int units = Round((coordinate - thumbLength / 2.0) / pixelsPerUnit);
  return ClampScrollPosition(bar, bar.min + units);
}

std::vector<ScrollRequest> ScrollRequestsToward(const ScrollBarMetrics& bar, int reached,
                                                int target) {
  if (target == reached) return {};
  // A target at or beyond either end becomes one Top or Bottom request.
  if (target <= bar.min) return {{ScrollRequestKind::Top, 1}};
  if (target >= bar.max) return {{ScrollRequestKind::Bottom, 1}};
  const auto kind = target > reached ? ScrollRequestKind::LineDown : ScrollRequestKind::LineUp;
  const int rows = target > reached ? target - reached : reached - target;
  // More than kScrollLinesOneByOne rows go as one request carrying the count; fewer go as that
  // many single-line requests.
  if (rows > kScrollLinesOneByOne) return {{kind, rows}};
  return std::vector<ScrollRequest>(rows, ScrollRequest{kind, 1});
}

}  // namespace tavik
