/*
 * Builds the UTF-16 text of a registry file: RegFileHeader comes first, RegSectionText adds a key
 * line and one RegValueText line per value, and Utf16LeBytes turns the finished units into the
 * file's bytes.
 */
#include "undo/reg_file_writer.h"

namespace tavik {

namespace {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
// Where regedit breaks a hex line (the column count before the "\").
constexpr size_t kHexColumns = 77;

void Append(std::u16string& out, const char* ascii) {
  while (*ascii) out.push_back(char16_t(static_cast<unsigned char>(*ascii++)));
}

// Quoted, with \ and " escaped.
std::u16string Quoted(std::u16string_view text) {
  std::u16string out = u"\"";
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') out.push_back(u'\\');
    out.push_back(c);
  }
  out.push_back(u'"');
  return out;
}

// The string a REG_SZ holds when it can be written in quotes and read back as the same bytes.
bool PlainString(const std::vector<uint8_t>& data, std::u16string& text) {
  // Bytes 61 00 00 00 give "a" and 00 00 alone an empty string; an odd count, a missing final
  // null, or a null or control unit earlier falls back to hex(1).
  if (data.size() < 2 || data.size() % 2 != 0) return false;
  const size_t units = data.size() / 2;
  std::u16string out;
  for (size_t i = 0; i < units; ++i) {
    const char16_t c = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
    if (i + 1 == units) {
      if (c != 0) return false;
      break;
    }
    if (c < 0x20 || c == 0x7f) return false;
    out.push_back(c);
  }
  text = std::move(out);
  return true;
}

void AppendHexByte(std::u16string& out, uint8_t byte) {
  static const char digits[] = "0123456789abcdef";
  out.push_back(char16_t(digits[byte >> 4]));
  out.push_back(char16_t(digits[byte & 15]));
}

}  // namespace

std::u16string ToUtf16(std::wstring_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    const uint32_t code = uint32_t(c);
    if (code > 0xFFFF && code <= 0x10FFFF) {
      // A code point above U+FFFF becomes a surrogate pair: 0x1F600 gives D83D DE00.
      out.push_back(char16_t(0xD800 + ((code - 0x10000) >> 10)));
      out.push_back(char16_t(0xDC00 + ((code - 0x10000) & 0x3FF)));
    } else {
      out.push_back(char16_t(code & 0xFFFF));
    }
  }
  return out;
}

std::u16string RegFileHeader() {
  std::u16string out(1, u'\xFEFF');
  Append(out, "Windows Registry Editor Version 5.00\r\n");
  return out;
}

std::u16string RegValueText(const TRegValueData& value) {
  std::u16string out = value.name.empty() ? u"@" : Quoted(ToUtf16(value.name));
  out.push_back(u'=');
  std::u16string text;
  if (value.type == kRegSz && PlainString(value.data, text)) {
    out += Quoted(text);
    return out;
  }
  if (value.type == kRegDword && value.data.size() == 4) {
    Append(out, "dword:");
    // The stored bytes are little-endian, so printing index 3 down gives the number's digits: 02
    // 01 00 00 prints 00000102.
    for (int i = 3; i >= 0; --i) AppendHexByte(out, value.data[size_t(i)]);
    return out;
  }
  if (value.type == kRegBinary) {
    Append(out, "hex:");
  } else {
    Append(out, "hex(");
    static const char digits[] = "0123456789abcdef";
    std::u16string number;
    uint32_t type = value.type;
    do {
      // The type in lower-case hex without leading zeros: 0x100 gives "100", 0 gives "0".
      number.insert(number.begin(), char16_t(digits[type & 15]));
      type >>= 4;
    } while (type != 0);
    out += number;
    Append(out, "):");
  }
  // `column` counts from the start of the first line, name included, and grows by three per byte
  // with its comma; with "@=hex:" (6) the break comes after the 24th byte's comma, at 78.
  size_t column = out.size();
  for (size_t i = 0; i < value.data.size(); ++i) {
    AppendHexByte(out, value.data[i]);
    // The last byte gets no comma and never a break.
    if (i + 1 == value.data.size()) break;
    out.push_back(u',');
    column += 3;
    if (column >= kHexColumns) {
      Append(out, "\\\r\n  ");
      column = 2;
    }
  }
  return out;
}

std::u16string RegSectionText(const TRegSection& section) {
  std::u16string out;
  // Each section starts with CR LF, leaving an empty line after the header or the previous value.
  Append(out, "\r\n[");
  out += ToUtf16(section.path);
  Append(out, "]\r\n");
  for (const TRegValueData& value : section.values) {
    out += RegValueText(value);
    Append(out, "\r\n");
  }
  return out;
}

std::string Utf16LeBytes(std::u16string_view units) {
  std::string bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t c : units) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  return bytes;
}

}  // namespace tavik
