// Registry addresses as text: root names, the display form of a key or value, and the packed
// product-code form used by the installer's registry keys.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

enum class RegistryRoot { Invalid, ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// "HKEY_LOCAL_MACHINE" and the other four names, ignoring case; anything else is Invalid.
RegistryRoot RegistryRootFromName(std::wstring_view name);
// The full root name; empty for Invalid.
std::wstring_view RegistryRootName(RegistryRoot root);

// Root name, "\", key path; then " | ", the value name ("Default" when empty), " - " and the data
// when either the value name or the data is not empty.
std::wstring RegPathText(RegistryRoot root, std::wstring_view keyPath, std::wstring_view valueName,
                         std::wstring_view data);

// "{12345678-ABCD-EF01-2345-6789ABCDEF01}" -> "87654321DCBA10FE32547698BADCFE10"; empty unless the
// text has the 38 characters of a product code in braces.
std::wstring PackedProductCode(std::wstring_view productCode);

// Splits "\A\B\C" into the parent "A\B" and the name "C", without leading or trailing
// backslashes. Returns false when nothing is left to name a key.
bool SplitKeyPath(std::wstring_view keyPath, std::wstring& parent, std::wstring& name);
// The key path without leading and trailing backslashes, as the registry functions take it.
std::wstring_view RelativeKeyPath(std::wstring_view keyPath);

}  // namespace tavik
