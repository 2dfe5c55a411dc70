/*
 * Converts between log lines and file bytes. EncodeLogLines writes the UTF-16 LE mark and then
 * each line with CR LF as little-endian units. DecodeMarkedLogText hands marked files to the
 * shared decoder and turns down unmarked ones. SplitLogLines undoes the line ends.
 */
#include "logs/log_file_text.h"

#include "i18n/ext_ini_file.h"

namespace tavik {

namespace {

void AppendUnit(std::string& bytes, unsigned unit) {
  // Low byte first: little-endian order, matching the FF FE mark.
  bytes += char(unit & 0xFF);
  bytes += char(unit >> 8 & 0xFF);
}

void AppendUtf16(std::string& bytes, std::wstring_view text) {
  for (wchar_t c : text) {
    unsigned long code = static_cast<unsigned long>(c);
    // Only reached where wchar_t is wider than 16 bits; U+1F600 gives 0xF600, then units D83D and
    // DE00.
    if (code > 0xFFFF && code <= 0x10FFFF) {
      code -= 0x10000;
      AppendUnit(bytes, unsigned(0xD800 + (code >> 10)));
      AppendUnit(bytes, unsigned(0xDC00 + (code & 0x3FF)));
    } else {
      AppendUnit(bytes, code > 0xFFFF ? 0xFFFDu : unsigned(code));
    }
  }
}

}  // namespace

std::vector<std::wstring> SplitLogLines(std::wstring_view text) {
  std::vector<std::wstring> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != L'\r' && text[i] != L'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // CR LF counts as one line end: "a\r\nb" gives "a" and "b", not an empty line between.
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::optional<std::wstring> DecodeMarkedLogText(std::string_view bytes) {
  ByteOrderMark mark = DetectByteOrderMark(bytes);
  // An Ansi result means no mark was found.
  if (mark.encoding == TextEncoding::Ansi) return std::nullopt;
  return DecodeUnicodeText(bytes.substr(mark.length), mark.encoding);
}

std::string EncodeLogLines(const std::vector<std::wstring>& lines) {
  std::string bytes = "\xFF\xFE";
  for (const std::wstring& line : lines) {
    AppendUtf16(bytes, line);
    AppendUtf16(bytes, L"\r\n");
  }
  return bytes;
}

}  // namespace tavik
