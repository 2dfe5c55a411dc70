/*
 * Parses a UTF-16 LE registry file into sections: ReadRegFile turns the bytes into code units,
 * splits lines, joins continued ones and checks the version line, then reads each key line into a
 * new TRegSection and each value line through ReadQuoted and ReadData into the last one. ReadData
 * picks the string, dword, hex or hex(n) form, with ReadHexBytes for byte lists. The first bad
 * line ends the parse, and `sections` is only replaced when the whole file was read.
 */
#include "undo/reg_file_reader.h"

#include <cstdint>

namespace tavik {

namespace {

// Where wchar_t is 32 bits a high and low surrogate become one character: D83D DE00 gives 0x10000
// + (0x3D << 10) + 0x200 = 0x1F600; a lone surrogate, and every unit where wchar_t is 16 bits, is
// copied as it is.
std::wstring FromUtf16(std::u16string_view units) {
  std::wstring out;
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t c = units[i];
    if (sizeof(wchar_t) == 4 && c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() &&
        units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      out.push_back(wchar_t(0x10000 + ((uint32_t(c) - 0xD800) << 10) + (units[i + 1] - 0xDC00)));
      ++i;
    } else {
      out.push_back(wchar_t(c));
    }
  }
  return out;
}

// `ascii` must be lower case: only A-Z of the text are folded, so "DWORD:" matches "dword:".
bool StartsWith(std::u16string_view text, const char* ascii) {
  size_t i = 0;
  for (; ascii[i] != 0; ++i) {
    if (i >= text.size()) return false;
    char16_t c = text[i];
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    if (c != char16_t(ascii[i])) return false;
  }
  return true;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// A quoted text starting at text[0]; the rest after the closing quote in `rest`.
bool ReadQuoted(std::u16string_view text, std::u16string& out, std::u16string_view& rest) {
  if (text.empty() || text[0] != u'"') return false;
  out.clear();
  for (size_t i = 1; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A backslash takes the next unit as it is; without a closing quote the text is not read.
    if (c == u'\\' && i + 1 < text.size()) {
      out.push_back(text[++i]);
    } else if (c == u'"') {
      rest = text.substr(i + 1);
      return true;
    } else {
      out.push_back(c);
    }
  }
  return false;
}

// Blank or empty text is zero bytes; otherwise every byte is exactly two hex digits with commas
// between and blanks around them allowed, so "a" or a trailing comma fails.
bool ReadHexBytes(std::u16string_view text, std::vector<uint8_t>& data) {
  data.clear();
  text = TrimBlanks(text);
  if (text.empty()) return true;
  size_t i = 0;
  for (;;) {
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    const int high = i < text.size() ? HexDigit(text[i]) : -1;
    const int low = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
    if (high < 0 || low < 0) return false;
    data.push_back(uint8_t(high * 16 + low));
    i += 2;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    if (i == text.size()) return true;
    if (text[i] != u',') return false;
    ++i;
  }
}

bool ReadData(std::u16string_view text, TRegValueData& value) {
  text = TrimBlanks(text);
  if (!text.empty() && text[0] == u'"') {
    std::u16string string;
    std::u16string_view rest;
    if (!ReadQuoted(text, string, rest) || !TrimBlanks(rest).empty()) return false;
    // Each unit as two little-endian bytes plus a two-byte null: "ab" becomes 61 00 62 00 00 00.
    value.type = 1;
    value.data.clear();
    for (char16_t c : string) {
      value.data.push_back(uint8_t(c & 0xFF));
      value.data.push_back(uint8_t(c >> 8));
    }
    value.data.push_back(0);
    value.data.push_back(0);
    return true;
  }
  if (StartsWith(text, "dword:")) {
    std::u16string_view digits = text.substr(6);
    // Exactly eight digits, stored low byte first: dword:00000102 gives 02 01 00 00.
    if (digits.size() != 8) return false;
    uint32_t number = 0;
    for (char16_t c : digits) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      number = number * 16 + uint32_t(digit);
    }
    value.type = 4;
    value.data = {uint8_t(number), uint8_t(number >> 8), uint8_t(number >> 16),
                  uint8_t(number >> 24)};
    return true;
  }
  if (StartsWith(text, "hex:")) {
    value.type = 3;
    return ReadHexBytes(text.substr(4), value.data);
  }
  if (StartsWith(text, "hex(")) {
    const size_t close = text.find(u')');
    // The type is one to eight hex digits between the parentheses, followed at once by ":": in
    // "hex(7):" close is 5, the type 7, and the bytes start at index 7.
    if (close == std::u16string_view::npos || close == 4 || close > 12 ||
        close + 1 >= text.size() || text[close + 1] != u':')
      return false;
    uint32_t type = 0;
    for (size_t i = 4; i < close; ++i) {
      const int digit = HexDigit(text[i]);
      if (digit < 0) return false;
      type = type * 16 + uint32_t(digit);
    }
    value.type = type;
    return ReadHexBytes(text.substr(close + 2), value.data);
  }
  return false;
}

}  // namespace

bool ReadRegFile(std::string_view bytes, std::vector<TRegSection>& sections, std::wstring& error) {
  // An odd byte count is refused rather than dropping the last byte.
  if (bytes.size() < 2 || bytes.size() % 2 != 0 || uint8_t(bytes[0]) != 0xFF ||
      uint8_t(bytes[1]) != 0xFE) {
    error = L"not a UTF-16 file with a byte-order mark";
    return false;
  }
  std::u16string text;
  text.reserve(bytes.size() / 2 - 1);
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));

  std::vector<TRegSection> read;
  bool header = false;
  size_t lineNumber = 0;
  size_t start = 0;
  std::u16string logical;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineNumber;
    // CR LF and LF line ends both work: the CR is cut before trimming.
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    // A line ending in "\" goes on in the next one, whose leading blanks are dropped. Only hex
    // data is continued: a string line ends in its quote, a key line in "]".
    const std::u16string_view piece = TrimBlanks(line);
    // A comment ending in "\" is not continued; the line number in an error for a continued value
    // is that of its last physical line.
    if (!piece.empty() && piece.back() == u'\\' && piece[0] != u';') {
      logical += std::u16string(piece.substr(0, piece.size() - 1));
      continue;
    }
    logical += std::u16string(piece);
    const std::u16string_view whole = TrimBlanks(logical);
    const std::u16string current(whole);
    logical.clear();
    if (current.empty() || current[0] == u';') continue;
    if (!header) {
      // The first line that is neither blank nor a comment must be exactly the version line.
      if (current != u"Windows Registry Editor Version 5.00") {
        error = L"line " + std::to_wstring(lineNumber) + L": not a registry file";
        return false;
      }
      header = true;
      continue;
    }
    if (current[0] == u'[') {
      // Too short for a name, no closing bracket, or a deletion: refused.
      if (current.size() < 3 || current.back() != u']' || current[1] == u'-') {
        error = L"line " + std::to_wstring(lineNumber) + L": not a key line";
        return false;
      }
      read.push_back({FromUtf16(std::u16string_view(current).substr(1, current.size() - 2)), {}});
      continue;
    }
    TRegValueData value;
    std::u16string_view rest;
    if (current[0] == u'@') {
      rest = std::u16string_view(current).substr(1);
    } else {
      std::u16string name;
      if (!ReadQuoted(current, name, rest) || name.empty()) {
        error = L"line " + std::to_wstring(lineNumber) + L": not a value line";
        return false;
      }
      value.name = FromUtf16(name);
    }
    rest = TrimBlanks(rest);
    // A value before any key line, or one whose data ReadData refuses, fails the whole file;
    // repeated names are all kept, in order.
    if (read.empty() || rest.empty() || rest[0] != u'=' || !ReadData(rest.substr(1), value)) {
      error = L"line " + std::to_wstring(lineNumber) + L": not a value line";
      return false;
    }
    read.back().values.push_back(std::move(value));
  }
  // A last line ending in "\" leaves `logical` filled: the file ends inside a value.
  if (!header || !logical.empty()) {
    error = header ? L"the file ends inside a value" : L"not a registry file";
    return false;
  }
  sections = std::move(read);
  return true;
}

}  // namespace tavik
