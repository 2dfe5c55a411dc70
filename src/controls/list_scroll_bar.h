// TListScrollBar: the list's skinned scroll bar, a window class of its own drawn from pictures:
// optional arrow buttons (14 × 14) at both ends, a stretched track with end caps, and a thumb
// stretched to its length between two caps, each with a hover look. Clicks on the buttons step
// the position, a click on the track jumps the thumb to the mouse, the thumb can be dragged.
//
// It speaks the scroll-bar protocol to its owner (the parent): WM_VSCROLL (vertical) or
// WM_HSCROLL (horizontal) with the bar's window in lParam.
// - A change made with the mouse moves the owner toward the bar's position, which stands for a
//   row: vertical bars send SB_TOP at the minimum, SB_BOTTOM at the maximum, otherwise one
//   SB_LINEDOWN or SB_LINEUP per row for a move of up to 7 rows, and one such request carrying the
//   row count in its high word for a longer one (all sent, in order). Horizontal bars send
//   SB_THUMBTRACK with the position in the high word. While the thumb is dragged the owner is
//   told at most once every 200 ms; the rows told are always the whole way from the last row told.
// - Releasing the left button over the bar brings the owner up to date and then sends
//   SB_THUMBPOSITION with the position in the high word (the row to show on top) and SB_ENDSCROLL.
// Positions set by the owner (SetPosition, SetRange, SetMax) tell the owner nothing: it knows.
#pragma once

#include <windows.h>

#include <array>

#include "controls/dib_section.h"
#include "controls/scroll_bar_rules.h"
#include "controls/window_base.h"

namespace tavik {

enum class ScrollBarPicture {
  Background,        // stretched over the whole bar
  BackgroundStart,   // cap at the top / left
  BackgroundEnd,     // cap at the bottom / right
  Thumb,             // stretched to the thumb's length
  ThumbStart,
  ThumbEnd,
  ThumbHover,
  ThumbHoverStart,
  ThumbHoverEnd,
  StartButton,       // up / left arrow
  StartButtonHover,
  EndButton,         // down / right arrow
  EndButtonHover,
};
inline constexpr int kScrollBarPictureCount = 13;

class TListScrollBar : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikListScrollBar";

  explicit TListScrollBar(bool vertical = true);

  // A child of `owner`, hidden unless `style` says WS_VISIBLE; false on failure.
  bool Create(HWND owner, int x, int y, int width, int height, UINT id = 0,
              DWORD style = WS_CHILD | WS_VISIBLE);

  // Sets one picture (an empty one removes it). The buttons are in use when both are set.
  void SetPicture(ScrollBarPicture which, DibSection picture);
  // The program's own skin pictures for this kind of bar (vscroll_* or hscroll_*); false when
  // one of them is missing.
  bool LoadSkin(HMODULE module = nullptr);
  const DibSection& PictureOf(ScrollBarPicture which) const { return Picture(which); }

  bool Vertical() const { return vertical_; }
  int Position() const { return position_; }
  int Min() const { return metrics_.min; }
  int Max() const { return metrics_.max; }
  int ThumbLength() const { return thumbLength_; }
  // The thumb's start from the bar's start edge, as painted now.
  int ThumbOffset() const;
  bool Dragging() const { return dragging_; }

  // Clamped to min…max; the owner is not told.
  void SetPosition(int position);
  // Ignored unless above the minimum; the position returns to 0 (clamped).
  void SetMax(int max);
  // Ignored unless below the maximum.
  void SetMin(int min);
  // Visible units and pixels per unit for the thumb length of a vertical bar; page 0: none.
  void SetPage(int page, int step);
  // The background behind transparent pixels, 0xBBGGRR; white at first.
  void SetColor(COLORREF color);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnSize(int width, int height) override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  enum class Part { None, StartButton, EndButton, Thumb, Track };

  void OnMouseDown(int x, int y);
  void OnMouseMove(int x, int y, bool leftDown);
  void OnMouseUp(int x, int y);
  void OnMouseLeave();
  void OnCaptureLost();

  bool HasButtons() const;
  int Along(int x, int y) const { return vertical_ ? y : x; }
  Part PartAt(int x, int y) const;
  void Recompute();
  // A position chosen with the mouse: stored, the owner told (now or, while dragging, after the
  // pause), the bar repainted.
  void MoveByUser(int position);
  void NotifyOwner();
  void SendScroll(int code, int high);
  void SetHover(bool thumb, bool startButton, bool endButton);
  void Redraw();
  void Draw(HDC dc, int width, int height) const;
  void DrawPicture(HDC dc, ScrollBarPicture which, int x, int y, int width, int height) const;
  const DibSection& Picture(ScrollBarPicture which) const {
    return pictures_[static_cast<int>(which)];
  }
  int PictureLength(ScrollBarPicture which) const;

  bool vertical_;
  ScrollBarMetrics metrics_;
  int position_ = 0;
  int reached_ = 0;  // the row last told to the owner
  int thumbLength_ = 0;
  int smallChange_ = 1;
  COLORREF color_ = RGB(255, 255, 255);
  std::array<DibSection, kScrollBarPictureCount> pictures_;

  bool thumbHover_ = false, startHover_ = false, endHover_ = false, tracking_ = false;
  bool dragging_ = false;
  int dragStartCoordinate_ = 0, dragStartPosition_ = 0, dragRemainder_ = 0;
  bool toldOnce_ = false;
  DWORD lastNotifyTick_ = 0;
};

}  // namespace tavik
