// The state of leftovers as a test reads it on its own, to compare before a deletion and after
// a restore: a registry key's whole tree (every key, value name, type and byte) in both views, a
// value item's key's own values in both views, a file's attributes, times, size and contents,
// and a folder's attributes and times with everything in it.
#pragma once

#include <windows.h>

#include <map>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "sys/text.h"
#include "test_support/registry_fixture.h"
#include "undo/undo_test_support.h"

namespace tavik::test {

// A leftover as the program names it.
struct TWatchedItem {
  std::wstring text;       // the tree's or tavik-cli's text of it
  HKEY root = nullptr;     // a registry item; nullptr for a file or folder
  std::wstring key;        // its key path
  std::wstring value;      // a value item's name
  bool isValue = false;
  bool view64 = false;     // the view it was found in (known from tavik-cli's output)
  std::wstring path;       // a file or folder
};

inline HKEY RootByName(const std::wstring& name) {
  if (name == L"HKEY_LOCAL_MACHINE") return HKEY_LOCAL_MACHINE;
  if (name == L"HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (name == L"HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (name == L"HKEY_USERS") return HKEY_USERS;
  return nullptr;
}

// An item from its text in the Powerful Scan tree: "ROOT\key", "ROOT\key | name - data", or a
// path. The value's name is not read back (the text cannot tell a value named "Default" from
// the default value): a value item is watched through its key's values.
inline TWatchedItem WatchedFromText(const std::wstring& text) {
  TWatchedItem item;
  item.text = text;
  const size_t slash = text.find(L'\\');
  if (text.rfind(L"HKEY_", 0) == 0 && slash != std::wstring::npos) {
    item.root = RootByName(text.substr(0, slash));
    const size_t bar = text.find(L" | ");
    item.isValue = bar != std::wstring::npos;
    item.key = text.substr(slash + 1, item.isValue ? bar - slash - 1 : std::wstring::npos);
  } else {
    item.path = text;
  }
  return item;
}

namespace leftover_state_detail {

inline std::string Hex(const BYTE* data, size_t size) {
  std::string text;
  char digits[4];
  for (size_t i = 0; i < size; ++i) {
    snprintf(digits, sizeof(digits), "%02x", data[i]);
    text += digits;
  }
  return text;
}

inline void Values(const std::map<std::wstring, SnapValue>& values, std::string& out) {
  for (const auto& [name, value] : values)
    out += "  " + ToUtf8(name) + " = " + std::to_string(value.type) + ":" +
           Hex(value.data.data(), value.data.size()) + "\n";
}

inline std::string Time(const FILETIME& time) {
  return std::to_string((uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime);
}

inline void PathState(const std::wstring& path, const std::string& relative, std::string& out) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    out += relative + " missing\n";
    return;
  }
  out += relative + " attributes " + std::to_string(data.dwFileAttributes) + " created " +
         Time(data.ftCreationTime) + " written " + Time(data.ftLastWriteTime);
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    const std::string bytes = FileBytes(path);
    uint64_t hash = 14695981039346656037ull;  // FNV-1a of the contents
    for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
    out += " size " + std::to_string(bytes.size()) + " contents " + std::to_string(hash) + "\n";
    return;
  }
  out += "\n";
  for (const std::wstring& name : FolderNames(path))
    PathState(path + L"\\" + name, relative + "\\" + ToUtf8(name), out);
}

}  // namespace leftover_state_detail

// The item's state as text: equal texts, equal leftovers.
inline std::string LeftoverState(const TWatchedItem& item) {
  using namespace leftover_state_detail;
  std::string out;
  if (item.root == nullptr) {
    std::wstring path = item.path;
    while (path.size() > 3 && path.back() == L'\\') path.pop_back();
    PathState(path, "", out);
    return out;
  }
  for (const bool view64 : {false, true}) {
    out += view64 ? "64-bit view:\n" : "32-bit view:\n";
    const Snapshot snap = Snap(item.root, item.key, view64);
    if (snap.empty()) {
      out += "missing\n";
    } else if (item.isValue) {
      Values(snap.at(L""), out);
    } else {
      for (const auto& [relative, values] : snap) {
        out += "[" + ToUtf8(relative) + "]\n";
        Values(values, out);
      }
    }
  }
  return out;
}

// Whether the item is gone: the key or value in its own view, the file or folder.
inline bool LeftoverGone(const TWatchedItem& item) {
  if (item.root == nullptr) return GetFileAttributesW(item.path.c_str()) == INVALID_FILE_ATTRIBUTES;
  HKEY key = nullptr;
  const REGSAM view = item.view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
  if (RegOpenKeyExW(item.root, item.key.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS)
    return true;
  const bool gone = item.isValue && RegQueryValueExW(key, item.value.c_str(), nullptr, nullptr,
                                                     nullptr, nullptr) != ERROR_SUCCESS;
  RegCloseKey(key);
  return gone;
}

}  // namespace tavik::test
