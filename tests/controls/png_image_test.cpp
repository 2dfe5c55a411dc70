// PNG decoding under Wine: pictures written here with zlib in every colour type, decoded into
// premultiplied DIB sections, checked pixel by pixel, and drawn with AlphaBlend.
#include "controls/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "controls/pixel_rules.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

// Appends v as four bytes, most significant first, which is the order PNG uses for widths,
// heights, chunk lengths and CRCs.
void PutBigEndian(std::string& out, std::uint32_t v) {
  out += char(v >> 24);
  out += char(v >> 16);
  out += char(v >> 8);
  out += char(v);
}

// Builds one PNG chunk. The length counts only the data, while the CRC-32 covers the four type
// bytes plus the data, so changing either one breaks the CRC.
std::string Chunk(const char* type, const std::string& data) {
  std::string out;
  PutBigEndian(out, std::uint32_t(data.size()));
  // Exactly four bytes are taken from type, so the string literal's terminator is left out.
  const std::string body = std::string(type, 4) + data;
  out += body;
  PutBigEndian(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()),
                                        uInt(body.size()))));
  return out;
}

// A PNG of one IDAT; `rows` are the raw scanlines without their filter bytes (filter 0 is added).
// `extra` chunks (PLTE, tRNS, ...) go between IHDR and IDAT.
std::string MakePng(std::uint32_t width, std::uint32_t height, int depth, int colourType,
                    const std::vector<std::string>& rows, const std::string& extra = {}) {
  // IHDR holds 13 bytes: width, height, bit depth and colour type, then zeros for compression,
  // filter and interlace. The zeros mean deflate, the standard filter set and no interlacing.
  std::string ihdr;
  PutBigEndian(ihdr, width);
  PutBigEndian(ihdr, height);
  ihdr += char(depth);
  ihdr += char(colourType);
  ihdr += std::string(3, '\0');  // compression, filter, interlace
  std::string raw;
  // Each scanline gets a leading 0, the None filter, so the rows reach the decoder unchanged.
  for (const auto& row : rows) raw += '\0' + row;
  // compressBound gives the worst-case output size of zlib's compress. compress then sets
  // packedSize to the real length, and only that many bytes go into IDAT.
  std::vector<Bytef> packed(compressBound(uLong(raw.size())));
  uLongf packedSize = uLongf(packed.size());
  compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
           uLong(raw.size()));
  // The chunks follow the signature in this order: IHDR, any extra chunks, one IDAT and an empty
  // IEND.
  return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", ihdr) + extra +
         Chunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()), packedSize)) +
         Chunk("IEND", "");
}

// Values from 0 to 255 each become one byte, which lets tests write raw samples as numbers.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += char(v);
  return s;
}

struct ExpectedPixel {
  int x, y;
  std::uint32_t bgra;  // premultiplied
};

// Formats a word as eight upper-case hex digits for readable failure messages.
std::string Hex(std::uint32_t v) {
  char text[16];
  snprintf(text, sizeof text, "%08X", unsigned(v));
  return text;
}

// Compares the four bytes of the two words separately, and each must differ by at most tolerance.
// So a tolerance of 0 demands equality, and an error in one channel cannot be offset by another.
bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int d = int((a >> shift) & 255) - int((b >> shift) & 255);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

// Every expected pixel is premultiplied. In the RGBA case, 200, 100, 50 at alpha 51 give 40, 20,
// 10. The palette's tRNS covers only its first three entries, so the fourth, white, is opaque. The
// colour key 4, 5, 6 makes only the matching second pixel transparent. The 1-bit row 0xA0 0x80
// sets pixels 0, 2 and 8 white. The gAMA value 100000 is gamma 1.0 in that chunk's units of
// 1/100000.
TEST(PngImage, DecodesEveryColourTypeIntoPremultipliedPixels) {
  struct Case {
    const char* name;
    std::string png;
    int width, height;
    std::vector<ExpectedPixel> pixels;
    int tolerance;
  } cases[] = {
      {"RGBA 8-bit with four levels of alpha",
       MakePng(3, 2, 8, 6,
               {Bytes({255, 0, 0, 255, 0, 255, 0, 128, 255, 255, 255, 0}),
                Bytes({10, 20, 30, 200, 200, 100, 50, 51, 0, 0, 255, 1})}),
       3, 2,
       {{0, 0, PackBgra(0, 0, 255, 255)},
        {1, 0, PackBgra(0, 128, 0, 128)},
        {2, 0, 0},
        {0, 1, PackBgra(24, 16, 8, 200)},  // 30*200/255 = 23.5, 20 -> 15.7, 10 -> 7.8
        {1, 1, PackBgra(10, 20, 40, 51)},
        {2, 1, PackBgra(1, 0, 0, 1)}},
       0},
      {"palette with tRNS",
       MakePng(2, 2, 8, 3, {Bytes({0, 1}), Bytes({2, 3})},
               Chunk("PLTE", Bytes({255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255})) +
                   Chunk("tRNS", Bytes({255, 0, 128}))),
       2, 2,
       {{0, 0, PackBgra(0, 0, 255, 255)},
        {1, 0, 0},
        {0, 1, PackBgra(0, 128, 0, 128)},
        {1, 1, PackBgra(255, 255, 255, 255)}},  // beyond tRNS: opaque
       0},
      {"grey with alpha",
       MakePng(2, 1, 8, 4, {Bytes({200, 100, 255, 255})}), 2, 1,
       {{0, 0, PackBgra(78, 78, 78, 100)}, {1, 0, PackBgra(255, 255, 255, 255)}}, 0},
      {"RGB with a colour key",
       MakePng(2, 1, 8, 2, {Bytes({1, 2, 3, 4, 5, 6})},
               Chunk("tRNS", Bytes({0, 4, 0, 5, 0, 6}))),
       2, 1, {{0, 0, PackBgra(3, 2, 1, 255)}, {1, 0, 0}}, 0},
      {"grey 1-bit",
       MakePng(9, 1, 1, 0, {Bytes({0xA0, 0x80})}), 9, 1,
       {{0, 0, PackBgra(255, 255, 255, 255)},
        {1, 0, PackBgra(0, 0, 0, 255)},
        {2, 0, PackBgra(255, 255, 255, 255)},
        {7, 0, PackBgra(0, 0, 0, 255)},
        {8, 0, PackBgra(255, 255, 255, 255)}},
       0},
      {"RGBA 16-bit marked sRGB",
       MakePng(2, 1, 16, 6,
               {Bytes({0xFF, 0xFF, 0, 0, 0x80, 0x00, 0xFF, 0xFF,  //
                       0, 0, 0xFF, 0xFF, 0, 0, 0, 0})},
               Chunk("sRGB", std::string(1, '\0'))),
       2, 1, {{0, 0, PackBgra(128, 0, 255, 255)}, {1, 0, 0}}, 1},
      // Without a gamma chunk libpng takes 16-bit samples as linear light, 8-bit ones as sRGB.
      {"RGBA 16-bit without gamma: linear light",
       MakePng(1, 1, 16, 6, {Bytes({0xFF, 0xFF, 0, 0, 0x80, 0x00, 0xFF, 0xFF})}), 1, 1,
       {{0, 0, PackBgra(186, 0, 255, 255)}}, 2},
      {"RGB 8-bit with gamma 1.0: linear light",
       MakePng(1, 1, 8, 2, {Bytes({128, 0, 255})}, Chunk("gAMA", Bytes({0, 1, 0x86, 0xA0}))),
       1, 1, {{0, 0, PackBgra(255, 0, 186, 255)}}, 2},
  };
  // A failed decode gives an empty DibSection, so the ASSERT ends the case before any pixel is
  // read; Pixel(x, y) returns the premultiplied BGRA word.
  for (const auto& c : cases) {
    const DibSection dib = DecodePng(c.png.data(), c.png.size());
    ASSERT_TRUE(dib) << c.name;
    EXPECT_EQ(dib.Width(), c.width) << c.name;
    EXPECT_EQ(dib.Height(), c.height) << c.name;
    for (const auto& p : c.pixels)
      EXPECT_TRUE(Near(dib.Pixel(p.x, p.y), p.bgra, c.tolerance))
          << c.name << " at (" << p.x << ", " << p.y << "): " << Hex(dib.Pixel(p.x, p.y))
          << ", expected " << Hex(p.bgra);
  }
}

// The rows are red, green and blue, two pixels each. GetObjectW fills a whole DIBSECTION only when
// the handle is a DIB section, so the size it returns proves the kind of handle. A bmBits equal to
// Pixels() shows the decoder's buffer is the bitmap's own memory.
TEST(PngImage, BitmapIsATopDown32BitDibSectionOverItsPixels) {
  const std::string png =
      MakePng(2, 3, 8, 6,
              {Bytes({255, 0, 0, 255, 255, 0, 0, 255}), Bytes({0, 255, 0, 255, 0, 255, 0, 255}),
               Bytes({0, 0, 255, 255, 0, 0, 255, 255})});
  const DibSection dib = DecodePng(png.data(), png.size());
  ASSERT_TRUE(dib);
  DIBSECTION info = {};
  ASSERT_EQ(GetObjectW(dib.Handle(), sizeof info, &info), int(sizeof info));
  EXPECT_EQ(info.dsBm.bmBitsPixel, 32);
  EXPECT_EQ(info.dsBmih.biWidth, 2);
  EXPECT_EQ(info.dsBm.bmHeight, 3);
  EXPECT_EQ(info.dsBm.bmBits, static_cast<const void*>(dib.Pixels()));
  EXPECT_EQ(dib.Pixels()[0], PackBgra(0, 0, 255, 255));  // first row red
  // Index 5 is row 2, column 1, at two pixels per row.
  EXPECT_EQ(dib.Pixels()[5], PackBgra(255, 0, 0, 255));  // last row blue
  // Top-down: GDI sees the first row of the pixels at the top of the bitmap.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib.Handle());
  // GetPixel returns a COLORREF in red, green, blue order, so the red first row reads RGB(255, 0,
  // 0).
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 2), RGB(0, 0, 255));
  SelectObject(dc, old);
  DeleteDC(dc);
}

// Draws the picture with AlphaBlend over an opaque white bitmap and reads the result back.
TEST(PngImage, DrawsWithAlphaBlendOverWhite) {
  // The three pixels are green at alpha 128, opaque red, and fully transparent.
  const std::string png =
      MakePng(3, 1, 8, 6, {Bytes({0, 255, 0, 128, 255, 0, 0, 255, 0, 0, 0, 0})});
  const DibSection picture = DecodePng(png.data(), png.size());
  ASSERT_TRUE(picture);
  DibSection target = DibSection::Create(3, 1);
  ASSERT_TRUE(target);
  for (int i = 0; i < 3; ++i) target.Pixels()[i] = PackBgra(255, 255, 255, 255);

  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen);
  HDC dest = CreateCompatibleDC(screen);
  // The screen DC is only needed to make the memory DCs compatible, so it is released at once.
  ReleaseDC(nullptr, screen);
  HGDIOBJ oldSource = SelectObject(source, picture.Handle());
  HGDIOBJ oldDest = SelectObject(dest, target.Handle());
  // AC_SRC_ALPHA with a constant alpha of 255 makes AlphaBlend use each source pixel's own alpha
  // on premultiplied colours: result = source + destination × (255 − alpha) ÷ 255.
  const BLENDFUNCTION blend = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  EXPECT_TRUE(AlphaBlend(dest, 0, 0, 3, 1, source, 0, 0, 3, 1, blend));
  // Flushes GDI's batched drawing before the target's pixels are read straight from memory.
  GdiFlush();
  SelectObject(source, oldSource);
  SelectObject(dest, oldDest);
  DeleteDC(source);
  DeleteDC(dest);

  // For half green over white, red and blue are 255 × 127 ÷ 255 = 127 and green is 128 + 127 =
  // 255. Alpha is masked off before comparing, so these expectations hold 0 in that byte.
  const struct { int x; std::uint32_t rgb; } expected[] = {
      {0, PackBgra(127, 255, 127, 0)},  // half green over white
      {1, PackBgra(0, 0, 255, 0)},      // opaque red
      {2, PackBgra(255, 255, 255, 0)},  // transparent: white stays
  };
  for (const auto& e : expected)
    EXPECT_TRUE(Near(target.Pixel(e.x, 0) & 0xFFFFFF, e.rgb, 1))
        << "x " << e.x << ": " << Hex(target.Pixel(e.x, 0));
}

// Each case is either a damaged copy of a valid picture or not PNG at all, and every one must
// decode to an empty DibSection.
TEST(PngImage, AnythingButAWholeValidPngDecodesToNothing) {
  const std::string good = MakePng(2, 2, 8, 6, {std::string(8, '\x7f'), std::string(8, '\x7f')});
  std::string badCrc = good;
  // Offset 21 skips the 8-byte signature and IHDR's 4-byte length and 4-byte type, landing on byte
  // 5 of IHDR's data, inside the height field.
  badCrc[8 + 8 + 5] ^= 1;  // a byte of IHDR's data: its CRC no longer matches
  std::string badPixels = good;
  // IEND takes the last 12 bytes and IDAT's CRC the 4 before them. Six bytes back from IEND falls
  // in the last 4 bytes of the zlib stream, so IDAT's CRC no longer matches either.
  badPixels[good.size() - 12 - 6] ^= 0x55;  // inside the deflate stream's checksum
  // The cut after the header keeps 33 bytes: the signature plus the whole 25-byte IHDR chunk (4 +
  // 4 + 13 + 4). The 5000-wide grey row needs 625 bytes at one bit per pixel.
  const struct Case { const char* name; std::string bytes; } cases[] = {
      {"no bytes", ""},
      {"text", "this is not a picture at all"},
      {"signature only", good.substr(0, 8)},
      {"cut after the header", good.substr(0, 33)},
      {"cut in the pixel data", good.substr(0, good.size() - 20)},
      {"header CRC broken", badCrc},
      {"pixel data broken", badPixels},
      {"zero width", MakePng(0, 1, 8, 6, {std::string(4, '\0')})},
      {"wider than the decoder accepts", MakePng(5000, 1, 1, 0, {std::string(625, '\0')})},
      {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;"},
      {"random bytes", std::string("\x89PNG\r\n\x1a\n\x13\x37\xde\xad\xbe\xef\x00\x01", 16)},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(DecodePng(c.bytes.data(), c.bytes.size())) << c.name;
  // A null pointer with a nonzero size must also give an empty result.
  EXPECT_FALSE(DecodePng(nullptr, 100));
  // The undamaged source decodes, so each failure above comes only from its own damage.
  EXPECT_TRUE(DecodePng(good.data(), good.size())) << "the unbroken picture must decode";
}

// A 1 × 1 white pixel at alpha 64 premultiplies to 64 in every channel. The 40-byte copy ends 7
// bytes after IHDR, before IDAT is complete. A missing file and a folder path must also load as
// empty.
TEST(PngImage, LoadsFromFiles) {
  test::ScratchFolder folder(L"tavik-png-test");
  const std::string png = MakePng(1, 1, 8, 6, {Bytes({255, 255, 255, 64})});
  folder.WriteFile(L"one.png", png);
  folder.WriteFile(L"broken.png", png.substr(0, 40));
  const DibSection dib = LoadPngFile(folder.Path() + L"\\one.png");
  ASSERT_TRUE(dib);
  EXPECT_EQ(dib.Pixel(0, 0), PackBgra(64, 64, 64, 64));
  EXPECT_FALSE(LoadPngFile(folder.Path() + L"\\broken.png"));
  EXPECT_FALSE(LoadPngFile(folder.Path() + L"\\missing.png"));
  EXPECT_FALSE(LoadPngFile(folder.Path()));  // a folder
}

// A move leaves the source empty and hands over the same handle. Release gives up ownership
// without deleting, so the caller must call DeleteObject. reset deletes the bitmap, after which
// GetObjectType returns 0 for the handle. Pixel outside the bitmap returns 0.
TEST(PngImage, OwnerMovesAndReleasesItsBitmap) {
  const std::string png = MakePng(1, 1, 8, 6, {Bytes({1, 2, 3, 255})});
  DibSection a = DecodePng(png.data(), png.size());
  ASSERT_TRUE(a);
  const HBITMAP handle = a.Handle();
  DibSection b = std::move(a);
  EXPECT_FALSE(a);  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
  EXPECT_EQ(b.Handle(), handle);
  EXPECT_EQ(b.Pixel(0, 0), PackBgra(3, 2, 1, 255));
  EXPECT_EQ(b.Pixel(1, 0), 0u);  // outside
  const HBITMAP released = b.Release();
  EXPECT_FALSE(b);
  EXPECT_EQ(released, handle);
  EXPECT_NE(GetObjectType(released), 0u);  // still alive: the caller owns it now
  EXPECT_TRUE(DeleteObject(released));
  DibSection c = DecodePng(png.data(), png.size());
  const HBITMAP owned = c.Handle();
  c.reset();
  EXPECT_EQ(GetObjectType(owned), 0u);  // deleted by its owner
}

}  // namespace
}  // namespace tavik
