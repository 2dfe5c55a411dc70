// Anchoring: how a component placed at design time follows its window's client area when the
// window is resized, as the controls of a form do. Each edge of a component may be anchored to
// the same edge of the client area:
// - left only (the default with top): it stays where it is;
// - right only: it moves with the right edge, keeping its distance to it;
// - left and right: it stretches, keeping its distance to both edges (never narrower than 0);
// - neither: its centre keeps its place as a fraction of the client width.
// Top and bottom work alike vertically.
#pragma once

namespace tavik {

enum TAnchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};
inline constexpr unsigned kAnchorDefault = kAnchorLeft | kAnchorTop;

struct TBounds {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TBounds& other) const {
    return left == other.left && top == other.top && width == other.width &&
           height == other.height;
  }
  bool operator!=(const TBounds& other) const { return !(*this == other); }
};

struct TExtent {
  int width = 0, height = 0;
  bool operator==(const TExtent& other) const {
    return width == other.width && height == other.height;
  }
  bool operator!=(const TExtent& other) const { return !(*this == other); }
};

// The bounds of a component that had `bounds` when the client area was `base`, now that it is
// `client`. A base without area on an axis leaves that axis as it is.
TBounds AnchoredBounds(const TBounds& bounds, unsigned anchors, TExtent base, TExtent client);

}  // namespace tavik
