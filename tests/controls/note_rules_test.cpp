// The image button's picture choice, the page control's active page after pages come and go, and
// the label's text shortening and measuring.
#include "controls/note_rules.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

// A requested index is taken only if it names a picture (0 to count - 1) or is -1 for none.
// Anything outside that keeps the current index: with two pictures, requested 2, 5 or -2 all leave
// it. With no pictures, requesting 0 leaves -1.
TEST(NoteRules, ImageIndexTakesOnlyPicturesAndNothing) {
  struct Case { int current, requested, count, expected; } cases[] = {
      {-1, 0, 2, 0},  {0, 1, 2, 1},   {1, -1, 2, -1}, {1, 2, 2, 1},   {1, 5, 2, 1},
      {0, -2, 2, 0},  {-1, 0, 0, -1}, {-1, -1, 0, -1}, {1, 1, 2, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ImageIndexAfterSet(c.current, c.requested, c.count), c.expected)
        << "current " << c.current << ", requested " << c.requested << " of " << c.count;
}

// Pressed with hover shows the pressed picture. Hover alone shows the hover one. A missing (-1)
// pressed picture falls back to the hover one, then to the normal one. A default ButtonImages
// gives -1.
TEST(NoteRules, ButtonPictureFollowsTheMouse) {
  struct Case { ButtonImages images; bool hover, pressed; int expected; } cases[] = {
      {{0, 2, 1}, false, false, 0}, {{0, 2, 1}, true, false, 2},  {{0, 2, 1}, true, true, 1},
      {{0, 2, -1}, true, true, 2},  {{0, -1, -1}, true, true, 0}, {{0, -1, 1}, true, false, 0},
      {{0, -1, 1}, true, true, 1},  {{}, true, true, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ButtonImageFor(c.images, c.hover, c.pressed), c.expected)
        << "pictures " << c.images.normal << "/" << c.images.hover << "/" << c.images.pressed
        << ", hover " << c.hover << ", pressed " << c.pressed;
}

// The new position is one past the active page. With no active page (-1) it is the end, so {-1, 2}
// gives 2.
TEST(NoteRules, NewPageGoesAfterTheActiveOne) {
  struct Case { int active, count, expected; } cases[] = {
      {-1, 0, 0}, {0, 1, 1}, {0, 3, 1}, {2, 3, 3}, {1, 3, 2}, {-1, 2, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NewPagePosition(c.active, c.count), c.expected)
        << "active " << c.active << " of " << c.count;
}

// Removing a page after the active one keeps its index. Removing one before it shifts the index
// down: active 2, removed 0 gives 1. No active page stays -1.
TEST(NoteRules, ActivePageAfterARemoval) {
  struct Case { int active, removed, countBefore, expected; } cases[] = {
      {0, 0, 1, -1},  // the last page
      {1, 1, 3, 1},   // the middle one: the third took its place
      {2, 2, 3, 0},   // the last of three: wraps to the first
      {0, 0, 3, 0},   {0, 2, 3, 0}, {2, 0, 3, 1}, {1, 0, 2, 0}, {-1, 0, 2, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ActivePageAfterRemoval(c.active, c.removed, c.countBefore), c.expected)
        << "active " << c.active << ", removed " << c.removed << " of " << c.countBefore;
}

// The text is cut before its last space or tab, and a trailing blank is dropped. Text without a
// blank becomes empty.
TEST(NoteRules, TextIsCutAtItsLastBlank) {
  struct Case { const wchar_t* text; const wchar_t* expected; } cases[] = {
      {L"one two three", L"one two"}, {L"one two", L"one"}, {L"one", L""},
      {L"one\ttwo", L"one"},          {L"a b ", L"a b"},    {L"", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CutAtLastBlank(c.text), c.expected) << "text \"" << c.text << "\"";
}

// With accelerators a lone ampersand counts as empty and measures as one blank. Without them it is
// kept. Other captions come back unchanged, ampersand included.
TEST(NoteRules, EmptyCaptionsMeasureAsOneBlank) {
  struct Case { const wchar_t* caption; bool accel; const wchar_t* expected; } cases[] = {
      {L"", true, L" "}, {L"", false, L" "}, {L"&", true, L" "}, {L"&", false, L"&"},
      {L"&Open", true, L"&Open"}, {L"x", true, L"x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeasuredCaption(c.caption, c.accel), c.expected)
        << "caption \"" << c.caption << "\", accelerator " << c.accel;
}

// The character after a single ampersand comes back upper-cased, and "&&" is a literal ampersand.
// In "a &&&b" the pair is skipped and the third ampersand marks 'b'. Digits come back as they are.
TEST(NoteRules, AcceleratorFollowsASingleAmpersand) {
  struct Case { const wchar_t* caption; wchar_t expected; } cases[] = {
      {L"&Open", L'O'}, {L"Un&install", L'I'}, {L"a && b", 0}, {L"a &&&b", L'B'},
      {L"&", 0},        {L"none", 0},          {L"&1 step", L'1'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AcceleratorOf(c.caption), c.expected) << "caption \"" << c.caption << "\"";
}

}  // namespace
}  // namespace tavik
