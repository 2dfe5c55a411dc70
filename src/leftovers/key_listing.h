// Listings of one opened registry key, as the registry areas of the leftover scan walk them:
// subkey names, values with their text, and single look-ups.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "sys/handles.h"

namespace tavik {

// The names of the key's subkeys, in the order the registry gives them.
std::vector<std::wstring> SubkeyNames(HKEY key);

// One value of a key: its name, its type and its value text (ValueTextFromData).
struct ValueEntry {
  std::wstring Name;
  DWORD Type = REG_NONE;
  std::wstring Text;
};
// The key's values in the order the registry gives them, read in one pass.
std::vector<ValueEntry> ValueEntries(HKEY key);

// The text of the value of that name (letter case ignored) among `values`; empty when there is
// none.
std::wstring ValueTextNamed(const std::vector<ValueEntry>& values, std::wstring_view name);

// Whether the key holds a value of that name (the empty name: the default value).
bool HasValue(HKEY key, const std::wstring& name);

// A subkey of an opened key, or an empty owner when it does not open.
UniqueKey OpenSubkey(HKEY parent, const std::wstring& name, REGSAM access);

}  // namespace tavik
