// DibSection: the owner of a 32-bit top-down DIB section holding premultiplied BGRA pixels
// (pixel_rules.h), the form in which skin pictures are kept and drawn with AlphaBlend and
// AC_SRC_ALPHA. Not copyable, movable; the bitmap is deleted with its owner.
#pragma once

#include <windows.h>

#include <cstdint>

#include "sys/handles.h"

namespace tavik {

class DibSection {
 public:
  DibSection() = default;
  DibSection(const DibSection&) = delete;
  DibSection& operator=(const DibSection&) = delete;
  DibSection(DibSection&& other) noexcept;
  DibSection& operator=(DibSection&& other) noexcept;

  // A new bitmap of that size, every pixel 0 (transparent). Empty when the size is not one that
  // the decoders accept (IsAcceptablePictureSize) or the system refuses the bitmap.
  static DibSection Create(int width, int height);

  explicit operator bool() const { return static_cast<bool>(bitmap_); }
  HBITMAP Handle() const { return bitmap_.get(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Width() × Height() words, rows top-down without padding. After drawing into the bitmap
  // with GDI, call GdiFlush before reading them.
  std::uint32_t* Pixels() { return pixels_; }
  const std::uint32_t* Pixels() const { return pixels_; }
  // The pixel at (x, y); 0 outside the bitmap.
  std::uint32_t Pixel(int x, int y) const;

  // Hands the bitmap to the caller, who deletes it; this object is empty afterwards.
  HBITMAP Release();
  void reset();

 private:
  UniqueBitmap bitmap_;
  std::uint32_t* pixels_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace tavik
