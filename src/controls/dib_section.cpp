/*
 * Owns a 32-bit top-down DIB section together with a pointer to its pixels and its size. A move
 * hands all four over and leaves the source empty with a 0 x 0 size. Release gives the bitmap
 * handle up to the caller, and reset deletes it.
 */
#include "controls/dib_section.h"

#include <utility>

#include "controls/pixel_rules.h"

namespace tavik {

DibSection::DibSection(DibSection&& other) noexcept
    : bitmap_(std::move(other.bitmap_)),
      pixels_(std::exchange(other.pixels_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

DibSection& DibSection::operator=(DibSection&& other) noexcept {
  if (this != &other) {
    bitmap_ = std::move(other.bitmap_);
    pixels_ = std::exchange(other.pixels_, nullptr);
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
  }
  return *this;
}

DibSection DibSection::Create(int width, int height) {
  DibSection dib;
  // A size the pixel rules reject yields an empty DibSection and allocates nothing.
  if (!IsAcceptablePictureSize(width, height)) return dib;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes row 0 the top row, so pixel (x, y) sits at index y * width + x.
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // On failure the empty dib is returned, and the bitmap guard deletes any handle that was
  // created.
  if (!bitmap || bits == nullptr) return dib;
  dib.bitmap_ = std::move(bitmap);
  dib.pixels_ = static_cast<std::uint32_t*>(bits);
  dib.width_ = width;
  dib.height_ = height;
  // A new DIB section is zero-filled by the system; say so rather than rely on it.
  for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i)
    dib.pixels_[i] = 0;
  return dib;
}

std::uint32_t DibSection::Pixel(int x, int y) const {
  // Reads outside the picture, or of an empty one, return 0 instead of touching memory.
  if (pixels_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // For a picture 4 pixels wide, (1, 2) reads index 2 * 4 + 1 = 9; the size_t arithmetic keeps
  // large products from overflowing int.
  return pixels_[std::size_t(y) * std::size_t(width_) + std::size_t(x)];
}

HBITMAP DibSection::Release() {
  // The pixel pointer belongs to the bitmap, so it is dropped along with ownership.
  pixels_ = nullptr;
  width_ = height_ = 0;
  return bitmap_.release();
}

void DibSection::reset() {
  bitmap_.reset();
  pixels_ = nullptr;
  width_ = height_ = 0;
}

}  // namespace tavik
