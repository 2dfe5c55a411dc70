// TGifPlayer: an animated picture of the gallery. It plays a GIF's frames in turn, each for the
// delay it records, blended over what its parent paints beneath it.
#pragma once

#include <windows.h>

#include "controls/gif_animation.h"
#include "controls/window_base.h"

namespace tavik {

class TGifPlayer : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikGalleryGifPlayer";

  // A visible child of `parent` of the animation's size, playing from its first frame; false on
  // failure and for an empty animation.
  bool Create(HWND parent, int x, int y, GifAnimation animation);
  int Frame() const { return frame_; }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  void Schedule();

  GifAnimation animation_;
  int frame_ = 0;
};

}  // namespace tavik
