// Pixel arithmetic of the skin pictures: 32-bit BGRA words, premultiplied alpha, and the largest
// picture a decoder accepts. Platform-free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavik {

// A pixel as the 32-bit word whose bytes, in memory on a little-endian machine, are B, G, R, A:
// the layout of a 32-bit DIB.
constexpr std::uint32_t PackBgra(std::uint8_t b, std::uint8_t g, std::uint8_t r, std::uint8_t a) {
  return std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16 | std::uint32_t(a) << 24;
}
constexpr std::uint8_t BlueOf(std::uint32_t p) { return std::uint8_t(p); }
constexpr std::uint8_t GreenOf(std::uint32_t p) { return std::uint8_t(p >> 8); }
constexpr std::uint8_t RedOf(std::uint32_t p) { return std::uint8_t(p >> 16); }
constexpr std::uint8_t AlphaOf(std::uint32_t p) { return std::uint8_t(p >> 24); }

// channel × alpha ÷ 255, rounded to the nearest integer (exact for every pair of bytes).
constexpr std::uint8_t PremultiplyChannel(std::uint8_t channel, std::uint8_t alpha) {
  const unsigned t = unsigned(channel) * alpha + 128;
  return std::uint8_t((t + (t >> 8)) >> 8);
}

// A straight-alpha pixel as the premultiplied word that AlphaBlend with AC_SRC_ALPHA expects.
constexpr std::uint32_t Premultiplied(std::uint8_t b, std::uint8_t g, std::uint8_t r,
                                      std::uint8_t a) {
  return PackBgra(PremultiplyChannel(b, a), PremultiplyChannel(g, a), PremultiplyChannel(r, a), a);
}

// Premultiplies `count` straight-alpha pixels of 4 bytes (B, G, R, A) in place.
void PremultiplyBgra(std::uint8_t* pixels, std::size_t count);

// Decoders refuse pictures larger than this: a side above 4096 pixels, or all frames together
// above 16 Mi pixels (64 MiB of bitmaps). Sides of 0 or less are refused too.
constexpr long long kMaxPictureSide = 4096;
constexpr long long kMaxDecodedPixels = 16LL * 1024 * 1024;
bool IsAcceptablePictureSize(long long width, long long height, long long frames = 1);

}  // namespace tavik
