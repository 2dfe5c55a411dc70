// TGifPlayer: an animated picture (the uninstall window's busy indicators). It shows a GIF's
// frames in turn, each for the delay it records (at least 10 ms), blended over what its parent
// paints beneath it (over its colour when the parent paints nothing). The player takes the size
// of its animation. A still picture (one frame) is shown without a timer.
//
// It raises no events and takes no focus: a picture-only indicator.
#pragma once

#include <windows.h>

#include "controls/gif_animation.h"
#include "controls/window_base.h"

namespace tavik {

class TGifPlayer : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikGifPlayer";

  // A child of `parent` at (x, y), of the animation's size, showing its first frame and playing;
  // hidden unless `style` says WS_VISIBLE. False on failure and for an empty animation.
  bool Create(HWND parent, int x, int y, GifAnimation animation,
              DWORD style = WS_CHILD | WS_VISIBLE);

  // Shows another animation from its first frame, resized to it; it plays when the player was
  // playing. An empty animation shows nothing (the player keeps its size).
  void SetAnimation(GifAnimation animation);
  const GifAnimation& Animation() const { return animation_; }

  // Playing goes on from the frame shown; stopping holds it.
  void Play();
  void Stop();
  bool Playing() const { return playing_; }

  // The playing speed in percent of the recorded frame timing, 0 to 1000 (values outside are
  // clamped); 0 holds the frame shown. 100 at first.
  void SetSpeed(int percent);
  int Speed() const { return speed_; }

  int Frame() const { return frame_; }
  int FrameCount() const { return static_cast<int>(animation_.frames.size()); }

  // The background when the parent paints nothing beneath, 0xBBGGRR; white at first.
  void SetColor(COLORREF color);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  void Schedule();
  void NextFrame();
  void Redraw();

  GifAnimation animation_;
  int frame_ = 0;
  bool playing_ = false;
  int speed_ = 100;
  COLORREF color_ = RGB(255, 255, 255);
};

}  // namespace tavik
