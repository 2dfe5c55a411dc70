#include "controls/gif_player.h"

#include <algorithm>
#include <utility>

#include "controls/buffered_paint.h"
#include "controls/parent_background.h"
#include "sys/handles.h"

namespace tavik {

namespace {
constexpr UINT_PTR kFrameTimer = 1;
constexpr unsigned kShortestDelayMs = 10;  // a window timer's granularity
}  // namespace

bool TGifPlayer::Create(HWND parent, int x, int y, GifAnimation animation, DWORD style) {
  if (animation.empty()) return false;
  animation_ = std::move(animation);
  frame_ = 0;
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  if (CreateWindowFor(kClassName, L"", style | WS_CHILD, 0, x, y, animation_.width,
                      animation_.height, parent, 0) == nullptr)
    return false;
  Play();
  return true;
}

void TGifPlayer::SetAnimation(GifAnimation animation) {
  if (Handle() != nullptr) KillTimer(Handle(), kFrameTimer);
  animation_ = std::move(animation);
  frame_ = 0;
  if (Handle() != nullptr && !animation_.empty())
    SetWindowPos(Handle(), nullptr, 0, 0, animation_.width, animation_.height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (playing_) Schedule();
  Redraw();
}

void TGifPlayer::Play() {
  playing_ = true;
  Schedule();
}

void TGifPlayer::Stop() {
  playing_ = false;
  if (Handle() != nullptr) KillTimer(Handle(), kFrameTimer);
}

void TGifPlayer::SetColor(COLORREF color) {
  color_ = color;
  Redraw();
}

void TGifPlayer::SetSpeed(int percent) {
  speed_ = std::clamp(percent, 0, 1000);
  if (Handle() != nullptr) KillTimer(Handle(), kFrameTimer);
  Schedule();
}

void TGifPlayer::Schedule() {
  if (Handle() == nullptr || !playing_ || FrameCount() < 2 || speed_ == 0) return;
  const unsigned recorded = animation_.frames[frame_].delayMs;
  const unsigned delay = std::max(kShortestDelayMs, unsigned(recorded * 100ull / unsigned(speed_)));
  SetTimer(Handle(), kFrameTimer, delay, nullptr);
}

void TGifPlayer::NextFrame() {
  // A timer message already queued when the player stopped moves nothing.
  if (!playing_ || FrameCount() < 2) return;
  frame_ = (frame_ + 1) % FrameCount();
  Schedule();
  Redraw();
}

void TGifPlayer::Redraw() {
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT TGifPlayer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kFrameTimer) {
    NextFrame();
    return 0;
  }
  if (message == WM_DESTROY) KillTimer(Handle(), kFrameTimer);
  return TWindowBase::OnMessage(message, wParam, lParam);
}

bool TGifPlayer::OnPaint(HDC dc, const RECT& area) {
  PaintBuffered(Handle(), dc, area, [this](HDC target, int width, int height) {
    // The colour first: a parent that does not answer WM_PRINTCLIENT leaves it.
    const UniqueBrush brush(CreateSolidBrush(color_));
    const RECT all = {0, 0, width, height};
    FillRect(target, &all, brush.get());
    DrawParentBackground(Handle(), target);
    if (frame_ >= FrameCount()) return;
    const DibSection& picture = animation_.frames[frame_].picture;
    BlendPicture(target, picture, 0, 0, picture.Width(), picture.Height());
  });
  return true;
}

}  // namespace tavik
