// The registry backup file's text: every value type written as regedit writes it (strings that
// would not read back exactly go as hex(1)), hex lines wrapped at regedit's columns, and the
// reader giving back the same types and bytes.
#include "undo/reg_file_reader.h"
#include "undo/reg_file_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavik {
namespace {

// Each int is cut to its low byte by the uint8_t cast, so the tests can write byte data as short
// literal lists.
std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(uint8_t(b));
  return out;
}

// UTF-16 LE bytes of the text and its terminating null.
std::vector<uint8_t> Sz(const std::u16string& text, bool terminated = true) {
  std::vector<uint8_t> out;
  for (char16_t c : text) {
    // Low byte first, then high byte (UTF-16 LE): u"ab" gives 61,00,62,00, and 61,00,62,00,00,00
    // once the null is added.
    out.push_back(uint8_t(c & 0xFF));
    out.push_back(uint8_t(c >> 8));
  }
  if (terminated) out.insert(out.end(), {0, 0});
  return out;
}

// Units below 0x80 are kept and others become '?', so the expected lines can be plain ASCII
// literals; any non-ASCII text would be compared only as '?'.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
  return out;
}

// `what` labels a failed check, `value` is the writer's input, and `line` is the exact text
// RegValueText must give for it.
struct ValueCase {
  const char* what;
  TRegValueData value;
  const char* line;
};

// Type numbers print in lowercase hex after "hex(" (11 as hex(b), 0x100 as hex(100)). dword: takes
// exactly four little-endian bytes (78,56,34,12 gives 12345678), so three bytes fall back to
// hex(4). The same list feeds the read-back test below.
std::vector<ValueCase> ValueCases() {
  return {
      {"plain string", {L"Name", 1, Sz(u"abc")}, "\"Name\"=\"abc\""},
      {"escapes in name and data", {L"a\"b\\c", 1, Sz(u"C:\\x \"y\"")},
       "\"a\\\"b\\\\c\"=\"C:\\\\x \\\"y\\\"\""},
      {"default value", {L"", 1, Sz(u"v")}, "@=\"v\""},
      {"empty string", {L"E", 1, Sz(u"")}, "\"E\"=\"\""},
      {"dword", {L"D", 4, Bytes({0x78, 0x56, 0x34, 0x12})}, "\"D\"=dword:12345678"},
      {"dword of three bytes", {L"D3", 4, Bytes({1, 2, 3})}, "\"D3\"=hex(4):01,02,03"},
      {"string with a null inside", {L"N", 1, Sz(std::u16string(u"a\0b", 3))},
       "\"N\"=hex(1):61,00,00,00,62,00,00,00"},
      {"string of odd length", {L"O", 1, Bytes({0x61, 0, 0x62})}, "\"O\"=hex(1):61,00,62"},
      {"string of no bytes", {L"Z", 1, {}}, "\"Z\"=hex(1):"},
      {"string without its null", {L"T", 1, Sz(u"ab", false)}, "\"T\"=hex(1):61,00,62,00"},
      {"string with a line break", {L"L", 1, Sz(u"a\nb")},
       "\"L\"=hex(1):61,00,0a,00,62,00,00,00"},
      {"expandable string", {L"X", 2, Sz(u"%T%")}, "\"X\"=hex(2):25,00,54,00,25,00,00,00"},
      {"multi-string", {L"M", 7, Bytes({0x61, 0, 0, 0, 0, 0})}, "\"M\"=hex(7):61,00,00,00,00,00"},
      {"qword", {L"Q", 11, Bytes({1, 0, 0, 0, 0, 0, 0, 0x80})},
       "\"Q\"=hex(b):01,00,00,00,00,00,00,80"},
      {"none", {L"0", 0, Bytes({0xff})}, "\"0\"=hex(0):ff"},
      {"none without bytes", {L"00", 0, {}}, "\"00\"=hex(0):"},
      {"binary", {L"B", 3, Bytes({0xde, 0xad})}, "\"B\"=hex:de,ad"},
      {"big-endian dword", {L"BE", 5, Bytes({0x12, 0x34, 0x56, 0x78})},
       "\"BE\"=hex(5):12,34,56,78"},
      {"resource list", {L"R", 10, Bytes({1})}, "\"R\"=hex(a):01"},
      {"type 0x100", {L"H", 0x100, Bytes({2})}, "\"H\"=hex(100):02"},
      {"type 0xffffffff", {L"F", 0xffffffffu, Bytes({3})}, "\"F\"=hex(ffffffff):03"},
  };
}

// Each case is short enough to stay on one line, so the whole text is compared to `line`.
TEST(RegFile, EachValueAsRegeditWritesIt) {
  for (const ValueCase& c : ValueCases())
    EXPECT_EQ(Narrow(RegValueText(c.value)), c.line) << c.what;
}

TEST(RegFile, HexLinesWrapAtRegeditsColumns) {
  // Bytes 0..99, so each byte's position can be read from its hex digits on the wrapped lines.
  std::vector<uint8_t> data(100);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i);
  const std::string text = Narrow(RegValueText({L"Bin", 3, data}));
  std::vector<std::string> lines;
  // The last piece has no CRLF: `end` is npos, and substr then takes the rest of the text.
  for (size_t start = 0;;) {
    const size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  // 23 bytes after the name, then 25 a line, as regedit does; the last line holds the rest.
  ASSERT_EQ(lines.size(), 5u) << text;
  // `"Bin"=hex:` is 10 characters, 23 bytes of "xx," add 69, and the trailing backslash makes 80;
  // the line ends with byte 0x16, the 23rd.
  EXPECT_EQ(lines[0].size(), 80u) << lines[0];
  EXPECT_EQ(lines[0].substr(0, 13), "\"Bin\"=hex:00,");
  EXPECT_EQ(lines[0].substr(lines[0].size() - 4), "16,\\");
  EXPECT_EQ(lines[1].size(), 78u) << lines[1];
  EXPECT_EQ(lines[1].substr(0, 5), "  17,");
  EXPECT_EQ(lines[2].size(), 78u);
  EXPECT_EQ(lines[3].size(), 78u);
  // Bytes 98 and 99 (0x62, 0x63) are left, with no comma or backslash after the last one.
  EXPECT_EQ(lines[4], "  62,63");
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

// The header starts with the byte-order mark U+FEFF, which Utf16LeBytes writes as FF FE; substr(1)
// drops it before the text is compared.
TEST(RegFile, FileStartsWithMarkAndVersionAndEndsSectionsWithCrLf) {
  const std::u16string text =
      RegFileHeader() + RegSectionText({L"HKEY_CURRENT_USER\\Software\\A", {{L"", 1, Sz(u"x")}}});
  const std::string bytes = Utf16LeBytes(text);
  ASSERT_GE(bytes.size(), 4u);
  EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
  EXPECT_EQ(uint8_t(bytes[1]), 0xFE);
  EXPECT_EQ(Narrow(text.substr(1)),
            "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
            "@=\"x\"\r\n");
}

TEST(RegFile, EveryValueReadsBackByteForByte) {
  TRegSection first{L"HKEY_CURRENT_USER\\Software\\Round \u00e9\u4e2d", {}};
  for (const ValueCase& c : ValueCases()) first.values.push_back(c.value);
  // i * 7 wraps modulo 256 through the cast. A thousand bytes run over many continuation lines,
  // both as hex and as hex(2).
  std::vector<uint8_t> big(1000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 7);
  first.values.push_back({L"Big", 3, big});
  first.values.push_back({L"Big expand", 2, big});
  // A string that ends in a backslash, which the escaping must keep apart from a line
  // continuation.
  first.values.push_back({L"Ends in \\", 1, Sz(u"C:\\")});
  first.values.push_back({L"Unicode \u00e9", 1, Sz(u"\u4e2d\u6587")});
  // An empty section whose path holds brackets of its own must still come back as one section with
  // no values.
  const TRegSection second{L"HKEY_CURRENT_USER\\Software\\Round \u00e9\u4e2d\\Sub [1]", {}};
  const std::string bytes =
      Utf16LeBytes(RegFileHeader() + RegSectionText(first) + RegSectionText(second));

  std::vector<TRegSection> read;
  std::wstring error;
  // The wide error text is narrowed one unit per char just for the failure message.
  ASSERT_TRUE(ReadRegFile(bytes, read, error)) << std::string(error.begin(), error.end());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0].path == first.path);
  EXPECT_TRUE(read[1].path == second.path);
  EXPECT_TRUE(read[1].values.empty());
  ASSERT_EQ(read[0].values.size(), first.values.size());
  for (size_t i = 0; i < first.values.size(); ++i) {
    const TRegValueData& want = first.values[i];
    const TRegValueData& got = read[0].values[i];
    EXPECT_TRUE(got.name == want.name) << i;
    EXPECT_EQ(got.type, want.type) << i;
    EXPECT_EQ(got.data, want.data) << i;
  }
}

TEST(RegFile, ReaderRefusesWhatIsNotSuchAFile) {
  const std::u16string header = RegFileHeader();
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no byte-order mark", Utf16LeBytes(header.substr(1))},
      {"odd byte count", Utf16LeBytes(header) + "x"},
      {"another version line", Utf16LeBytes(u"\xFEFFREGEDIT4\r\n")},
      {"a deletion section", Utf16LeBytes(header + u"[-HKEY_CURRENT_USER\\A]\r\n")},
      {"a value before any section", Utf16LeBytes(header + u"\"a\"=\"b\"\r\n")},
      {"a bad hex digit", Utf16LeBytes(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex:0g\r\n")},
      {"a short dword", Utf16LeBytes(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:123\r\n")},
      {"an open string", Utf16LeBytes(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=\"b\r\n")},
      {"a continued last line", Utf16LeBytes(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=hex:01,\\\r\n")},
      {"a value deletion", Utf16LeBytes(header + u"[HKEY_CURRENT_USER\\A]\r\n\"a\"=-\r\n")},
  };
  for (const auto& c : cases) {
    // The output starts with a sentinel section, so a refused file must leave it exactly as it
    // was, and must also set a non-empty error.
    std::vector<TRegSection> read = {{L"sentinel", {}}};
    std::wstring error;
    EXPECT_FALSE(ReadRegFile(c.bytes, read, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    ASSERT_EQ(read.size(), 1u) << c.what << ": the sections are left alone";
    EXPECT_TRUE(read[0].path == L"sentinel");
  }
}

}  // namespace
}  // namespace tavik
