#include "controls/gif_animation.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "controls/frame_timing.h"
#include "controls/gif_compositor.h"
#include "controls/picture_file.h"
#include "controls/pixel_rules.h"

namespace tavik {
namespace {

struct MemoryReader {
  const GifByteType* data;
  std::size_t size;
  std::size_t position;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int wanted) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  if (wanted <= 0) return 0;
  const std::size_t n = std::min(std::size_t(wanted), reader->size - reader->position);
  std::memcpy(buffer, reader->data + reader->position, n);
  reader->position += n;
  return int(n);
}

struct GifCloser {
  GifFileType* gif;
  ~GifCloser() {
    int error = 0;
    if (gif != nullptr) DGifCloseFile(gif, &error);
  }
};

// The logical screen: as recorded, or, when a file records none, large enough for its frames.
void ScreenSize(const GifFileType* gif, int& width, int& height) {
  width = gif->SWidth;
  height = gif->SHeight;
  if (width > 0 && height > 0) return;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
    width = std::max(width, d.Left + d.Width);
    height = std::max(height, d.Top + d.Height);
  }
}

GifAnimation DecodeGifFrames(const void* bytes, std::size_t size) {
  if (bytes == nullptr || size == 0) return {};
  MemoryReader reader{static_cast<const GifByteType*>(bytes), size, 0};
  int error = 0;
  GifCloser closer{DGifOpen(&reader, ReadFromMemory, &error)};
  GifFileType* gif = closer.gif;
  if (gif == nullptr) return {};
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount <= 0) return {};

  GifAnimation animation;
  ScreenSize(gif, animation.width, animation.height);
  if (!IsAcceptablePictureSize(animation.width, animation.height, gif->ImageCount)) return {};

  GifCompositor compositor(animation.width, animation.height);
  std::vector<std::uint32_t> colours;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    GraphicsControlBlock control = {DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif, i, &control);  // keeps the defaults when there is none

    const ColorMapObject* map =
        saved.ImageDesc.ColorMap != nullptr ? saved.ImageDesc.ColorMap : gif->SColorMap;
    colours.clear();
    for (int c = 0; map != nullptr && c < map->ColorCount; ++c) {
      const GifColorType& rgb = map->Colors[c];
      colours.push_back(PackBgra(rgb.Blue, rgb.Green, rgb.Red, 255));
    }

    GifFrameImage frame;
    frame.left = saved.ImageDesc.Left;
    frame.top = saved.ImageDesc.Top;
    frame.width = saved.ImageDesc.Width;
    frame.height = saved.ImageDesc.Height;
    frame.indexes = saved.RasterBits;
    frame.colours = colours.data();
    frame.colourCount = int(colours.size());
    frame.transparentIndex = control.TransparentColor;
    frame.disposal = control.DisposalMode;
    const std::vector<std::uint32_t>& picture = compositor.Draw(frame);

    GifFrame out;
    out.picture = DibSection::Create(animation.width, animation.height);
    if (!out.picture) return {};
    std::copy(picture.begin(), picture.end(), out.picture.Pixels());
    out.delayMs = GifFrameDelayMs(control.DelayTime);
    animation.frames.push_back(std::move(out));
  }
  return animation;
}

}  // namespace

GifAnimation DecodeGif(const void* bytes, std::size_t size) {
  try {
    return DecodeGifFrames(bytes, size);
  } catch (const std::bad_alloc&) {  // frames that do not fit in memory: no animation
    return {};
  }
}

GifAnimation LoadGifFile(const std::wstring& path) {
  std::string bytes;
  if (!ReadPictureFile(path, bytes)) return {};
  return DecodeGif(bytes.data(), bytes.size());
}

}  // namespace tavik
