#include "sys/address_scheme.h"

#include "sys/text.h"

namespace tavik {

bool IsOpenableAddress(std::wstring_view address) {
  for (wchar_t c : address)
    if (c <= L' ' || c == L'"' || c == 0x7F) return false;
  for (const std::wstring_view scheme : {std::wstring_view(L"http://"), std::wstring_view(L"https://")})
    if (StartsWithIgnoreCase(address, scheme))
      return address.size() > scheme.size() && address[scheme.size()] != L'/';
  constexpr std::wstring_view mail = L"mailto:";
  return StartsWithIgnoreCase(address, mail) && address.size() > mail.size();
}

}  // namespace tavik
