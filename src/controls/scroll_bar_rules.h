// The arithmetic of the skinned list scroll bar (TListScrollBar): the track, the thumb's length
// and offset, the position a drag or a track click lands on, and the scroll requests that move
// the owner toward a new position. Lengths and coordinates are pixels along the bar's axis.
#pragma once

#include <vector>

namespace tavik {

// The arrow buttons at both ends of a bar that has them.
inline constexpr int kScrollButtonLength = 14;

struct ScrollBarMetrics {
  bool vertical = true;
  int length = 0;          // the bar's height (vertical) or width (horizontal)
  bool buttons = false;    // both arrow pictures set
  int min = 0, max = 100;  // max > min
  int page = 0;            // visible units; 0 means no page
  int step = 1;            // pixels per unit, with a page
  int thumbCaps = 0;       // the two thumb caps' lengths together
};

// Where the track starts and how long it is: inside the buttons when there are buttons.
int ScrollTrackStart(const ScrollBarMetrics& bar);
int ScrollTrackLength(const ScrollBarMetrics& bar);

// The thumb's length: from the page and step of a vertical bar with a page, otherwise from the
// maximum; never shorter than the caps plus 5 pixels, and never longer than the track when the
// track holds that much.
int ScrollThumbLength(const ScrollBarMetrics& bar);

// `position` within min…max.
int ClampScrollPosition(const ScrollBarMetrics& bar, int position);

// The thumb's start from the bar's start edge; `dragRemainder` pixels are added while they keep
// the thumb inside the track.
int ScrollThumbOffset(const ScrollBarMetrics& bar, int thumbLength, int position,
                      int dragRemainder = 0);

struct ScrollDrag {
  int position = 0;   // clamped
  int remainder = 0;  // pixels of the drag beyond the thumb's place at that position
};

// The position a drag reaches: started at `startCoordinate` with the bar at `startPosition`,
// the mouse now at `coordinate`. With no free track the position stays.
ScrollDrag ScrollDragTo(const ScrollBarMetrics& bar, int thumbLength, int startPosition,
                        int startCoordinate, int coordinate);

// The position a click on the track jumps to: the thumb's centre toward the mouse. The coordinate
// is taken from the bar's start edge as it is, the buttons included.
int ScrollJumpTo(const ScrollBarMetrics& bar, int thumbLength, int coordinate);

enum class ScrollRequestKind { Top, Bottom, LineUp, LineDown };

struct ScrollRequest {
  ScrollRequestKind kind;
  int lines;  // line requests: the rows it stands for (1, or the whole move when it is long)
  bool operator==(const ScrollRequest&) const = default;
};

// A move of up to this many rows is told row by row; a longer one in one request.
inline constexpr int kScrollLinesOneByOne = 7;

// The requests that take an owner standing at row `reached` to row `target`: the top or bottom
// request at the ends of the range, otherwise line requests. None when nothing moves.
std::vector<ScrollRequest> ScrollRequestsToward(const ScrollBarMetrics& bar, int reached,
                                                int target);

// A change notification while dragging waits this long after the previous one.
inline constexpr unsigned kScrollDragNotifyInterval = 200;

}  // namespace tavik
