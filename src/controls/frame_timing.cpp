#include "controls/frame_timing.h"

namespace tavik {

unsigned GifFrameDelayMs(int centiseconds) {
  if (centiseconds <= 1) return 100;
  return unsigned(centiseconds) * 10;
}

unsigned DelayAtSpeed(unsigned delayMs, int speedPercent) {
  if (speedPercent <= 0) return 0;
  if (speedPercent > 1000) speedPercent = 1000;
  const unsigned long long scaled =
      (static_cast<unsigned long long>(delayMs) * 100 + unsigned(speedPercent) / 2) /
      unsigned(speedPercent);
  if (scaled < 10) return 10;
  return scaled > 0xFFFFFFFFull ? 0xFFFFFFFFu : unsigned(scaled);
}

}  // namespace tavik
