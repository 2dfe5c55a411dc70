/*
 * Checks the log text helpers. SplitLogLines breaks text at CRLF, LF or a lone CR.
 * DecodeMarkedLogText decodes bytes only when they start with a UTF-16 or UTF-8 byte order mark.
 * EncodeLogLines writes UTF-16 little-endian with its mark and a CRLF after each line, and the
 * last test sends encoded lines back through decode and split unchanged.
 */
#include "logs/log_file_text.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

using Lines = std::vector<std::wstring>;

TEST(LogFileText, SplitsAtEveryKindOfLineEnd) {
  // An ending at the very end adds no empty line, so "a\r\n" gives one line; in "a\r\r\nb" the
  // lone CR ends "a" and the CRLF ends an empty line.
  struct Case {
    const wchar_t* text; Lines lines;
  } cases[] = {
      {L"", {}},
      {L"a", {L"a"}},
      {L"a\r\n", {L"a"}},
      {L"a\r\nb\r\n", {L"a", L"b"}},
      {L"a\r\n\r\n", {L"a", L""}},
      {L"\r\n", {L""}},
      {L"a\nb\rc", {L"a", L"b", L"c"}},
      {L"a\n\rb", {L"a", L"", L"b"}},
      {L"a\r\r\nb", {L"a", L"", L"b"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitLogLines(c.text), c.lines) << ToUtf8(c.text);
}

TEST(LogFileText, DecodesOnlyMarkedText) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes; std::optional<std::wstring> text;
  } cases[] = {
      {"\xFF\xFE" "A\0\xA3\x03\r\0\n\0"s, L"A\x03A3\r\n"},
      {"\xFE\xFF" "\0A\x03\xA3"s, L"A\x03A3"},
      {"\xEF\xBB\xBF" "A\xCE\xA3"s, L"A\x03A3"},
      {"\xFF\xFE"s, L""},
      {"\xFF\xFE" "A\0B"s, L"A\xFFFD"},
      {"plain \xE9"s, std::nullopt},
      {""s, std::nullopt},
      {"\xFF"s, std::nullopt},
  };
  for (const auto& c : cases) {
    auto text = DecodeMarkedLogText(c.bytes);
    EXPECT_EQ(text, c.text) << c.bytes.size() << " bytes: " << (text ? ToUtf8(*text) : "none");
  }
}

TEST(LogFileText, EncodesUtf16WithMarkAndCrLfAfterEveryLine) {
  using namespace std::string_literals;
  EXPECT_EQ(EncodeLogLines({}), "\xFF\xFE"s);
  EXPECT_EQ(EncodeLogLines({L"A\x03A3", L""}), "\xFF\xFE" "A\0\xA3\x03\r\0\n\0\r\0\n\0"s);
  // Every line comes back as it went in, also one beyond the basic plane.
  Lines lines = {L"[\x65E5\x672C]", L"", L"Deleted File C:\\\x0394.txt",
                 FromUtf8("\xF0\x9F\x98\x80")};
  EXPECT_EQ(SplitLogLines(*DecodeMarkedLogText(EncodeLogLines(lines))), lines);
  // A character beyond the basic plane is written as its surrogate pair D83D DE00, low byte first.
  EXPECT_EQ(EncodeLogLines({FromUtf8("\xF0\x9F\x98\x80")}), "\xFF\xFE" "\x3D\xD8\x00\xDE\r\0\n\0"s);
}

}  // namespace
}  // namespace tavik
