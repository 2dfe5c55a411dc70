// Window tests: what a window paints, taken through WM_PRINTCLIENT into a 32-bit picture that
// was filled with a sentinel colour first, so that pixels the window left alone can be told.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "controls/dib_section.h"
#include "sys/handles.h"

namespace tavik::test {

inline constexpr std::uint32_t kPrintSentinel = 0xFFFF00FF;

// The window's client area as it paints it, `width` by `height` pixels (its client size when
// either is 0). An empty picture when none can be made.
inline DibSection PrintClient(HWND window, int width = 0, int height = 0) {
  if (width <= 0 || height <= 0) {
    RECT client = {};
    GetClientRect(window, &client);
    width = client.right;
    height = client.bottom;
  }
  DibSection target = DibSection::Create(width, height);
  if (!target) return target;
  for (int i = 0; i < width * height; ++i) target.Pixels()[i] = kPrintSentinel;
  {
    const MemoryDc dc(nullptr, target.Handle());
    if (!dc) return DibSection();
    SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    GdiFlush();
  }
  return target;
}

// The same as 0xRRGGBB values, row by row.
inline std::vector<std::uint32_t> PrintClientRgb(HWND window, int width = 0, int height = 0) {
  const DibSection picture = PrintClient(window, width, height);
  if (!picture) return {};
  std::vector<std::uint32_t> pixels(picture.Pixels(),
                                    picture.Pixels() + picture.Width() * picture.Height());
  for (auto& p : pixels) p &= 0xFFFFFF;
  return pixels;
}

}  // namespace tavik::test
