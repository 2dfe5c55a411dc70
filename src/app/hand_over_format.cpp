#include "app/hand_over_format.h"

#include "sys/text.h"

namespace tavik {

namespace {

constexpr std::wstring_view kPrefix = L"handover-";
constexpr std::wstring_view kSuffix = L".txt";
constexpr size_t kHexDigits = 32;

bool IsHexDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F');
}

bool IsHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The text of UTF-16 little-endian bytes. Where wchar_t holds 32 bits (the native build of the
// rules), a surrogate pair becomes one character; an unpaired surrogate stays as it is.
std::wstring Utf16Text(std::string_view bytes) {
  std::wstring text;
  text.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const uint32_t unit = uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8);
    if constexpr (sizeof(wchar_t) == 4) {
      if (IsHighSurrogate(unit) && i + 3 < bytes.size()) {
        const uint32_t next = uint8_t(bytes[i + 2]) | (uint8_t(bytes[i + 3]) << 8);
        if (IsLowSurrogate(next)) {
          text += wchar_t(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
          i += 2;
          continue;
        }
      }
    }
    text += wchar_t(unit);
  }
  return text;
}

void AddUnit(std::string& bytes, uint32_t unit) {
  bytes += char(unit & 0xFF);
  bytes += char((unit >> 8) & 0xFF);
}

}  // namespace

std::wstring HandOverFileName(const std::array<uint8_t, 16>& random) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  std::wstring name(kPrefix);
  for (uint8_t byte : random) {
    name += kHex[byte >> 4];
    name += kHex[byte & 0x0F];
  }
  return name + std::wstring(kSuffix);
}

bool IsHandOverFileName(std::wstring_view name) {
  if (name.size() != kPrefix.size() + kHexDigits + kSuffix.size()) return false;
  if (!EqualsIgnoreCase(name.substr(0, kPrefix.size()), kPrefix) ||
      !EqualsIgnoreCase(name.substr(name.size() - kSuffix.size()), kSuffix))
    return false;
  for (wchar_t c : name.substr(kPrefix.size(), kHexDigits))
    if (!IsHexDigit(c)) return false;
  return true;
}

std::string HandOverFileBytes(std::wstring_view targetPath) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * (targetPath.size() + 2));
  for (wchar_t c : std::wstring(targetPath) + L"\r\n") {
    const uint32_t code = uint32_t(c);
    if (code > 0xFFFF) {  // only where wchar_t holds 32 bits
      AddUnit(bytes, 0xD800 + ((code - 0x10000) >> 10));
      AddUnit(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      AddUnit(bytes, code);
    }
  }
  return bytes;
}

std::optional<std::wstring> HandOverFirstLine(std::string_view bytes) {
  std::wstring text;
  if (bytes.substr(0, 2) == "\xFF\xFE")
    text = Utf16Text(bytes.substr(2));
  else if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
    text = FromUtf8(bytes.substr(3));
  else
    text = FromUtf8(bytes);
  const size_t end = text.find_first_of(L"\r\n");
  if (end != std::wstring::npos) text.resize(end);
  if (text.empty() || text.find(L'\0') != std::wstring::npos) return std::nullopt;
  return text;
}

}  // namespace tavik
