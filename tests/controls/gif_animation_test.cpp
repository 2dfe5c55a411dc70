// GIF decoding under Wine: animations written here with giflib's encoder, decoded into full
// frames, checked for their count, delays and the pictures the disposal methods leave.
#include "controls/gif_animation.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/pixel_rules.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

struct FrameSpec {
  int left, top;
  std::vector<std::string> rows;  // colour indexes as digits, one string per row
  int disposal;
  int delay;        // hundredths of a second; -1 writes no control block at all
  int transparent;  // -1: none
  std::vector<GifColorType> local;  // a frame's own colour table; empty: the global one
};

int WriteToString(GifFileType* gif, const GifByteType* bytes, int count) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(bytes), count);
  return count;
}

// A GIF89a with a global table of four colours. Fails the calling test when giflib refuses.
std::string MakeGif(int width, int height, const std::vector<FrameSpec>& frames) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, WriteToString, &error);
  EXPECT_NE(gif, nullptr);
  if (gif == nullptr) return out;
  const GifColorType global[] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* globalMap = GifMakeMapObject(4, global);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 8, 0, globalMap), GIF_OK);
  for (const auto& f : frames) {
    if (f.delay >= 0) {
      GraphicsControlBlock control = {f.disposal, false, f.delay, f.transparent};
      GifByteType extension[4];
      EGifGCBToExtension(&control, extension);
      EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
    }
    ColorMapObject* localMap =
        f.local.empty() ? nullptr : GifMakeMapObject(int(f.local.size()), f.local.data());
    const int w = int(f.rows[0].size());
    EXPECT_EQ(EGifPutImageDesc(gif, f.left, f.top, w, int(f.rows.size()), false, localMap),
              GIF_OK);
    for (const auto& row : f.rows) {
      std::vector<GifPixelType> line;
      for (char c : row) line.push_back(GifPixelType(c - '0'));
      EXPECT_EQ(EGifPutLine(gif, line.data(), w), GIF_OK);
    }
    GifFreeMapObject(localMap);
  }
  GifFreeMapObject(globalMap);
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  return out;
}

constexpr std::uint32_t kRed = PackBgra(0, 0, 255, 255);
constexpr std::uint32_t kGreen = PackBgra(0, 255, 0, 255);
constexpr std::uint32_t kBlue = PackBgra(255, 0, 0, 255);
constexpr std::uint32_t kWhite = PackBgra(255, 255, 255, 255);
constexpr std::uint32_t kYellow = PackBgra(0, 255, 255, 255);

// A frame's picture as text: r g b w y for the colours, '.' transparent, '?' anything else.
std::string PictureText(const DibSection& picture) {
  std::string text;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      const std::uint32_t p = picture.Pixel(x, y);
      text += p == 0        ? '.'
              : p == kRed   ? 'r'
              : p == kGreen ? 'g'
              : p == kBlue  ? 'b'
              : p == kWhite ? 'w'
              : p == kYellow ? 'y'
                             : '?';
    }
    text += '|';
  }
  return text;
}

TEST(GifAnimation, FramesDelaysAndScreenSize) {
  const std::string gif = MakeGif(3, 2,
                                  {{0, 0, {"000", "000"}, 1, 5, -1, {}},
                                   {0, 0, {"1"}, 1, 0, -1, {}},
                                   {2, 1, {"2"}, 1, 40, -1, {}},
                                   {1, 0, {"3"}, 1, -1, -1, {}}});
  const GifAnimation animation = DecodeGif(gif.data(), gif.size());
  ASSERT_EQ(animation.frames.size(), 4u);
  EXPECT_EQ(animation.width, 3);
  EXPECT_EQ(animation.height, 2);
  const unsigned delays[] = {50, 100, 400, 100};  // 0 and "no control block" play at 100 ms
  const char* pictures[] = {"rrr|rrr|", "grr|rrr|", "grr|rrb|", "gwr|rrb|"};
  for (std::size_t i = 0; i < animation.frames.size(); ++i) {
    const GifFrame& frame = animation.frames[i];
    ASSERT_TRUE(frame.picture) << "frame " << i;
    EXPECT_EQ(frame.picture.Width(), 3) << "frame " << i;
    EXPECT_EQ(frame.picture.Height(), 2) << "frame " << i;
    EXPECT_EQ(frame.delayMs, delays[i]) << "frame " << i;
    EXPECT_EQ(PictureText(frame.picture), pictures[i]) << "frame " << i;
  }
  // Every frame is a bitmap of its own.
  EXPECT_NE(animation.frames[0].picture.Handle(), animation.frames[1].picture.Handle());
}

TEST(GifAnimation, DisposalMethodsAndTransparency) {
  struct Case {
    const char* name;
    std::vector<FrameSpec> frames;
    std::vector<std::string> pictures;  // after each frame
  } cases[] = {
      {"transparent pixels of a kept frame show the frame before",
       {{0, 0, {"000", "000"}, 1, 10, -1, {}}, {0, 0, {"131", "313"}, 1, 10, 3, {}}},
       {"rrr|rrr|", "grg|rgr|"}},
      {"background clears the frame to transparent before the next one",
       {{0, 0, {"000", "000"}, 1, 10, -1, {}},
        {1, 0, {"11", "11"}, 2, 10, -1, {}},
        {0, 1, {"2"}, 1, 10, -1, {}}},
       {"rrr|rrr|", "rgg|rgg|", "r..|b..|"}},
      {"previous puts back the picture under the frame",
       {{0, 0, {"000", "000"}, 1, 10, -1, {}},
        {0, 0, {"111"}, 3, 10, -1, {}},
        {2, 1, {"2"}, 1, 10, -1, {}}},
       {"rrr|rrr|", "ggg|rrr|", "rrr|rrb|"}},
      {"a transparent first frame leaves transparent pixels",
       {{0, 0, {"303", "030"}, 1, 10, 3, {}}},
       {".r.|r.r|"}},
      {"a frame's own colour table",
       {{0, 0, {"000", "000"}, 1, 10, -1, {}},
        {0, 0, {"01"}, 1, 10, -1, {{255, 255, 0}, {0, 0, 255}}},
        {0, 1, {"1"}, 1, 10, -1, {}}},
       {"rrr|rrr|", "ybr|rrr|", "ybr|grr|"}},
      {"a frame reaching beyond the screen is cut off",
       {{2, 1, {"11", "11"}, 1, 10, -1, {}}}, {"...|..g|"}},
  };
  for (const auto& c : cases) {
    const std::string bytes = MakeGif(3, 2, c.frames);
    const GifAnimation animation = DecodeGif(bytes.data(), bytes.size());
    ASSERT_EQ(animation.frames.size(), c.pictures.size()) << c.name;
    for (std::size_t i = 0; i < c.pictures.size(); ++i)
      EXPECT_EQ(PictureText(animation.frames[i].picture), c.pictures[i])
          << c.name << ", frame " << i;
  }
}

TEST(GifAnimation, AnythingButAWholeValidGifDecodesToNothing) {
  const std::string good = MakeGif(2, 2, {{0, 0, {"01", "23"}, 1, 10, -1, {}}});
  const struct Case { const char* name; std::string bytes; } cases[] = {
      {"no bytes", ""},
      {"text", "this is not a picture at all"},
      {"signature only", good.substr(0, 6)},
      {"screen descriptor only", good.substr(0, 13)},
      {"cut in the pixel data", good.substr(0, good.size() - 4)},
      {"no trailer", good.substr(0, good.size() - 1)},
      {"no frames", good.substr(0, 13 + 12) + ";"},
      {"a PNG", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"random bytes", std::string("GIF89a\x13\x37\xde\xad\xbe\xef\x00\x01\xff\xff", 16)},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(DecodeGif(c.bytes.data(), c.bytes.size()).empty()) << c.name;
  EXPECT_TRUE(DecodeGif(nullptr, 10).empty());
  EXPECT_FALSE(DecodeGif(good.data(), good.size()).empty()) << "the unbroken picture must decode";
}

TEST(GifAnimation, TooLargeForTheDecoderDecodesToNothing) {
  // 4097 pixels wide: a side beyond the limit, though the frame itself is tiny.
  const std::string wide = MakeGif(4097, 1, {{0, 0, {"1"}, 1, 10, -1, {}}});
  EXPECT_TRUE(DecodeGif(wide.data(), wide.size()).empty());
  // 1024 x 1024 x 17 frames: beyond the pixels of all frames together.
  std::vector<FrameSpec> frames(17, FrameSpec{0, 0, {"1"}, 1, 10, -1, {}});
  const std::string many = MakeGif(1024, 1024, frames);
  EXPECT_TRUE(DecodeGif(many.data(), many.size()).empty());
  frames.resize(16);
  const std::string fits = MakeGif(1024, 1024, frames);
  EXPECT_EQ(DecodeGif(fits.data(), fits.size()).frames.size(), 16u);
}

TEST(GifAnimation, LoadsFromFiles) {
  test::ScratchFolder folder(L"tavik-gif-test");
  const std::string gif =
      MakeGif(2, 1, {{0, 0, {"01"}, 1, 10, -1, {}}, {0, 0, {"2"}, 1, 20, -1, {}}});
  folder.WriteFile(L"two.gif", gif);
  folder.WriteFile(L"broken.gif", gif.substr(0, 20));
  const GifAnimation animation = LoadGifFile(folder.Path() + L"\\two.gif");
  ASSERT_EQ(animation.frames.size(), 2u);
  EXPECT_EQ(PictureText(animation.frames[1].picture), "bg|");
  EXPECT_EQ(animation.frames[1].delayMs, 200u);
  EXPECT_TRUE(LoadGifFile(folder.Path() + L"\\broken.gif").empty());
  EXPECT_TRUE(LoadGifFile(folder.Path() + L"\\missing.gif").empty());
}

}  // namespace
}  // namespace tavik
