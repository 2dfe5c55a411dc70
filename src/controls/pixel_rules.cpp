/*
 * Applies the header's premultiplication and size limits to decoded pixel buffers.
 */
#include "controls/pixel_rules.h"

namespace tavik {

void PremultiplyBgra(std::uint8_t* pixels, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i, pixels += 4) {
    const std::uint8_t a = pixels[3];
    // Opaque pixels are skipped, since channel × 255 ÷ 255 is the channel itself.
    if (a == 255) continue;
    pixels[0] = PremultiplyChannel(pixels[0], a);
    pixels[1] = PremultiplyChannel(pixels[1], a);
    pixels[2] = PremultiplyChannel(pixels[2], a);
  }
}

bool IsAcceptablePictureSize(long long width, long long height, long long frames) {
  if (width <= 0 || height <= 0 || frames <= 0) return false;
  if (width > kMaxPictureSide || height > kMaxPictureSide) return false;
  // Dividing by frames instead of multiplying keeps the check from overflowing; 4096 × 4096 passes
  // with one frame and fails with two.
  return width * height <= kMaxDecodedPixels / frames;
}

}  // namespace tavik
