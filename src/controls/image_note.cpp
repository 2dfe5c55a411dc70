#include "controls/image_note.h"

#include <windowsx.h>

#include <utility>

#include "controls/buffered_paint.h"
#include "controls/skin.h"

namespace tavik {

namespace {

// The window's bounds in its parent's client coordinates.
RECT BoundsInParent(HWND window) {
  RECT bounds = {};
  GetWindowRect(window, &bounds);
  MapWindowPoints(HWND_DESKTOP, GetParent(window), reinterpret_cast<POINT*>(&bounds), 2);
  return bounds;
}

}  // namespace

bool DrawParentBackground(HWND child, HDC dc) {
  const HWND parent = GetParent(child);
  if (parent == nullptr) return false;
  POINT origin = {0, 0};
  MapWindowPoints(child, parent, &origin, 1);
  POINT old = {};
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old);
  SendMessageW(parent, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
  return true;
}

bool TImageNote::Create(HWND parent, int x, int y, int width, int height, UINT id, DWORD style) {
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  return CreateWindowFor(kClassName, L"", style | WS_CHILD, 0, x, y, width, height, parent, id) !=
         nullptr;
}

int TImageNote::AddPicture(DibSection picture) {
  const int index = Count();
  items_.push_back({std::move(picture), L"Picture_" + std::to_wstring(index)});
  return index;
}

int TImageNote::AddSkinPicture(const wchar_t* name, HMODULE module) {
  DibSection picture = LoadSkinPicture(name, module);
  if (!picture) return -1;
  return AddPicture(std::move(picture));
}

void TImageNote::SetImageIndex(int index) {
  const int shown = ImageIndexAfterSet(imageIndex_, index, Count());
  if (shown == imageIndex_) return;
  imageIndex_ = shown;
  Redraw();
}

void TImageNote::SetButtonImages(ButtonImages images) {
  buttonImages_ = images;
  if (buttonImages_.Any()) SetImageIndex(ButtonImageFor(buttonImages_, hover_, pressed_));
}

void TImageNote::SetLocked(bool locked) {
  locked_ = locked;
  if (locked_ && Handle() != nullptr) lockedBounds_ = BoundsInParent(Handle());
}

void TImageNote::SetStretch(bool stretch) {
  stretch_ = stretch;
  Redraw();
}

void TImageNote::SetColor(COLORREF color) {
  color_ = color;
  Redraw();
}

void TImageNote::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Redraw();
}

LRESULT TImageNote::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnMouseDown(x, y);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(x, y);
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
    case WM_WINDOWPOSCHANGING:
      if (locked_) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->x = lockedBounds_.left;
        position->y = lockedBounds_.top;
        position->cx = lockedBounds_.right - lockedBounds_.left;
        position->cy = lockedBounds_.bottom - lockedBounds_.top;
      }
      break;
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

bool TImageNote::Inside(int x, int y) const {
  RECT client = {};
  GetClientRect(Handle(), &client);
  const POINT point = {x, y};
  return PtInRect(&client, point) != FALSE;
}

void TImageNote::OnMouseDown(int x, int y) {
  holding_ = true;
  SetCapture(Handle());
  SetState(Inside(x, y), Inside(x, y));
}

void TImageNote::OnMouseMove(int x, int y) {
  if (!tracking_) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, Handle(), 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
  const bool inside = Inside(x, y);
  SetState(inside, holding_ && inside);
}

void TImageNote::OnMouseUp(int x, int y) {
  const bool click = holding_ && Inside(x, y);
  holding_ = false;  // before the capture goes, so that losing it ends nothing twice
  if (GetCapture() == Handle()) ReleaseCapture();
  SetState(Inside(x, y), false);
  if (!click) return;
  const HWND parent = GetParent(Handle());
  if (parent == nullptr) return;
  const int id = GetDlgCtrlID(Handle());
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
               reinterpret_cast<LPARAM>(Handle()));
}

void TImageNote::OnMouseLeave() {
  tracking_ = false;
  SetState(false, false);
}

void TImageNote::OnCaptureLost() {
  if (!holding_) return;
  holding_ = false;
  SetState(hover_, false);
}

void TImageNote::SetState(bool hover, bool pressed) {
  if (hover == hover_ && pressed == pressed_) return;
  hover_ = hover;
  pressed_ = pressed;
  if (buttonImages_.Any()) SetImageIndex(ButtonImageFor(buttonImages_, hover_, pressed_));
}

void TImageNote::Redraw() {
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

bool TImageNote::OnPaint(HDC dc, const RECT& area) {
  PaintBuffered(Handle(), dc, area, [this](HDC target, int width, int height) {
    Draw(target, width, height);
  });
  return true;
}

void TImageNote::Draw(HDC dc, int width, int height) const {
  if (!transparent_ || !DrawParentBackground(Handle(), dc)) {
    const HBRUSH brush = CreateSolidBrush(color_);
    const RECT all = {0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  if (imageIndex_ < 0 || imageIndex_ >= Count()) return;
  const DibSection& picture = items_[imageIndex_].picture;
  if (!picture) return;
  const int w = stretch_ ? width : picture.Width(), h = stretch_ ? height : picture.Height();
  BlendPicture(dc, picture, 0, 0, w, h);
}

}  // namespace tavik
