/*
 * Checks the pixel arithmetic and GIF frame building used by the controls: premultiplying channels
 * and BGRA pixels, the packed word's byte order, picture size limits, GIF delays and speed
 * scaling, and the compositor that stacks GIF frames onto a screen-sized canvas. Most tests are
 * tables of cases run in a loop, with each failure message naming its inputs. The compositor tests
 * write frames and expected pictures as short text rows. The text is turned into colour indexes,
 * each frame is drawn in order on a fresh 4 by 3 compositor, and the canvas is read back as text
 * to compare.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "controls/frame_timing.h"
#include "controls/gif_compositor.h"
#include "controls/pixel_rules.h"

namespace tavik {
namespace {

// Each case rounds channel × alpha ÷ 255 to the nearest integer: 128 × 128 ÷ 255 = 64.25 gives 64,
// 128 × 1 ÷ 255 = 0.502 gives 1, 127 × 1 ÷ 255 = 0.498 gives 0, and alpha 0 gives 0 for any
// channel.
TEST(PixelRules, PremultiplyChannelRoundsToNearest) {
  struct Case { int channel, alpha, expected; } cases[] = {
      {0, 0, 0},     {255, 0, 0},     {0, 255, 0},     {255, 255, 255}, {200, 255, 200},
      {255, 128, 128}, {128, 128, 64},  // 64.25
      {255, 1, 1},   {127, 1, 0},     // 0.498
      {128, 1, 1},                      // 0.502
      {100, 51, 20}, {3, 85, 1},       // exactly 1.0
      {254, 254, 253},                  // 253.0157
      {1, 127, 0},   {1, 128, 1},       // 0.498 and 0.502
  };
  for (const auto& c : cases)
    EXPECT_EQ(PremultiplyChannel(std::uint8_t(c.channel), std::uint8_t(c.alpha)), c.expected)
        << "channel " << c.channel << " alpha " << c.alpha;
}

// Sweeps all 65,536 channel and alpha pairs against floor(c·a/255 + 0.5). The counter keeps
// counting past five, but only the first five mismatches get their own message, so one bad formula
// cannot flood the log.
TEST(PixelRules, PremultiplyChannelMatchesExactRoundingForEveryPair) {
  int wrong = 0;
  for (int a = 0; a < 256; ++a) {
    for (int c = 0; c < 256; ++c) {
      const int exact = int(std::floor(c * a / 255.0 + 0.5));
      if (PremultiplyChannel(std::uint8_t(c), std::uint8_t(a)) != exact && wrong++ < 5)
        ADD_FAILURE() << "channel " << c << " alpha " << a << " expected " << exact;
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Each pixel's bytes run blue, green, red, alpha. Alpha is copied unchanged and each colour byte
// is scaled by it, so 255, 0, 128 at alpha 128 become 128, 0, 64.
TEST(PixelRules, PremultiplyBgraKeepsAlphaAndScalesColour) {
  struct Case { std::uint8_t in[4]; std::uint8_t out[4]; } cases[] = {
      {{10, 20, 30, 255}, {10, 20, 30, 255}},
      {{255, 255, 255, 0}, {0, 0, 0, 0}},
      {{255, 0, 128, 128}, {128, 0, 64, 128}},
      {{200, 100, 50, 51}, {40, 20, 10, 51}},
  };
  std::vector<std::uint8_t> pixels;
  for (const auto& c : cases) pixels.insert(pixels.end(), c.in, c.in + 4);
  // The four 7s sit just past the counted pixels, so any write beyond the count shows up in the
  // last byte check below.
  pixels.insert(pixels.end(), {7, 7, 7, 7});  // canary: outside the count, must stay
  PremultiplyBgra(pixels.data(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(pixels[i * 4 + k], cases[i].out[k]) << "pixel " << i << " byte " << k;
  EXPECT_EQ(pixels[std::size(cases) * 4], 7);
  // Premultiplied takes the same blue, green, red, alpha order as PackBgra and returns the packed
  // word, matching the third case above.
  EXPECT_EQ(Premultiplied(255, 0, 128, 128), PackBgra(128, 0, 64, 128));
}

// The packed word's bytes in memory run blue, green, red, alpha, which is the layout of a 32-bit
// DIB pixel, and each channel getter reads its byte back from the word.
TEST(PixelRules, PackedWordIsTheByteOrderOfADib) {
  const std::uint32_t p = PackBgra(1, 2, 3, 4);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);
  EXPECT_EQ(bytes[0], 1);
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(bytes[2], 3);
  EXPECT_EQ(bytes[3], 4);
  EXPECT_EQ(BlueOf(p), 1);
  EXPECT_EQ(GreenOf(p), 2);
  EXPECT_EQ(RedOf(p), 3);
  EXPECT_EQ(AlphaOf(p), 4);
}

// Each side must be 1 to 4096, frames must be at least 1, and width × height × frames may not
// exceed 4096 × 4096 = 16,777,216. So 1024 × 1024 × 16 reaches the limit exactly and passes, while
// 17 frames fail. The last case's sides multiply to 2^80, beyond any long long.
TEST(PixelRules, PictureSizeLimits) {
  struct Case { long long w, h, frames; bool ok; } cases[] = {
      {1, 1, 1, true},          {16, 16, 12, true},        {4096, 4096, 1, true},
      {4097, 1, 1, false},      {1, 4097, 1, false},       {0, 10, 1, false},
      {10, 0, 1, false},        {-1, 10, 1, false},        {10, 10, 0, false},
      {4096, 4096, 2, false},   {1024, 1024, 16, true},    {1024, 1024, 17, false},
      {1LL << 40, 1LL << 40, 1, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsAcceptablePictureSize(c.w, c.h, c.frames), c.ok)
        << c.w << " x " << c.h << " x " << c.frames;
}

// A delay of 1 centisecond or less, negatives included, becomes 100 ms. From 2 up it is multiplied
// by ten, so 2 gives 20 and 65535 gives 655350, a value that needs more than 16 bits.
TEST(FrameTiming, GifDelaysInMilliseconds) {
  struct Case { int centiseconds; unsigned ms; } cases[] = {
      {-5, 100}, {0, 100}, {1, 100}, {2, 20}, {10, 100}, {40, 400}, {65535, 655350},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GifFrameDelayMs(c.centiseconds), c.ms) << "centiseconds " << c.centiseconds;
}

// Speed is a percentage and the result is delay × 100 ÷ speed, rounded: 100 at 300 % is 33.3,
// giving 33. Speeds above 1000 count as 1000, results below 10 ms become 10, and a speed of zero
// or less gives 0. The largest delay at 1 % must stay 0xFFFFFFFF, although delay × 100 exceeds 32
// bits.
TEST(FrameTiming, DelayAtSpeed) {
  struct Case { unsigned delay; int speed; unsigned expected; } cases[] = {
      {400, 100, 400}, {400, 500, 80},  {400, 50, 800},  {400, 200, 200},
      {100, 300, 33},  {100, 600, 17},  // rounded: 33.3 and 16.7
      {400, 1000, 40}, {400, 5000, 40},  // capped at 1000 %
      {40, 500, 10},   {20, 1000, 10},  // never below 10 ms
      {400, 0, 0},     {400, -3, 0},    // held
      {0xFFFFFFFFu, 1, 0xFFFFFFFFu},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DelayAtSpeed(c.delay, c.speed), c.expected)
        << "delay " << c.delay << " speed " << c.speed;
}

// Frames written as text: 'r', 'g', 'b' are colours 0-2, '.' the transparent index 3, 'x' an
// index outside the table. Pictures are read back the same way ('.' = transparent).
constexpr std::uint32_t kRed = PackBgra(0, 0, 255, 255);
constexpr std::uint32_t kGreen = PackBgra(0, 255, 0, 255);
constexpr std::uint32_t kBlue = PackBgra(255, 0, 0, 255);
// Index 3 is the transparent index in every frame, so this fourth colour is never expected in a
// picture. If it were ever drawn, it would read back as '?'.
const std::uint32_t kColours[] = {kRed, kGreen, kBlue, PackBgra(9, 9, 9, 255)};

// One frame of a compositor case: its position on the screen, its pixels as text rows of equal
// width, its GIF disposal code, and the whole screen as text right after drawing it.
struct FrameText {
  int left, top;
  std::vector<std::string> rows;
  int disposal;
  std::vector<std::string> expected;  // the picture after this frame
};

// Cuts the canvas into rows of width characters. A zero word reads as '.', the three table colours
// read as their letters, and any other word reads as '?'.
std::vector<std::string> PictureText(const std::vector<std::uint32_t>& canvas, int width) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < canvas.size(); ++i) {
    if (i % std::size_t(width) == 0) rows.emplace_back();
    const std::uint32_t p = canvas[i];
    rows.back() += p == 0 ? '.' : p == kRed ? 'r' : p == kGreen ? 'g' : p == kBlue ? 'b' : '?';
  }
  return rows;
}

// Ends every row with '|', so two rows of '..' give "..|..|" and a wrong row count changes the
// string.
std::string Joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& r : rows) text += r + "|";
  return text;
}

// The disposal codes are 0 unspecified, 1 keep, 2 background, 3 previous and 7 unknown. The
// picture expected after a frame still shows that frame; its disposal only shows in the next
// frame's picture. For example, the green block with code 2 shows as rggr, and it is gone, leaving
// r..r, once the blue pixel is drawn.
TEST(GifCompositor, DisposalMethods) {
  struct Case {
    const char* name;
    std::vector<FrameText> frames;
  } cases[] = {
      {"keep: transparent pixels show the frame before",
       {{0, 0, {"rrrr", "rrrr", "rrrr"}, 1, {"rrrr", "rrrr", "rrrr"}},
        {1, 1, {"g.", "gg"}, 1, {"rrrr", "rgrr", "rggr"}}}},
      {"unspecified acts as keep",
       {{0, 0, {"rr..", "rr.."}, 0, {"rr..", "rr..", "...."}},
        {2, 0, {"bb"}, 0, {"rrbb", "rr..", "...."}}}},
      {"background clears the frame's rectangle to transparent",
       {{0, 0, {"rrrr", "rrrr", "rrrr"}, 1, {"rrrr", "rrrr", "rrrr"}},
        {1, 0, {"gg", "gg"}, 2, {"rggr", "rggr", "rrrr"}},
        {3, 2, {"b"}, 1, {"r..r", "r..r", "rrrb"}}}},
      {"background of the first frame leaves an empty picture",
       {{0, 0, {"rrrr"}, 2, {"rrrr", "....", "...."}},
        {0, 2, {"g..."}, 1, {"....", "....", "g..."}}}},
      {"previous puts back what was under the frame",
       {{0, 0, {"rrrr", "rrrr", "rrrr"}, 1, {"rrrr", "rrrr", "rrrr"}},
        {0, 0, {"gggg", "g.g."}, 3, {"gggg", "grgr", "rrrr"}},
        {3, 2, {"b"}, 1, {"rrrr", "rrrr", "rrrb"}}}},
      {"previous on the first frame goes back to transparent",
       {{1, 1, {"gg"}, 3, {"....", ".gg.", "...."}},
        {0, 0, {"b"}, 1, {"b...", "....", "...."}}}},
      {"previous twice in a row goes back to the last kept picture",
       {{0, 0, {"rrrr"}, 1, {"rrrr", "....", "...."}},
        {0, 1, {"gggg"}, 3, {"rrrr", "gggg", "...."}},
        {0, 2, {"bbbb"}, 3, {"rrrr", "....", "bbbb"}},
        {0, 0, {"."}, 1, {"rrrr", "....", "...."}}}},
      {"a frame beyond the screen's edges is cut off",
       {{2, 1, {"ggg", "ggg", "ggg"}, 2, {"....", "..gg", "..gg"}},
        {0, 0, {"b"}, 1, {"b...", "....", "...."}}}},
      {"a frame wholly outside draws nothing",
       {{4, 0, {"gg"}, 2, {"....", "....", "...."}}, {0, 3, {"g"}, 1, {"....", "....", "...."}}}},
      {"indexes outside the colour table leave the pixel",
       {{0, 0, {"rrrr"}, 1, {"rrrr", "....", "...."}},
        {0, 0, {"xgxg"}, 1, {"rgrg", "....", "...."}}}},
      {"an unknown disposal acts as keep",
       {{0, 0, {"rr"}, 7, {"rr..", "....", "...."}}, {2, 0, {"g"}, 1, {"rrg.", "....", "...."}}}},
  };
  for (const auto& c : cases) {
    // A fresh compositor is made for each case, so no picture or saved state carries over from one
    // case to the next.
    GifCompositor compositor(4, 3);
    int n = 0;
    for (const auto& f : c.frames) {
      std::vector<std::uint8_t> indexes;
      for (const auto& row : f.rows)
        for (char ch : row)
          indexes.push_back(ch == 'r' ? 0 : ch == 'g' ? 1 : ch == 'b' ? 2 : ch == '.' ? 3 : 9);
      GifFrameImage frame;
      frame.left = f.left;
      frame.top = f.top;
      // Width is taken from the first row, so every row of a frame must have the same length.
      frame.width = int(f.rows[0].size());
      frame.height = int(f.rows.size());
      // The compositor gets a pointer into indexes, and indexes lives until after Draw returns.
      frame.indexes = indexes.data();
      frame.colours = kColours;
      frame.colourCount = 4;
      frame.transparentIndex = 3;
      frame.disposal = f.disposal;
      // Draw returns the whole screen after this frame: 4 × 3 = 12 pixels.
      const auto& picture = compositor.Draw(frame);
      ASSERT_EQ(picture.size(), 12u);
      EXPECT_EQ(Joined(PictureText(picture, 4)), Joined(f.expected))
          << c.name << ", frame " << n;
      ++n;
    }
  }
}

// Position and colours keep whatever defaults GifFrameImage gives them. The first draw has no
// table and the second has no index pixels, and both must leave the 2 × 2 picture transparent.
TEST(GifCompositor, FrameWithoutColourTableOrPixelsDrawsNothing) {
  GifCompositor compositor(2, 2);
  const std::uint8_t indexes[] = {0, 0, 0, 0};
  GifFrameImage frame;
  frame.width = 2;
  frame.height = 2;
  frame.indexes = indexes;
  frame.colourCount = 4;  // but no table
  EXPECT_EQ(Joined(PictureText(compositor.Draw(frame), 2)), "..|..|");
  frame.colours = kColours;
  frame.indexes = nullptr;
  EXPECT_EQ(Joined(PictureText(compositor.Draw(frame), 2)), "..|..|");
}

// Sides of zero or less are raised to one, so a request for 0 by -4 yields a 1 by 1 screen.
TEST(GifCompositor, ScreenSidesBelowOneBecomeOne) {
  GifCompositor compositor(0, -4);
  EXPECT_EQ(compositor.Width(), 1);
  EXPECT_EQ(compositor.Height(), 1);
}

// Here left + width is about twice the largest int. The frame starts far to the right of the
// 2-pixel-wide screen, so the picture must stay fully transparent.
TEST(GifCompositor, FrameNearTheLargestCoordinatesDoesNotWrap) {
  GifCompositor compositor(2, 2);
  const std::uint8_t indexes[] = {1};
  GifFrameImage frame;
  frame.left = 0x7FFFFFFF;
  frame.top = 0;
  frame.width = 0x7FFFFFFF;
  frame.height = 1;
  frame.indexes = indexes;
  frame.colours = kColours;
  frame.colourCount = 4;
  EXPECT_EQ(Joined(PictureText(compositor.Draw(frame), 2)), "..|..|");
}

}  // namespace
}  // namespace tavik
