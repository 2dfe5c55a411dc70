#include "controls/anchor_rules.h"

#include <cstdint>

namespace tavik {

namespace {

// Rounds toward minus infinity, so that a centre left of the origin moves as one right of it.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// One axis: the start and extent of a component along it.
void Follow(int& start, int& extent, bool nearEdge, bool farEdge, int base, int client) {
  if (base <= 0) return;
  const int delta = client - base;
  if (nearEdge && farEdge) {
    const std::int64_t grown = std::int64_t(extent) + delta;
    extent = grown < 0 ? 0 : int(grown);
  } else if (farEdge) {
    start += delta;
  } else if (!nearEdge) {
    // Twice the centre, scaled, keeps the half pixel of an odd extent.
    const std::int64_t centre2 = 2 * std::int64_t(start) + extent;
    start = int(FloorDiv(FloorDiv(centre2 * client, base) - extent, 2));
  }
}

}  // namespace

TBounds AnchoredBounds(const TBounds& bounds, unsigned anchors, TExtent base, TExtent client) {
  TBounds result = bounds;
  Follow(result.left, result.width, (anchors & kAnchorLeft) != 0, (anchors & kAnchorRight) != 0,
         base.width, client.width);
  Follow(result.top, result.height, (anchors & kAnchorTop) != 0, (anchors & kAnchorBottom) != 0,
         base.height, client.height);
  return result;
}

}  // namespace tavik
