/*
 * Draws a skinned scroll bar and turns mouse input on it into WM_VSCROLL or WM_HSCROLL messages to
 * its parent. metrics_ holds range, page, step, client length and whether buttons and thumb caps
 * exist. Recompute refreshes these and the thumb length when pictures, page or size change, and
 * the Scroll… helpers derive geometry from metrics_. position_ is where the bar is drawn and
 * reached_ the last position told to the owner; NotifyOwner sends the difference. Drag notices are
 * spaced by kScrollDragNotifyInterval, and the final position is told on release or on capture
 * loss.
 */
#include "controls/list_scroll_bar.h"

#include <windowsx.h>

#include <algorithm>
#include <utility>

#include "controls/buffered_paint.h"
#include "controls/skin.h"
#include "sys/handles.h"

namespace tavik {

namespace {

// The skin pictures of each kind of bar, in the order of ScrollBarPicture.
const wchar_t* const kVerticalSkin[kScrollBarPictureCount] = {
    L"vscroll_track.png",       L"vscroll_track_top.png",         L"vscroll_track_bottom.png",
    L"vscroll_thumb.png",       L"vscroll_thumb_top.png",         L"vscroll_thumb_bottom.png",
    L"vscroll_thumb_hover.png", L"vscroll_thumb_hover_top.png",   L"vscroll_thumb_hover_bottom.png",
    L"vscroll_up.png",          L"vscroll_up_hover.png",          L"vscroll_down.png",
    L"vscroll_down_hover.png",
};
// Same picture order as the vertical list, with left and right in place of top and bottom;
// LoadSkin picks one array by orientation.
const wchar_t* const kHorizontalSkin[kScrollBarPictureCount] = {
    L"hscroll_track.png",       L"hscroll_track_left.png",        L"hscroll_track_right.png",
    L"hscroll_thumb.png",       L"hscroll_thumb_left.png",        L"hscroll_thumb_right.png",
    L"hscroll_thumb_hover.png", L"hscroll_thumb_hover_left.png",  L"hscroll_thumb_hover_right.png",
    L"hscroll_left.png",        L"hscroll_left_hover.png",        L"hscroll_right.png",
    L"hscroll_right_hover.png",
};

}  // namespace

TListScrollBar::TListScrollBar(bool vertical) : vertical_(vertical) {
  // The orientation is stored in metrics_ too, since the helpers receive only metrics_.
  metrics_.vertical = vertical;
  metrics_.min = 0;
  metrics_.max = 100;
  metrics_.page = 0;
  metrics_.step = 1;
}

bool TListScrollBar::Create(HWND owner, int x, int y, int width, int height, UINT id,
                            DWORD style) {
  // No CS_DBLCLKS, so a quick second click arrives as another WM_LBUTTONDOWN; OnMessage treats
  // WM_LBUTTONDBLCLK the same anyway.
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  return CreateWindowFor(kClassName, L"", style | WS_CHILD, 0, x, y, width, height, owner, id) !=
         nullptr;
}

void TListScrollBar::SetPicture(ScrollBarPicture which, DibSection picture) {
  pictures_[static_cast<int>(which)] = std::move(picture);
  // Recompute runs because button presence and thumb cap lengths come from the pictures.
  Recompute();
  Redraw();
}

bool TListScrollBar::LoadSkin(HMODULE module) {
  const auto& names = vertical_ ? kVerticalSkin : kHorizontalSkin;
  bool all = true;
  for (int i = 0; i < kScrollBarPictureCount; ++i) {
    // Every slot is replaced, so a missing picture clears its slot; the result is false if any
    // failed, but the ones that loaded are kept.
    pictures_[i] = LoadSkinPicture(names[i], module);
    all = all && static_cast<bool>(pictures_[i]);
  }
  Recompute();
  Redraw();
  return all;
}

int TListScrollBar::ThumbOffset() const {
  // The drag remainder from ScrollDragTo counts only during a drag and is 0 otherwise.
  return ScrollThumbOffset(metrics_, thumbLength_, position_, dragging_ ? dragRemainder_ : 0);
}

void TListScrollBar::SetPosition(int position) {
  // A position set by code also sets reached_, so the owner is not told of a move it made.
  position_ = reached_ = ClampScrollPosition(metrics_, position);
  Redraw();
}

void TListScrollBar::SetMax(int max) {
  // A max not above min is ignored; otherwise the position goes back to 0, clamped into the range.
  if (max <= metrics_.min) return;
  metrics_.max = max;
  Recompute();
  SetPosition(0);
}

void TListScrollBar::SetMin(int min) {
  // A min not below max is ignored; the present position is then clamped into the new range.
  if (min >= metrics_.max) return;
  metrics_.min = min;
  SetPosition(position_);
}

void TListScrollBar::SetPage(int page, int step) {
  // A negative page becomes 0 and a step below 1 becomes 1.
  metrics_.page = std::max(0, page);
  metrics_.step = std::max(1, step);
  Recompute();
  Redraw();
}

void TListScrollBar::SetColor(COLORREF color) {
  color_ = color;
  Redraw();
}

bool TListScrollBar::HasButtons() const {
  // Buttons exist only when both button pictures are set; the hover pictures are optional.
  return Picture(ScrollBarPicture::StartButton) && Picture(ScrollBarPicture::EndButton);
}

int TListScrollBar::PictureLength(ScrollBarPicture which) const {
  const DibSection& picture = Picture(which);
  return vertical_ ? picture.Height() : picture.Width();
}

void TListScrollBar::Recompute() {
  RECT client = {};
  // Before the window exists the client rectangle stays zero, so length is 0.
  if (Handle() != nullptr) GetClientRect(Handle(), &client);
  metrics_.length = vertical_ ? client.bottom : client.right;
  metrics_.buttons = HasButtons();
  metrics_.thumbCaps =
      PictureLength(ScrollBarPicture::ThumbStart) + PictureLength(ScrollBarPicture::ThumbEnd);
  thumbLength_ = ScrollThumbLength(metrics_);
}

void TListScrollBar::OnSize(int, int) {
  Recompute();
  Redraw();
}

void TListScrollBar::Redraw() {
  // FALSE skips erasing, since Draw fills the whole client area.
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

TListScrollBar::Part TListScrollBar::PartAt(int x, int y) const {
  RECT client = {};
  GetClientRect(Handle(), &client);
  const POINT point = {x, y};
  // Captured points outside the client area hit nothing.
  if (!PtInRect(&client, point)) return Part::None;
  const int along = Along(x, y);
  // Each button takes kScrollButtonLength at its end: with length 200 and 16, the start button is
  // [0, 16) and the end button [184, 200).
  if (metrics_.buttons && along < kScrollButtonLength) return Part::StartButton;
  if (metrics_.buttons && along >= metrics_.length - kScrollButtonLength) return Part::EndButton;
  const int offset = ThumbOffset();
  if (along >= offset && along < offset + thumbLength_) return Part::Thumb;
  return Part::Track;
}

LRESULT TListScrollBar::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // A double click counts as a press, so fast clicks on a button each step.
      OnMouseDown(x, y);
      return 0;
    case WM_MOUSEMOVE:
      // The button state lets a move over a button with the button held step again.
      OnMouseMove(x, y, (wParam & MK_LBUTTON) != 0);
      return 0;
    case WM_LBUTTONUP:
      OnMouseUp(x, y);
      return 0;
    case WM_MOUSELEAVE:
      OnMouseLeave();
      return 0;
    case WM_CAPTURECHANGED:
      OnCaptureLost();
      return 0;
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

void TListScrollBar::OnMouseDown(int x, int y) {
  switch (PartAt(x, y)) {
    case Part::StartButton:
      MoveByUser(position_ - smallChange_);
      break;
    case Part::EndButton:
      MoveByUser(position_ + smallChange_);
      break;
    case Part::Thumb:
      dragging_ = true;
      dragStartCoordinate_ = Along(x, y);
      dragStartPosition_ = position_;
      dragRemainder_ = 0;
      toldOnce_ = false;  // the first move of a drag is told at once
      // Capture keeps moves and the release coming when the pointer leaves the bar during a drag.
      SetCapture(Handle());
      break;
    case Part::Track:
      // A track click jumps straight to the position ScrollJumpTo derives for the pointer.
      MoveByUser(ScrollJumpTo(metrics_, thumbLength_, Along(x, y)));
      break;
    case Part::None:
      break;
  }
}

void TListScrollBar::OnMouseMove(int x, int y, bool leftDown) {
  if (!tracking_) {
    // TME_LEAVE is requested once per entry; OnMouseLeave clears tracking_ so the next entry asks
    // again.
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, Handle(), 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  if (dragging_) {
    // Measured from the drag's start position and coordinate, not from the last move, so rounding
    // does not build up.
    const ScrollDrag drag = ScrollDragTo(metrics_, thumbLength_, dragStartPosition_,
                                         dragStartCoordinate_, Along(x, y));
    dragRemainder_ = drag.remainder;
    MoveByUser(drag.position);
    return;
  }
  const Part part = PartAt(x, y);
  SetHover(part == Part::Thumb, part == Part::StartButton, part == Part::EndButton);
  if (leftDown && part == Part::StartButton) MoveByUser(position_ - smallChange_);
  if (leftDown && part == Part::EndButton) MoveByUser(position_ + smallChange_);
}

void TListScrollBar::OnMouseUp(int x, int y) {
  if (dragging_) {
    const ScrollDrag drag = ScrollDragTo(metrics_, thumbLength_, dragStartPosition_,
                                         dragStartCoordinate_, Along(x, y));
    // The release position is set directly; NotifyOwner below tells it.
    position_ = drag.position;
    dragging_ = false;  // before the capture goes, so that losing it ends nothing twice
    dragRemainder_ = 0;
    if (GetCapture() == Handle()) ReleaseCapture();
  }
  // Every release, with or without a drag, tells any pending change and then sends
  // SB_THUMBPOSITION and SB_ENDSCROLL.
  NotifyOwner();
  SendScroll(SB_THUMBPOSITION, position_);
  SendScroll(SB_ENDSCROLL, 0);
  Redraw();
}

void TListScrollBar::OnCaptureLost() {
  // A WM_CAPTURECHANGED from the bar's own ReleaseCapture finds dragging_ already false and
  // returns here.
  if (!dragging_) return;
  dragging_ = false;
  dragRemainder_ = 0;
  NotifyOwner();
  SendScroll(SB_THUMBPOSITION, position_);
  SendScroll(SB_ENDSCROLL, 0);
  Redraw();
}

void TListScrollBar::OnMouseLeave() {
  tracking_ = false;
  SetHover(false, false, false);
  Redraw();
}

void TListScrollBar::SetHover(bool thumb, bool startButton, bool endButton) {
  // Repaints only when a hover flag actually changes.
  if (thumb == thumbHover_ && startButton == startHover_ && endButton == endHover_) return;
  thumbHover_ = thumb;
  startHover_ = startButton;
  endHover_ = endButton;
  Redraw();
}

void TListScrollBar::MoveByUser(int position) {
  position_ = ClampScrollPosition(metrics_, position);
  if (position_ != reached_) {
    const DWORD now = GetTickCount();
    // The first move of a drag is always told. Later ones within kScrollDragNotifyInterval ticks
    // of the last notice are only drawn, leaving reached_ behind until a later move or the
    // release. The unsigned subtraction stays right across GetTickCount wraparound.
    const bool waiting =
        dragging_ && toldOnce_ && now - lastNotifyTick_ < kScrollDragNotifyInterval;
    if (!waiting) {
      NotifyOwner();
      lastNotifyTick_ = now;
      toldOnce_ = true;
    }
  }
  Redraw();
}

void TListScrollBar::NotifyOwner() {
  // Nothing to tell when the owner already has this position.
  if (position_ == reached_) return;
  const int target = position_;
  // A horizontal owner gets the absolute position through SB_THUMBTRACK.
  if (!vertical_) {
    reached_ = target;
    SendScroll(SB_THUMBTRACK, target);
    return;
  }
  // A vertical owner gets the move as top, bottom and line requests that ScrollRequestsToward
  // derives from the last told position.
  const auto requests = ScrollRequestsToward(metrics_, reached_, target);
  reached_ = target;  // before sending: an owner that answers by setting the position keeps it
  for (const ScrollRequest& request : requests) {
    const int lines = request.lines > 1 ? request.lines : 0;  // a long move: rows in the high word
    switch (request.kind) {
      case ScrollRequestKind::Top: SendScroll(SB_TOP, 0); break;
      case ScrollRequestKind::Bottom: SendScroll(SB_BOTTOM, 0); break;
      case ScrollRequestKind::LineUp: SendScroll(SB_LINEUP, lines); break;
      case ScrollRequestKind::LineDown: SendScroll(SB_LINEDOWN, lines); break;
    }
  }
}

void TListScrollBar::SendScroll(int code, int high) {
  // The parent is the owner; without one nothing is sent.
  const HWND owner = GetParent(Handle());
  if (owner == nullptr) return;
  // The code is in the low word, the position or line count in the high word, and lParam carries
  // the bar's own handle.
  SendMessageW(owner, vertical_ ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(high)),
               reinterpret_cast<LPARAM>(Handle()));
}

bool TListScrollBar::OnPaint(HDC dc, const RECT& area) {
  PaintBuffered(Handle(), dc, area, [this](HDC target, int width, int height) {
    Draw(target, width, height);
  });
  return true;
}

void TListScrollBar::DrawPicture(HDC dc, ScrollBarPicture which, int x, int y, int width,
                                 int height) const {
  BlendPicture(dc, Picture(which), x, y, width, height);
}

void TListScrollBar::Draw(HDC dc, int width, int height) const {
  using P = ScrollBarPicture;
  // The bar colour fills everything first, so missing pictures leave plain colour.
  const UniqueBrush brush(CreateSolidBrush(color_));
  const RECT all = {0, 0, width, height};
  FillRect(dc, &all, brush.get());

  const int length = vertical_ ? height : width;
  const int thickness = vertical_ ? width : height;
  // Places a span along the axis across the bar's thickness (or `across` from `inset`).
  auto place = [&](P which, int start, int span, int inset, int across) {
    if (vertical_)
      DrawPicture(dc, which, inset, start, across, span);
    else
      DrawPicture(dc, which, start, inset, span, across);
  };

  // The background picture is stretched over the full length, then the two end pieces are drawn
  // over it at their own lengths.
  place(P::Background, 0, length, 0, thickness);
  place(P::BackgroundStart, 0, PictureLength(P::BackgroundStart), 0, thickness);
  const int backEnd = PictureLength(P::BackgroundEnd);
  place(P::BackgroundEnd, length - backEnd, backEnd, 0, thickness);

  if (metrics_.buttons) {
    const int b = kScrollButtonLength;
    // A hover picture is used only when loaded; each button is drawn as a b by b square.
    place(startHover_ && Picture(P::StartButtonHover) ? P::StartButtonHover : P::StartButton, 0,
          b, 0, b);
    place(endHover_ && Picture(P::EndButtonHover) ? P::EndButtonHover : P::EndButton,
          length - b, b, 0, b);
  }

  // The thumb keeps its hover look throughout a drag, even when the pointer leaves it.
  const bool hover = (thumbHover_ || dragging_) && Picture(P::ThumbHover);
  const P middle = hover ? P::ThumbHover : P::Thumb;
  const P first = hover ? P::ThumbHoverStart : P::ThumbStart;
  const P last = hover ? P::ThumbHoverEnd : P::ThumbEnd;
  const DibSection& thumb = Picture(middle);
  const int inset = vertical_ ? 1 : 2;
  // Without a thumb picture the thumb spans the thickness minus the inset on both sides, for
  // example 17 − 2 × 1 = 15 on a vertical bar.
  const int across = thumb ? (vertical_ ? thumb.Width() : thumb.Height()) : thickness - 2 * inset;
  int start = ThumbOffset();
  int span = thumbLength_;
  const int track = ScrollTrackLength(metrics_);
  if (span > track) {  // no room for the thumb: it fills the track
    start = ScrollTrackStart(metrics_);
    span = track;
  }
  place(middle, start, span, inset, across);
  // The caps are clipped to the span so a short thumb does not overflow. The end cap is aligned to
  // the thumb's end: with span 10 and a 6-pixel cap it starts at start + 4.
  place(first, start, std::min(span, PictureLength(first)), inset, across);
  const int capEnd = std::min(span, PictureLength(last));
  place(last, start + span - capEnd, capEnd, inset, across);
}

}  // namespace tavik
