// Registry helpers: one-shot operations on keys given by root name (or handle) and key path, in the
// process's own view or, with `view64`, in the 64-bit view. They never raise: a failure gives the
// empty string, 0 or false.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sys/handles.h"

namespace tavik {

// The handle that stands for an unknown root name (all bits set).
extern const HKEY kInvalidRootKey;

HKEY RootKeyFromName(std::wstring_view name);
std::wstring RegPathText(HKEY root, std::wstring_view keyPath, std::wstring_view valueName,
                         std::wstring_view data);

std::wstring ReadRegString(std::wstring_view rootName, std::wstring_view keyPath,
                           std::wstring_view valueName, bool view64);
int64_t ReadRegInteger(std::wstring_view rootName, std::wstring_view keyPath,
                       std::wstring_view valueName, bool view64);
bool RegValueExists(std::wstring_view rootName, std::wstring_view keyPath,
                    std::wstring_view valueName, bool view64);

bool DeleteRegKeyByName(std::wstring_view rootName, std::wstring_view keyPath, bool view64);
bool DeleteRegKey(HKEY root, std::wstring_view keyPath, bool view64);
bool DeleteRegValue(HKEY root, std::wstring_view keyPath, std::wstring_view valueName,
                    bool view64);

// Appends the key path and every key below it, breadth first, as full paths; returns the count.
size_t EnumerateSubkeys(std::wstring_view rootName, std::wstring_view keyPath,
                        std::vector<std::wstring>& list, bool view64);

// Building blocks for readers that take several values from one key.
REGSAM ViewFlag(bool view64);
UniqueKey OpenRegKey(HKEY root, std::wstring_view keyPath, bool view64,
                     REGSAM access = KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS);
// A string or expandable-string value, unexpanded, cut at its first null; false (and `out`
// untouched) when the value is missing or of another type.
bool ReadStringValue(HKEY key, const wchar_t* name, std::wstring& out);
// A 32-bit integer value, sign-extended; false (and `out` untouched) otherwise.
bool ReadIntegerValue(HKEY key, const wchar_t* name, int64_t& out);
// Appends the names of the key's direct subkeys in the order the registry gives them.
void EnumerateSubkeyNames(HKEY key, std::vector<std::wstring>& names);

}  // namespace tavik
