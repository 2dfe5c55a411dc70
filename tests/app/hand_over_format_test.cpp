/*
 * Checks the hand-over file format: a name built from random bytes, a case-insensitive check that
 * accepts only that exact pattern, and content written as UTF-16 little-endian with its byte order
 * mark and CRLF. It also checks a first-line reader that accepts that content and UTF-8 with or
 * without a mark.
 */
#include "app/hand_over_format.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(HandOverFormat, NamesFromRandomBytes) {
  // Each byte becomes two lowercase hex digits in order, e.g. 0xAB gives "ab" and 0x10 gives "10",
  // so 16 bytes give 32 digits.
  EXPECT_EQ(HandOverFileName({0x00, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0xFE, 0xDC,
                              0xBA, 0x98, 0x76, 0x54, 0x10}),
            L"handover-000123456789abcdeffedcba98765410.txt");
  // With no bytes the digits are padded with zeros to the full 32.
  EXPECT_EQ(HandOverFileName({}), L"handover-00000000000000000000000000000000.txt");
}

TEST(HandOverFormat, OnlyThePatternIsAHandOverName) {
  const std::wstring hex = L"0123456789abcdef0123456789ABCDEF";
  // The rejected cases require exactly 32 ASCII hex digits, the exact prefix and extension, and
  // nothing before, after or between them, such as separators, a stream suffix or a trailing
  // space.
  struct Case { std::wstring name; bool matches; } cases[] = {
      {L"handover-" + hex + L".txt", true},
      {L"HANDOVER-" + hex + L".TXT", true},
      {L"HandOver-" + hex + L".Txt", true},
      {L"handover-" + hex.substr(1) + L".txt", false},       // 31 digits
      {L"handover-" + hex + L"0.txt", false},                // 33 digits
      {L"handover-" + hex.substr(1) + L"g.txt", false},      // not a hexadecimal digit
      {L"handover-" + hex.substr(1) + L"\uff10.txt", false}, // a full-width digit
      {L"handover-" + hex + L".txt.bak", false},
      {L"handover-" + hex + L".txt:stream", false},
      {L"handover-" + hex + L".txt ", false},
      {L"handover-" + hex + L".tx", false},
      {L"xhandover-" + hex + L".txt", false},
      {L" handover-" + hex + L".txt", false},
      {L"handover_" + hex + L".txt", false},
      {L"..\\handover-" + hex.substr(3) + L".txt", false},
      {L"handover-" + hex.substr(0, 16) + L"\\" + hex.substr(17) + L".txt", false},
      {L"handover-********************************.txt", false},
      {L"thesis.docx", false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsHandOverFileName(c.name), c.matches) << ToUtf8(c.name);
}

TEST(HandOverFormat, ContentIsUtf16WithItsMarkAndReadsBackExactly) {
  // FF FE is the UTF-16 LE mark, and each character is two bytes, low byte first, so the size is 2
  // + 6×2 + CR LF 4 = 18 bytes.
  EXPECT_EQ(HandOverFileBytes(L"C:\\a b"),
            std::string("\xFF\xFE" "C\0:\0\\\0a\0 \0b\0\r\0\n\0", 18));
  // Covers non-ASCII text, a character outside the basic plane, an unpaired surrogate kept as it
  // is, a UNC path and a path far longer than MAX_PATH.
  const std::wstring paths[] = {
      L"C:\\Program Files\\Lumen\\lumen.exe",
      L"C:\\Users\\me\\Pr\u00fcfung \u4e2d\u6587 \U0001F600\\tool.exe",
      std::wstring(L"C:\\odd\\") + wchar_t(0xD800) + L"x.exe",  // an unpaired surrogate
      L"\\\\server\\share\\setup.exe",
      std::wstring(32000, L'a'),
  };
  for (const auto& path : paths)
    EXPECT_EQ(HandOverFirstLine(HandOverFileBytes(path)), path) << ToUtf8(path.substr(0, 60));
}

TEST(HandOverFormat, FirstLineOfOtherContent) {
  using std::string;
  // Without a mark the bytes are read as UTF-8 and invalid bytes become U+FFFD. CRLF, LF or CR
  // ends the line, and an odd trailing UTF-16 byte is dropped. An empty first line, an embedded
  // NUL or nothing after the mark gives no line.
  struct Case { string bytes; std::optional<std::wstring> line; } cases[] = {
      {"\xEF\xBB\xBF" "C:\\\xC3\xA4.exe\r\nsecond line", L"C:\\\u00e4.exe"},
      {"C:\\plain.exe\nmore", L"C:\\plain.exe"},
      {"C:\\cr-only.exe\rmore", L"C:\\cr-only.exe"},
      {"C:\\no-line-end.exe", L"C:\\no-line-end.exe"},
      {"C:\\bad-\xFF-utf8.exe", L"C:\\bad-\ufffd-utf8.exe"},
      {string("\xFF\xFE" "C\0:\0\\\0x\0", 10) + "\x41", L"C:\\x"},  // an odd last byte
      {string("\xFF\xFE" "\r\0\n\0C\0", 8), std::nullopt},          // an empty first line
      {"\r\nC:\\second.exe", std::nullopt},
      {string("C:\\a\0b.exe", 9), std::nullopt},
      {string("\xFF\xFE" "C\0\0\0x\0", 8), std::nullopt},
      {"\xEF\xBB\xBF", std::nullopt},
      {"\xFF\xFE", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(HandOverFirstLine(c.bytes), c.line) << c.bytes;
}

}  // namespace
}  // namespace tavik
