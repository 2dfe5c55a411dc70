// Window tests: a top-level window of the program (TWindowBase) that paints its windowless
// components by default, with solid-colour pictures and a font without smoothing, so that
// pixels can be told apart exactly.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "controls/window_base.h"
#include "sys/handles.h"

namespace tavik::test {

class TSurfaceWindow : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikSurfaceTestWindow";

  // A borderless window whose client area is `width` x `height`, at (x, y) on the screen.
  // Shown without being activated: Wine hands an activated window to the window manager, and
  // without one (on the virtual display) hiding or destroying it waits two seconds for a reply.
  bool Create(int x, int y, int width, int height, bool visible = true) {
    if (!RegisterWindowClass(kClass, CS_DBLCLKS, nullptr)) return false;
    if (CreateWindowFor(kClass, L"surface", WS_POPUP, 0, x, y, width, height, nullptr, 0) ==
        nullptr)
      return false;
    if (visible)
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                   SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return true;
  }
  // What OnSize saw last, after the anchored components moved.
  int sizedWidth = -1, sizedHeight = -1;

 protected:
  void OnSize(int width, int height) override {
    sizedWidth = width;
    sizedHeight = height;
  }
};

// An opaque picture of one colour (0xRRGGBB).
inline DibSection SolidPicture(int width, int height, std::uint32_t rgb) {
  DibSection picture = DibSection::Create(width, height);
  for (int i = 0; picture && i < width * height; ++i) picture.Pixels()[i] = 0xFF000000 | rgb;
  return picture;
}

// A font whose glyphs have no smoothed edges: each pixel is the text colour or what is behind.
inline UniqueFont SharpFont(int height = -16) {
  return UniqueFont(CreateFontW(height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                DEFAULT_PITCH, L"Tahoma"));
}

// 0xRRGGBB from a COLORREF (0xBBGGRR).
inline std::uint32_t Rgb(COLORREF color) {
  return (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
}

// How many pixels of `rect` in a picture `width` pixels wide have the colour.
inline int CountColour(const std::vector<std::uint32_t>& pixels, int width, const RECT& rect,
                       std::uint32_t rgb) {
  int count = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x)
      if (pixels[size_t(y) * width + x] == rgb) ++count;
  return count;
}

}  // namespace tavik::test
