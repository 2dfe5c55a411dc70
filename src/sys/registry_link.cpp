#include "sys/registry_link.h"

#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

namespace {

// REG_OPTION_OPEN_LINK and REG_LINK as the system defines them.
constexpr DWORD kOpenLink = 0x00000008;
constexpr DWORD kLinkType = 6;

}  // namespace

bool KeyPassesThroughLink(HKEY root, const std::wstring& path, bool view64) {
  const bool users = root == HKEY_USERS;
  if (root != HKEY_CURRENT_USER && !users) return false;
  // The user's classes: "Software\Classes" of the hive (below the hive's own key in HKEY_USERS).
  std::wstring classes = L"Software\\Classes";
  if (users) {
    const size_t hive = path.find(L'\\');
    classes = (hive == std::wstring::npos ? path : path.substr(0, hive)) + L"\\" + classes;
  }
  size_t end = 0;
  while (end != std::wstring::npos) {
    end = path.find(L'\\', end + 1);
    const std::wstring prefix = path.substr(0, end);
    if (prefix.empty() || EqualsIgnoreCase(prefix, classes)) continue;
    UniqueKey key;
    if (RegOpenKeyExW(root, prefix.c_str(), kOpenLink, KEY_QUERY_VALUE | ViewFlag(view64),
                      key.put()) != ERROR_SUCCESS)
      return false;
    DWORD type = 0;
    if (RegQueryValueExW(key.get(), L"SymbolicLinkValue", nullptr, &type, nullptr, nullptr) ==
            ERROR_SUCCESS &&
        type == kLinkType)
      return true;
  }
  return false;
}

}  // namespace tavik
