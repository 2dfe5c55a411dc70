// Painting helpers shared by the skinned controls: a memory DC owner, drawing a window's client
// area through an off-screen bitmap copied in one step, and blending a premultiplied picture.
#pragma once

#include <windows.h>

#include <functional>

#include "controls/dib_section.h"

namespace tavik {

// A memory DC with one bitmap selected, both given back at the end of the scope.
class MemoryDc {
 public:
  MemoryDc(HDC like, HBITMAP bitmap) : dc_(CreateCompatibleDC(like)) {
    if (dc_ != nullptr) old_ = SelectObject(dc_, bitmap);
  }
  ~MemoryDc() {
    if (dc_ == nullptr) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  MemoryDc(const MemoryDc&) = delete;
  MemoryDc& operator=(const MemoryDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// Draws the whole client area of `window` into an off-screen bitmap with `draw(dc, width,
// height)` and copies `area` of it onto `dc` at once; without memory for the bitmap it draws
// straight onto `dc`.
void PaintBuffered(HWND window, HDC dc, const RECT& area,
                   const std::function<void(HDC, int, int)>& draw);

// Blends a premultiplied picture, scaled to the given rectangle.
void BlendPicture(HDC dc, const DibSection& picture, int x, int y, int width, int height);

}  // namespace tavik
