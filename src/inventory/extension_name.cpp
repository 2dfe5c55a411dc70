#include "inventory/extension_name.h"

#include "i18n/ext_ini_file.h"
#include "sys/text.h"

namespace tavik {

namespace {

// Blanks, digits and ASCII letters: the characters a name keeps.
bool IsNameCharacter(wchar_t c) {
  return c == L' ' || (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') ||
         (c >= L'a' && c <= L'z');
}

}  // namespace

std::wstring InstallRdfText(std::string_view bytes) {
  const ByteOrderMark mark = DetectByteOrderMark(bytes);
  const std::string_view body = bytes.substr(mark.length);
  if (mark.encoding == TextEncoding::Ansi) return FromUtf8(body);
  return DecodeUnicodeText(body, mark.encoding);
}

std::wstring ExtensionNameFromText(std::wstring_view text) {
  // ASCII folding keeps every character in its place, so positions found in the folded copy are
  // positions in the text.
  const std::wstring folded = AsciiUpper(text);
  constexpr std::wstring_view kName = L"EM:NAME";
  const size_t name = folded.find(kName);
  if (name == std::wstring::npos) return {};
  const size_t start = name + kName.size();
  const std::wstring_view rest = text.substr(start);

  std::wstring result;
  const size_t next = folded.find(L"EM:", start);
  if (next != std::wstring::npos) {
    for (wchar_t c : rest.substr(0, next - start))
      if (IsNameCharacter(c)) result += c;
    return result;
  }
  for (wchar_t c : rest) {
    if (IsNameCharacter(c))
      result += c;
    else if (result.size() >= 2)
      break;
  }
  return result;
}

}  // namespace tavik
