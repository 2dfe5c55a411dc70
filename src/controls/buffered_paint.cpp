/*
 * Paints through an off-screen bitmap the size of the client area and copies only the requested
 * rectangle onto the target DC. It draws straight onto the DC when the bitmap or its memory DC
 * cannot be made. It also alpha-blends a premultiplied picture scaled to a rectangle.
 */
#include "controls/buffered_paint.h"

namespace tavik {

void PaintBuffered(HWND window, HDC dc, const RECT& area,
                   const std::function<void(HDC, int, int)>& draw) {
  RECT client = {};
  GetClientRect(window, &client);
  // GetClientRect gives left and top of 0, so right and bottom are the width and height.
  const int width = client.right, height = client.bottom;
  // An empty client area, as when the window is minimised, paints nothing.
  if (width <= 0 || height <= 0) return;
  const UniqueBitmap buffer(CreateCompatibleBitmap(dc, width, height));
  if (!buffer) {
    draw(dc, width, height);
    return;
  }
  // The memory DC goes before the bitmap it holds.
  const MemoryDc memory(dc, buffer.get());
  if (!memory) {
    draw(dc, width, height);
    return;
  }
  draw(memory.get(), width, height);
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory.get(),
         area.left, area.top, SRCCOPY);
}

void BlendPicture(HDC dc, const DibSection& picture, int x, int y, int width, int height) {
  if (!picture || width <= 0 || height <= 0) return;
  MemoryDc source(dc, picture.Handle());
  if (source.get() == nullptr) return;
  // Constant alpha 255 with AC_SRC_ALPHA uses the picture's own per-pixel alpha, which must be
  // premultiplied.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, x, y, width, height, source.get(), 0, 0, picture.Width(), picture.Height(),
             blend);
}

}  // namespace tavik
