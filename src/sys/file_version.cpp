#include "sys/file_version.h"

#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <vector>

namespace tavik {

namespace {

// The string value names of the kinds, in kind order.
constexpr const wchar_t* kStringNames[] = {
    L"Comments",        L"CompanyName",      L"FileDescription", L"FileVersion",
    L"InternalName",    L"LegalCopyright",   L"LegalTrademarks", L"OriginalFileName",
    L"ProductName",     L"ProductVersion",   L"WOW Version",
};

struct Translation {
  WORD language;
  WORD codePage;
};

// Four upper-case hexadecimal digits.
std::wstring Hex4(WORD value) {
  static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text(4, L'0');
  for (int i = 3; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 0x0F];
  return text;
}

}  // namespace

std::wstring FileVersionString(const std::wstring& file, int kind) {
  const std::wstring unknown = L"Unknown";
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return unknown;
  std::vector<BYTE> info(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.data())) return unknown;

  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length) ||
      length < sizeof(Translation))
    return unknown;
  const auto* first = static_cast<const Translation*>(value);
  if (kind < 0 || kind >= int(std::size(kStringNames))) return {};

  const std::wstring path = L"\\StringFileInfo\\" + Hex4(first->language) +
                           Hex4(first->codePage) + L"\\" + kStringNames[kind];
  if (!VerQueryValueW(info.data(), path.c_str(), &value, &length) || !value || length == 0)
    return {};
  // The length counts characters, usually with the terminating NUL; the text ends at its first
  // NUL and never beyond the data that was read.
  const auto* text = static_cast<const wchar_t*>(value);
  const auto* end = reinterpret_cast<const wchar_t*>(info.data() + info.size());
  if (text < reinterpret_cast<const wchar_t*>(info.data()) || text >= end) return {};
  const size_t limit = std::min<size_t>(length, size_t(end - text));
  return std::wstring(text, wcsnlen(text, limit));
}

}  // namespace tavik
