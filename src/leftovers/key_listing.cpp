/*
 * Lists the subkeys and values of one already opened registry key into vectors and answers single
 * look-ups on it. ValueEntries measures the key once, then enumerates by index until the registry
 * reports an end or an error.
 */
#include "leftovers/key_listing.h"

#include <algorithm>

#include "leftovers/regedit_scan.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

std::vector<std::wstring> SubkeyNames(HKEY key) {
  std::vector<std::wstring> names;
  EnumerateSubkeyNames(key, names);
  return names;
}

std::vector<ValueEntry> ValueEntries(HKEY key) {
  std::vector<ValueEntry> values;
  DWORD count = 0, maxName = 0, maxData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &maxName,
                       &maxData, nullptr, nullptr) != ERROR_SUCCESS)
    return values;
  // RegQueryInfoKeyW counts the longest name without its terminating null, so the buffers get
  // spare room.
  std::vector<wchar_t> name(maxName + 2);
  std::vector<BYTE> data(maxData + 2);
  values.reserve(count);
  for (DWORD i = 0;; ++i) {
    DWORD length = DWORD(name.size());
    DWORD type = 0, size = DWORD(data.size());
    LONG status = RegEnumValueW(key, i, name.data(), &length, nullptr, &type, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      // A value was added or grew since the key was measured: larger buffers, same index.
      name.resize(std::max<size_t>(name.size() * 2, 256));
      data.resize(std::max<size_t>(data.size() * 2, size_t(size) + 2));
      --i;
      continue;
    }
    // ERROR_NO_MORE_ITEMS after the last value, or any other error, ends the listing with the
    // values read so far.
    if (status != ERROR_SUCCESS) break;
    values.push_back(
        {std::wstring(name.data(), length), type, ValueTextFromData(type, data.data(), size)});
  }
  return values;
}

std::wstring ValueTextNamed(const std::vector<ValueEntry>& values, std::wstring_view name) {
  for (const ValueEntry& value : values)
    if (EqualsIgnoreCase(value.Name, name)) return value.Text;
  return {};
}

bool HasValue(HKEY key, const std::wstring& name) {
  // With no type or data buffers, only the value's existence is tested and nothing is read.
  return RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

UniqueKey OpenSubkey(HKEY parent, const std::wstring& name, REGSAM access) {
  UniqueKey key;
  if (RegOpenKeyExW(parent, name.c_str(), 0, access, key.put()) != ERROR_SUCCESS) key.reset();
  return key;
}

}  // namespace tavik
