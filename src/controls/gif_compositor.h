// The full pictures of an animated GIF: every frame is drawn over what the frames before it left,
// as their disposal methods say. Pixels are premultiplied BGRA words (pixel_rules.h), the picture
// is the GIF's logical screen, rows top-down. Platform-free.
#pragma once

#include <cstdint>
#include <vector>

namespace tavik {

// What a frame asks for once it has been shown, before the next frame is drawn.
enum class GifDisposal : int {
  Unspecified = 0,  // acts as Keep
  Keep = 1,         // leave the frame in place
  Background = 2,   // clear the frame's rectangle to transparent (the background of every window)
  Previous = 3,     // put back what was under the frame
};

// One frame as the file holds it.
struct GifFrameImage {
  int left = 0, top = 0, width = 0, height = 0;  // the frame's rectangle on the logical screen
  const std::uint8_t* indexes = nullptr;         // width × height colour indexes, rows top-down
  const std::uint32_t* colours = nullptr;        // the colour table in force, as opaque words
  int colourCount = 0;
  int transparentIndex = -1;  // the index that leaves the picture unchanged; -1 when none
  int disposal = 0;           // a GifDisposal value; any other value acts as Keep
};

class GifCompositor {
 public:
  // A logical screen of that size (each side at least 1), fully transparent.
  GifCompositor(int width, int height);

  // Carries out the previous frame's disposal, draws this frame and returns the whole picture
  // (width × height words). Parts of the frame outside the screen are cut off; indexes outside
  // the colour table leave their pixels unchanged, like the transparent index.
  const std::vector<std::uint32_t>& Draw(const GifFrameImage& frame);

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
  };
  Rect Clip(const GifFrameImage& frame) const;
  void Dispose();

  int width_;
  int height_;
  std::vector<std::uint32_t> canvas_;
  std::vector<std::uint32_t> saved_;  // the picture before the last frame, for Previous
  GifDisposal pending_ = GifDisposal::Keep;
  Rect pendingRect_;
};

}  // namespace tavik
