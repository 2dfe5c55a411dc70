// Painting helpers shared by the skinned controls: drawing a window's client
// area through an off-screen bitmap copied in one step, and blending a premultiplied picture.
#pragma once

#include <windows.h>

#include <functional>

#include "controls/dib_section.h"
#include "sys/handles.h"

namespace tavik {

// Draws the whole client area of `window` into an off-screen bitmap with `draw(dc, width,
// height)` and copies `area` of it onto `dc` at once; without memory for the bitmap it draws
// straight onto `dc`.
void PaintBuffered(HWND window, HDC dc, const RECT& area,
                   const std::function<void(HDC, int, int)>& draw);

// Blends a premultiplied picture, scaled to the given rectangle.
void BlendPicture(HDC dc, const DibSection& picture, int x, int y, int width, int height);

}  // namespace tavik
