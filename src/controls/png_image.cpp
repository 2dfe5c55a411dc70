#include "controls/png_image.h"

#include <png.h>

#include "controls/picture_file.h"
#include "controls/pixel_rules.h"

namespace tavik {
namespace {

// Ends libpng's simplified reader whatever way the decoding leaves.
struct PngImageGuard {
  png_image* image;
  ~PngImageGuard() { png_image_free(image); }
};

}  // namespace

DibSection DecodePng(const void* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0) return {};
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  PngImageGuard guard{&image};
  // libpng reports failures through its own setjmp inside these calls: they return 0.
  if (!png_image_begin_read_from_memory(&image, bytes, size)) return {};
  if (!IsAcceptablePictureSize(image.width, image.height)) return {};
  image.format = PNG_FORMAT_BGRA;
  DibSection dib = DibSection::Create(int(image.width), int(image.height));
  if (!dib) return {};
  const png_int_32 stride = png_int_32(image.width) * 4;  // positive: top-down rows
  if (!png_image_finish_read(&image, nullptr, dib.Pixels(), stride, nullptr)) return {};
  PremultiplyBgra(reinterpret_cast<std::uint8_t*>(dib.Pixels()),
                  std::size_t(image.width) * image.height);
  return dib;
}

DibSection LoadPngFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadPictureFile(path, bytes)) return {};
  return DecodePng(bytes.data(), bytes.size());
}

}  // namespace tavik
