/*
 * Keeps a list of pictures in a child window and paints the one at imageIndex_, optionally with
 * the window text drawn over it. Setters store a value and repaint only when the painted result
 * can change. Mouse messages pass from OnMessage through OnMouse to the down, move and up
 * handlers. These keep holding_, secondPress_ and mousePressed_ in step with mouse capture, call
 * ShowState to pick a button picture, and raise events through RaiseMouse and RaiseClick. Losing
 * capture clears the same flags without raising anything, and WM_WINDOWPOSCHANGING holds the
 * window at its locked bounds.
 */
#include "controls/image_note.h"

#include <windowsx.h>

#include <utility>

#include "controls/buffered_paint.h"
#include "controls/skin.h"
#include "sys/handles.h"

namespace tavik {

namespace {

// The window's bounds in its parent's client coordinates.
RECT BoundsInParent(HWND window) {
  // Zeroed first, so a failing GetWindowRect leaves an all-zero rectangle instead of stack
  // contents.
  RECT bounds = {};
  GetWindowRect(window, &bounds);
  // GetWindowRect gives screen coordinates; mapping both corners (two POINTs) into the parent's
  // client area gives the same frame that WINDOWPOS uses, which the locked case writes back.
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

}  // namespace

bool TImageNote::Create(HWND parent, int x, int y, int width, int height, UINT id, DWORD style,
                        const wchar_t* caption) {
  // CS_DBLCLKS makes Windows send WM_LBUTTONDBLCLK for the second press, which OnMouseDown turns
  // into DblClick; without it a second WM_LBUTTONDOWN would arrive instead.
  if (!RegisterWindowClass(kClassName, CS_DBLCLKS, nullptr)) return false;
  // WS_CHILD is always added whatever the caller passes, and a null caption becomes empty window
  // text.
  if (CreateWindowFor(kClassName, caption != nullptr ? caption : L"", style | WS_CHILD, 0, x, y,
                      width, height, parent, id) == nullptr)
    return false;
  return true;
}

int TImageNote::AddPicture(DibSection picture) {
  // The index is read before push_back, so the first picture gets 0 and the name "Picture_0".
  const int index = Count();
  items_.push_back({std::move(picture), L"Picture_" + std::to_wstring(index)});
  return index;
}

int TImageNote::AddSkinPicture(const wchar_t* name, HMODULE module) {
  DibSection picture = LoadSkinPicture(name, module);
  // A picture that tests false is not added, so the returned indices of pictures that did load
  // stay contiguous.
  if (!picture) return -1;
  return AddPicture(std::move(picture));
}

void TImageNote::SetImageIndex(int index) {
  // ImageIndexAfterSet chooses the shown index from the current one, the request and the count; an
  // unchanged result skips the repaint.
  const int shown = ImageIndexAfterSet(imageIndex_, index, Count());
  if (shown == imageIndex_) return;
  imageIndex_ = shown;
  Redraw();
}

void TImageNote::SetButtonImages(ButtonImages images) {
  // Stored without a comparison; ShowState then shows the picture for the present hover and
  // pressed state.
  buttonImages_ = images;
  ShowState();
}

void TImageNote::SetCaptionShown(bool shown) {
  if (shown == captionShown_) return;
  captionShown_ = shown;
  Redraw();
}

void TImageNote::SetCaptionColor(COLORREF color) {
  if (color == captionColor_) return;
  captionColor_ = color;
  // Colour and alignment matter only when the caption is drawn, so otherwise the value is just
  // stored.
  if (captionShown_) Redraw();
}

void TImageNote::SetCaptionAlignment(CaptionAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  if (captionShown_) Redraw();
}

void TImageNote::SetCaptionRect(const RECT& rect) {
  captionRect_ = rect;
  if (captionShown_) Redraw();
}

void TImageNote::SetLocked(bool locked) {
  locked_ = locked;
  // Bounds are captured only when the window exists; otherwise lockedBounds_ keeps its earlier
  // value.
  if (locked_ && Handle() != nullptr) lockedBounds_ = BoundsInParent(Handle());
}

void TImageNote::SetStretch(bool stretch) {
  stretch_ = stretch;
  Redraw();
}

void TImageNote::OnCaptionChanged() {
  if (captionShown_) Redraw();
}

LRESULT TImageNote::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // GET_X_LPARAM sign-extends, so captured positions left of or above the control arrive
      // negative and Inside reports them as outside.
      return OnMouse(message, wParam, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      OnCaptureLost();
      // OnCaptureLost has already cleared holding_, so the WM_CAPTURECHANGED that ReleaseCapture
      // sends finds nothing to end.
      if (message == WM_CANCELMODE && GetCapture() == Handle()) ReleaseCapture();
      return 0;
    case WM_WINDOWPOSCHANGING:
      // The proposed position and size are overwritten. For example, locked at {10, 20, 110, 60},
      // every move or resize ends at x 10, y 20, cx 100, cy 40.
      if (locked_) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->x = lockedBounds_.left;
        position->y = lockedBounds_.top;
        position->cx = lockedBounds_.right - lockedBounds_.left;
        position->cy = lockedBounds_.bottom - lockedBounds_.top;
      }
      // break, not return: the base class still handles the message.
      break;
  }
  return TCommandControl::OnMessage(message, wParam, lParam);
}

LRESULT TImageNote::OnMouse(UINT message, WPARAM wParam, int x, int y) {
  switch (message) {
    case WM_LBUTTONDOWN: OnMouseDown(wParam, x, y, false); break;
    case WM_LBUTTONDBLCLK: OnMouseDown(wParam, x, y, true); break;
    case WM_MOUSEMOVE: OnMouseMove(x, y); break;
    case WM_LBUTTONUP: OnMouseUp(wParam, x, y); break;
  }
  return 0;
}

bool TImageNote::RaiseMouse(TEvent kind, WPARAM keys, int x, int y) {
  // The handle is kept so that afterwards the code can tell whether the handler destroyed or
  // replaced the window.
  const HWND window = Handle();
  TControlEvent event;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.key = static_cast<unsigned>(keys);
  RaiseEvent(window, event);
  return Handle() == window && IsWindow(window);
}

void TImageNote::OnMouseDown(WPARAM keys, int x, int y, bool second) {
  holding_ = true;
  secondPress_ = second;
  // Capture keeps move and up messages coming after the pointer leaves, so MouseUp comes wherever
  // the button is released.
  SetCapture(Handle());
  SetHover(Inside(x, y));
  // The pressed look is shown only when the press lands inside.
  mousePressed_ = Inside(x, y);
  ShowState();
  // For a double click DblClick goes first; if its handler took the window away, MouseDown is not
  // raised.
  if (second && !RaiseMouse(TEvent::DblClick, keys, x, y)) return;
  RaiseMouse(TEvent::MouseDown, keys, x, y);
}

void TImageNote::OnMouseMove(int x, int y) {
  TrackMouseLeave();
  const bool inside = Inside(x, y);
  // While held, the pressed look follows the pointer: it drops when the pointer moves off and
  // returns when it comes back.
  mousePressed_ = holding_ && inside;
  SetHover(inside);
  ShowState();
}

void TImageNote::OnMouseUp(WPARAM keys, int x, int y) {
  const bool held = holding_;
  // Decided before the flags are cleared. A Click needs a held press that was not the second press
  // of a double click and a release inside, so a double click yields exactly one Click.
  const bool click = held && !secondPress_ && Inside(x, y);
  holding_ = false;  // before the capture goes, so that losing it ends nothing twice
  secondPress_ = false;
  mousePressed_ = false;
  if (GetCapture() == Handle()) ReleaseCapture();
  SetHover(Inside(x, y));
  ShowState();
  // A release with no press here, such as after capture was lost, raises nothing.
  if (!held) return;
  // Stops when the MouseUp handler took the window away.
  if (!RaiseMouse(TEvent::MouseUp, keys, x, y)) return;
  if (click) RaiseClick();  // last: the handler may destroy this control
}

void TImageNote::OnMouseLeave() {
  if (holding_) return;  // the captured mouse still reports where it is
  SetHover(false);
  ShowState();
}

void TImageNote::OnCaptureLost() {
  // Only a press in progress is ended; no MouseUp or Click is raised.
  if (!holding_) return;
  holding_ = false;
  secondPress_ = false;
  mousePressed_ = false;
  ShowState();
}

void TImageNote::ShowState() {
  // Without button pictures the owner's chosen index is left alone; Pressed also counts a held
  // Space.
  if (buttonImages_.Any()) SetImageIndex(ButtonImageFor(buttonImages_, Hover(), Pressed()));
}

void TImageNote::Draw(HDC dc, int width, int height) {
  PaintBackground(dc, width, height);
  // Index -1 or one past the pictures paints only the background.
  if (imageIndex_ >= 0 && imageIndex_ < Count()) {
    const DibSection& picture = items_[imageIndex_].picture;
    // A 32×32 picture in a 100×40 control is drawn at 100×40 when stretched, otherwise at 32×32
    // from the top left.
    const int w = stretch_ ? width : picture.Width(), h = stretch_ ? height : picture.Height();
    BlendPicture(dc, picture, 0, 0, w, h);
  }
  if (captionShown_) DrawCaption(dc, width, height);
  // The focus mark is painted last, so it lies over both the picture and the caption.
  if (ShowsFocusMark()) DrawFocusMark(dc, width, height);
}

void TImageNote::DrawCaption(HDC dc, int width, int height) const {
  std::wstring text = Caption();
  if (text.empty()) return;
  RECT place = captionRect_;
  if (IsRectEmpty(&place)) place = {0, 0, width, height};
  UINT format = DT_SINGLELINE | DT_END_ELLIPSIS;
  if (alignment_ == CaptionAlignment::Center) format |= DT_CENTER;
  if (alignment_ == CaptionAlignment::Right) format |= DT_RIGHT;
  // The font is selected before the measuring pass, so DT_CALCRECT measures with the font that
  // draws.
  const SelectGuard selected(dc, Font());
  // Centred vertically by its measured height (an odd pixel left goes below), as the labels
  // centre their text.
  RECT measured = place;
  // DT_CALCRECT only measures into `measured` and draws nothing.
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  // For example, a 40-pixel place and 15-pixel text move the top down by 12, leaving 13 below.
  place.top += (place.bottom - place.top - (measured.bottom - measured.top)) / 2;
  // A transparent background lets the picture show between the glyphs; mode and colour are
  // restored afterwards.
  const int mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF ink = IsWindowEnabled(Handle()) ? captionColor_ : GetSysColor(COLOR_GRAYTEXT);
  const COLORREF before = SetTextColor(dc, ink);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &place, format);
  SetTextColor(dc, before);
  SetBkMode(dc, mode);
}

}  // namespace tavik
