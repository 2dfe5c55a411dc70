// Frame timing of animated pictures: a GIF frame's recorded delay and the delay at an animation
// speed. Platform-free.
#pragma once

namespace tavik {

// The delay that a GIF frame records, in hundredths of a second, as milliseconds. Delays of 0 and
// 1 (written by tools that mean "as fast as possible") play at 100 ms, as browsers play them;
// a negative delay counts as 0.
unsigned GifFrameDelayMs(int centiseconds);

// A frame's delay when the animation plays at `speedPercent` of its recorded timing: 100 plays as
// recorded, 500 five times as fast, 50 at half speed. Speeds above 1000 count as 1000. At speed 0
// or below the animation holds its frame: the result is 0, "never advance". Otherwise the result
// is the rounded quotient, at least 10 ms (the granularity of a window timer).
unsigned DelayAtSpeed(unsigned delayMs, int speedPercent);

}  // namespace tavik
