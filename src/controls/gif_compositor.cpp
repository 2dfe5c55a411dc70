#include "controls/gif_compositor.h"

#include <algorithm>

namespace tavik {

GifCompositor::GifCompositor(int width, int height)
    : width_(std::max(width, 1)),
      height_(std::max(height, 1)),
      canvas_(std::size_t(width_) * std::size_t(height_), 0u) {}

GifCompositor::Rect GifCompositor::Clip(const GifFrameImage& frame) const {
  Rect r;
  r.left = std::clamp(frame.left, 0, width_);
  r.top = std::clamp(frame.top, 0, height_);
  // In 64 bits: a rectangle near INT_MAX must not wrap around.
  r.right = int(std::clamp<long long>(static_cast<long long>(frame.left) + std::max(frame.width, 0),
                                      r.left, width_));
  r.bottom = int(std::clamp<long long>(
      static_cast<long long>(frame.top) + std::max(frame.height, 0), r.top, height_));
  return r;
}

void GifCompositor::Dispose() {
  switch (pending_) {
    case GifDisposal::Background:
      for (int y = pendingRect_.top; y < pendingRect_.bottom; ++y) {
        std::uint32_t* row = canvas_.data() + std::size_t(y) * std::size_t(width_);
        std::fill(row + pendingRect_.left, row + pendingRect_.right, 0u);
      }
      break;
    case GifDisposal::Previous:
      canvas_ = saved_;
      break;
    default:
      break;
  }
  pending_ = GifDisposal::Keep;
}

const std::vector<std::uint32_t>& GifCompositor::Draw(const GifFrameImage& frame) {
  Dispose();
  const Rect r = Clip(frame);
  const GifDisposal disposal = frame.disposal == 2   ? GifDisposal::Background
                               : frame.disposal == 3 ? GifDisposal::Previous
                                                     : GifDisposal::Keep;
  if (disposal == GifDisposal::Previous) saved_ = canvas_;

  const int colourCount = frame.colours != nullptr ? frame.colourCount : 0;
  if (frame.indexes != nullptr && frame.width > 0) {
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint8_t* source = frame.indexes +
                                   std::size_t(y - frame.top) * std::size_t(frame.width) +
                                   std::size_t(r.left - frame.left);
      std::uint32_t* target = canvas_.data() + std::size_t(y) * std::size_t(width_);
      for (int x = r.left; x < r.right; ++x, ++source) {
        const int index = *source;
        if (index == frame.transparentIndex || index >= colourCount) continue;
        target[x] = frame.colours[index];
      }
    }
  }
  pending_ = disposal;
  pendingRect_ = r;
  return canvas_;
}

}  // namespace tavik
