// PNG pictures decoded with libpng into premultiplied 32-bit DIB sections (dib_section.h), ready
// for AlphaBlend. Every PNG colour type and depth is accepted; gamma is corrected to sRGB.
// Anything that is not a whole, valid PNG gives an empty bitmap; nothing throws.
#pragma once

#include <cstddef>
#include <string>

#include "controls/dib_section.h"

namespace tavik {

DibSection DecodePng(const void* bytes, std::size_t size);
DibSection LoadPngFile(const std::wstring& path);

}  // namespace tavik
