// How anchored components follow the client area: each combination of edges, growing and
// shrinking, and the cases where nothing may move.
#include "controls/anchor_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace tavik {
namespace {

std::string Describe(unsigned anchors) {
  std::string text;
  if (anchors & kAnchorLeft) text += "L";
  if (anchors & kAnchorTop) text += "T";
  if (anchors & kAnchorRight) text += "R";
  if (anchors & kAnchorBottom) text += "B";
  return text.empty() ? "none" : text;
}

TEST(AnchorRules, ComponentsFollowTheEdgesTheyAreAnchoredTo) {
  const TBounds design = {10, 20, 100, 30};
  const TExtent base = {783, 545};
  struct Case { unsigned anchors; TExtent client; TBounds expected; } cases[] = {
      // Unchanged size: nothing moves, whatever the anchors.
      {kAnchorDefault, {783, 545}, {10, 20, 100, 30}},
      {kAnchorRight | kAnchorBottom, {783, 545}, {10, 20, 100, 30}},
      {0, {783, 545}, {10, 20, 100, 30}},
      // Growing by 117 x 55.
      {kAnchorDefault, {900, 600}, {10, 20, 100, 30}},
      {kAnchorTop | kAnchorRight, {900, 600}, {127, 20, 100, 30}},
      {kAnchorLeft | kAnchorTop | kAnchorRight, {900, 600}, {10, 20, 217, 30}},
      {kAnchorLeft | kAnchorBottom, {900, 600}, {10, 75, 100, 30}},
      {kAnchorLeft | kAnchorTop | kAnchorBottom, {900, 600}, {10, 20, 100, 85}},
      {kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, {900, 600}, {10, 20, 217, 85}},
      {kAnchorRight | kAnchorBottom, {900, 600}, {127, 75, 100, 30}},
      // Neither edge: the centre keeps its fraction of the client (60 of 783 -> 68 of 900; 35
      // of 545 -> 38 of 600).
      {kAnchorTop, {900, 600}, {18, 20, 100, 30}},
      {kAnchorLeft, {900, 600}, {10, 23, 100, 30}},
      {0, {1566, 1090}, {70, 55, 100, 30}},
      // Shrinking: a stretched component gets narrower, never below nothing.
      {kAnchorLeft | kAnchorTop | kAnchorRight, {733, 545}, {10, 20, 50, 30}},
      {kAnchorLeft | kAnchorTop | kAnchorRight, {683, 545}, {10, 20, 0, 30}},
      {kAnchorLeft | kAnchorTop | kAnchorRight, {600, 545}, {10, 20, 0, 30}},
      {kAnchorTop | kAnchorRight, {600, 545}, {-173, 20, 100, 30}},
      {kAnchorLeft | kAnchorTop | kAnchorBottom, {783, 500}, {10, 20, 100, 0}},
  };
  for (const Case& c : cases) {
    const TBounds got = AnchoredBounds(design, c.anchors, base, c.client);
    EXPECT_EQ(got, c.expected) << Describe(c.anchors) << " at " << c.client.width << "x"
                               << c.client.height << ": got " << got.left << "," << got.top
                               << " " << got.width << "x" << got.height;
  }
}

TEST(AnchorRules, AnUnknownBaseMovesNothing) {
  const TBounds design = {10, 20, 100, 30};
  struct Case { TExtent base; TBounds expected; } cases[] = {
      {{0, 0}, {10, 20, 100, 30}},
      {{0, 545}, {10, 75, 100, 30}},  // only the vertical axis has a base
      {{-5, 545}, {10, 75, 100, 30}},
  };
  for (const Case& c : cases) {
    const TBounds got = AnchoredBounds(design, kAnchorRight | kAnchorBottom, c.base, {900, 600});
    EXPECT_EQ(got, c.expected) << "base " << c.base.width << "x" << c.base.height << ": got "
                               << got.left << "," << got.top;
  }
}

TEST(AnchorRules, CentredComponentsLeftOfTheOriginMoveAlike) {
  // A component whose centre sits at -50 moves to -100 when the client doubles, as one at +50
  // moves to +100.
  const TBounds left = AnchoredBounds({-60, 0, 20, 10}, 0, {200, 100}, {400, 200});
  const TBounds right = AnchoredBounds({40, 0, 20, 10}, 0, {200, 100}, {400, 200});
  EXPECT_EQ(left.left, -110);
  EXPECT_EQ(right.left, 90);
}

}  // namespace
}  // namespace tavik
