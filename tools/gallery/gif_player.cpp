/*
 * Plays a GIF in a child window of the animation's size. Create keeps the frames and makes the
 * window, then arms a timer for the first frame's delay. Each tick moves frame_ on, re-arms the
 * timer with the new frame's delay and repaints. Painting buffers the parent's background, or
 * white, and blends the current frame over it.
 */
#include "gif_player.h"

#include <algorithm>
#include <utility>

#include "controls/buffered_paint.h"
#include "controls/image_note.h"

namespace tavik {

namespace {
constexpr UINT_PTR kFrameTimer = 1;
}

bool TGifPlayer::Create(HWND parent, int x, int y, GifAnimation animation) {
  // An empty animation fails here, before any window is made.
  if (animation.empty()) return false;
  animation_ = std::move(animation);
  frame_ = 0;
  if (!RegisterWindowClass(kClassName, 0, nullptr)) return false;
  if (CreateWindowFor(kClassName, L"", WS_CHILD | WS_VISIBLE, 0, x, y, animation_.width,
                      animation_.height, parent, 0) == nullptr)
    return false;
  Schedule();
  return true;
}

void TGifPlayer::Schedule() {
  // A single-frame animation gets no timer and stays on frame 0.
  if (animation_.frames.size() < 2) return;
  // A recorded delay below 10 ms, e.g. 0, is shown for 10 ms; SetTimer with the same id replaces
  // the previous timer.
  const unsigned delay = std::max(10u, animation_.frames[frame_].delayMs);
  SetTimer(Handle(), kFrameTimer, delay, nullptr);
}

LRESULT TGifPlayer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kFrameTimer) {
    // Wraps around: with 3 frames, frame 2 is followed by frame 0.
    frame_ = (frame_ + 1) % static_cast<int>(animation_.frames.size());
    Schedule();
    InvalidateRect(Handle(), nullptr, FALSE);
    return 0;
  }
  if (message == WM_DESTROY) KillTimer(Handle(), kFrameTimer);
  return TWindowBase::OnMessage(message, wParam, lParam);
}

bool TGifPlayer::OnPaint(HDC dc, const RECT& area) {
  PaintBuffered(Handle(), dc, area, [this](HDC target, int width, int height) {
    if (!DrawParentBackground(Handle(), target)) {
      const RECT all = {0, 0, width, height};
      FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    const DibSection& picture = animation_.frames[frame_].picture;
    BlendPicture(target, picture, 0, 0, picture.Width(), picture.Height());
  });
  return true;
}

}  // namespace tavik
