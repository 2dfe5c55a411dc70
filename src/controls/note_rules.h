// The choices behind the image button (TImageNote), the page control (TPageNote) and the label
// (TGlowLabel) that need no window: which picture is shown, which page is active after a page
// comes or goes, and how a label's text is shortened and measured.
#pragma once

#include <string>

namespace tavik {

// The shown index after asking for `requested` with `count` pictures: −1 (nothing) and indexes
// of a picture are taken; any other request leaves `current`.
int ImageIndexAfterSet(int current, int requested, int count);

// The pictures an image button shows by itself in each state; −1: the state has no picture of its
// own (pressed falls back to hover, hover to normal). All −1: the button leaves its picture to
// its owner.
struct ButtonImages {
  int normal = -1;
  int hover = -1;
  int pressed = -1;
  bool Any() const { return normal >= 0 || hover >= 0 || pressed >= 0; }
};
// The picture for the state: pressed (the button held with the mouse over it), hover (the mouse
// over it), otherwise normal. −1 when nothing fits.
int ButtonImageFor(const ButtonImages& images, bool hover, bool pressed);

// Where a new page goes among `count` pages with page `active` active (−1: none): at the end for
// the first page or when none is active, otherwise right after the active page.
int NewPagePosition(int active, int count);

// The active page after the page at `removed` left a control that had `countBefore` pages with
// `active` active: none when no page is left; the page that took the removed one's place (its old
// position modulo the pages left) when it was the active one; otherwise the same page, moved up
// when it stood behind the removed one.
int ActivePageAfterRemoval(int active, int removed, int countBefore);

// The label's text cut before its last blank or tab; empty when it has none.
std::wstring CutAtLastBlank(const std::wstring& text);

// What a label measures for its size: one blank for an empty caption and for a caption that is
// only the accelerator sign "&" (when the sign is an accelerator), so that it keeps one line.
std::wstring MeasuredCaption(const std::wstring& caption, bool showAccelChar);

// The accelerator key of a caption: the character after the first single "&" ("&&" is a plain
// "&"), as typed in upper case; 0 when there is none.
wchar_t AcceleratorOf(const std::wstring& caption);

}  // namespace tavik
