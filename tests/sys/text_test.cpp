/*
 * Tests the text helpers: ASCII-only case mapping and case-blind comparisons, Trim, left-to-right
 * ReplaceAll, and UTF-8 conversion in both directions, including how malformed input becomes
 * replacement characters.
 */
#include "sys/text.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(Text, CaseFoldingTouchesOnlyAsciiLetters) {
  // '{' (0x7B) lies just after 'z' and stays unchanged, which pins the upper bound of the mapped
  // range.
  EXPECT_EQ(AsciiUpper(L"abc xyz 09_{}"), L"ABC XYZ 09_{}");
  // '@' (0x40), '[' (0x5B) and '`' (0x60) lie just outside A–Z and a–z, so they fix the exact
  // bounds of the mapping.
  EXPECT_EQ(AsciiLower(L"ABC XYZ @[`"), L"abc xyz @[`");
  // Letters outside ASCII keep their case: a dotless i, a German umlaut, a long s.
  EXPECT_EQ(AsciiUpper(L"\u0131\u00e4\u017f"), L"\u0131\u00e4\u017f");
  EXPECT_EQ(AsciiLower(L"\u00c4\u0130"), L"\u00c4\u0130");
  EXPECT_TRUE(EqualsIgnoreCase(L"Tavik Notes", L"tAVIK nOTES"));
  EXPECT_FALSE(EqualsIgnoreCase(L"\u00e4", L"\u00c4"));
  // A prefix of a longer text never compares equal.
  EXPECT_FALSE(EqualsIgnoreCase(L"abc", L"abcd"));
  EXPECT_TRUE(ContainsIgnoreCase(L"Update for Windows (kb123)", L"KB"));
  EXPECT_TRUE(EndsWithIgnoreCase(L"setup.MSI", L".msi"));
  EXPECT_TRUE(StartsWithIgnoreCase(L"RunDll32.exe x", L"rundll32.exe "));
  EXPECT_FALSE(StartsWithIgnoreCase(L"run", L"rundll32"));
  EXPECT_FALSE(EndsWithIgnoreCase(L"msi", L".msi"));
}

TEST(Text, TrimRemovesBlanksAndControlCharacters) {
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"", L""},
      {L"   ", L""},
      {L"\t\r\n name \x01", L"name"},
      {L"a b", L"a b"},
      {L"\u00a0x\u00a0", L"\u00a0x\u00a0"},  // a no-break space is above the blank
  };
  // Characters up to the blank, \x01 included, are cut from both ends, while inner blanks and the
  // no-break space U+00A0 stay.
  for (const auto& c : cases) EXPECT_EQ(Trim(c.in), c.out) << "input: " << ToUtf8(c.in);
}

TEST(Text, ReplaceAllIsLeftToRightWithoutOverlap) {
  struct Case { const wchar_t* in; const wchar_t* from; const wchar_t* to; const wchar_t* out; }
  // Matches are taken left to right, and the output is never searched again: "aaa" with "aa"→"b"
  // gives "ba", and four backslashes become two, not one.
  cases[] = {
      {L"C:\\\\dir\\\\a", L"\\\\", L"\\", L"C:\\dir\\a"},
      {L"a\\\\\\b", L"\\\\", L"\\", L"a\\\\b"},   // three backslashes become two
      {L"a\\\\\\\\b", L"\\\\", L"\\", L"a\\\\b"}, // four become two
      {L"aaa", L"aa", L"b", L"ba"},
      {L"none", L"x", L"y", L"none"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReplaceAll(c.in, c.from, c.to), c.out) << "input: " << ToUtf8(c.in);
  EXPECT_EQ(ReplaceAllIgnoreCase(L"%windir%\\x;%WinDir%", L"%WINDIR%", L"C:\\w"),
            L"C:\\w\\x;C:\\w");
}

TEST(Text, Utf8RoundTripAndMalformedInput) {
  std::wstring text = L"Gr\u00fc\u00dfe \u4e2d\u6587 ";
  // With a 2-byte wchar_t, U+1F600 is the surrogate pair D83D DE00; with a 4-byte wchar_t it is
  // one unit. Both must encode to F0 9F 98 80.
  text += (sizeof(wchar_t) == 2) ? std::wstring(L"\xD83D\xDE00") : std::wstring(1, wchar_t(0x1F600));
  std::string utf8 = ToUtf8(text);
  EXPECT_EQ(utf8, "Gr\xC3\xBC\xC3\x9F" "e \xE4\xB8\xAD\xE6\x96\x87 \xF0\x9F\x98\x80");
  EXPECT_EQ(FromUtf8(utf8), text);

  if (sizeof(wchar_t) == 2) {
    // A lone surrogate is no character: it is written as the replacement character.
    EXPECT_EQ(ToUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
  }
  // "\xE2\x82" gives two replacements, one per byte, while the overlong "\xC0\xAF" gives one, so
  // these cases fix how many replacement characters each kind of bad sequence yields.
  struct Case { std::string in; std::wstring out; } cases[] = {
      {"\xC3", L"\uFFFD"},                // cut short
      {"\xC0\xAF", L"\uFFFD"},            // overlong form: one replacement
      {"\xED\xA0\x80", L"\uFFFD"},        // encoded surrogate
      {"a\xFF" "b", L"a\uFFFDb"},
      {"\xE2\x82", L"\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(FromUtf8(c.in), c.out) << "input bytes: " << c.in.size();
}

}  // namespace
}  // namespace tavik
