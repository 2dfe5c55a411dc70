// Whether two open registry handles stand for the same key, as the registry names it: the two
// views of a 64-bit system share some keys (HKEY_CURRENT_USER\Software, for one), and a reader of
// both views need not read a shared key twice.
#pragma once

#include <windows.h>

#include <string>

namespace tavik {

// The key's full name in the registry's own terms ("\REGISTRY\USER\...\Software\..."), as
// NtQueryKey gives it (KeyNameInformation); empty when the system cannot tell.
std::wstring RegistryKeyName(HKEY key);

// True only when both names could be read and are the same, letter case ignored.
bool IsSameRegistryKey(HKEY a, HKEY b);

}  // namespace tavik
