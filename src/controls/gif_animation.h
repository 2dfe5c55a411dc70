// GIF pictures decoded with giflib into their full frames: each frame drawn over what the
// frames before it left, as their disposal methods say (gif_compositor.h), as premultiplied
// 32-bit DIB sections, with the delay each frame is shown for. A still GIF has one frame.
// Anything that is not a whole, valid GIF gives an empty animation; nothing throws.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "controls/dib_section.h"

namespace tavik {

struct GifFrame {
  DibSection picture;    // the whole logical screen after this frame
  unsigned delayMs = 0;  // how long it is shown at normal speed (GifFrameDelayMs)
};

struct GifAnimation {
  int width = 0;
  int height = 0;
  std::vector<GifFrame> frames;

  bool empty() const { return frames.empty(); }
};

GifAnimation DecodeGif(const void* bytes, std::size_t size);
GifAnimation LoadGifFile(const std::wstring& path);

}  // namespace tavik
