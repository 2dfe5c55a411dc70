/*
 * Reads a registry key's whole tree, or one value, through the requested 32- or 64-bit view into
 * backup sections whose paths start with the root's name. Opened opens the key for both exports
 * and records the name the 64-bit view gives it. ExportTree walks the tree depth first, putting
 * each key's section before its subkeys', with ReadValues filling each section. A name holding a
 * line break fails the export, and a Failed result holds no sections.
 */
#include "undo/registry_export.h"

#include "sys/handles.h"
#include "sys/key_identity.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

namespace {

constexpr wchar_t kWowNode[] = L"\\Wow6432Node";
constexpr size_t kWowNodeLength = 12;
// Keys nest at most 512 deep in the registry; a deeper walk is a loop of links.
constexpr int kMaxDepth = 512;

// A name with a line break cannot be written to the backup file: its line would split.
bool Writable(const std::wstring& name) {
  return name.find_first_of(L"\r\n") == std::wstring::npos;
}

// Every value of the open key, in the registry's order; false (and the error) on a read error.
bool ReadValues(HKEY key, std::vector<TRegValueData>& values, DWORD& error) {
  DWORD count = 0, longestName = 0, largestData = 0;
  LONG status = RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &count, &longestName, &largestData, nullptr, nullptr);
  if (status != ERROR_SUCCESS) {
    error = DWORD(status);
    return false;
  }
  // Sized from the key's longest name and largest data plus two spare elements, so most values are
  // read with no retry.
  std::vector<wchar_t> name(longestName + 2);
  std::vector<BYTE> data(largestData + 2);
  for (DWORD index = 0;; ++index) {
    DWORD nameLength = DWORD(name.size());
    DWORD dataSize = DWORD(data.size());
    DWORD type = 0;
    status = RegEnumValueW(key, index, name.data(), &nameLength, nullptr, &type, data.data(),
                           &dataSize);
    if (status == ERROR_NO_MORE_ITEMS) return true;
    if (status == ERROR_MORE_DATA) {
      // The value grew since the key was counted: ask again with room for it.
      name.resize(name.size() * 2 + 256);
      data.resize(std::max<size_t>(data.size() * 2, dataSize + 2));
      // Cancels the loop's increment, so the retry reads the same index again instead of skipping
      // the value that did not fit.
      --index;
      continue;
    }
    if (status != ERROR_SUCCESS) {
      error = DWORD(status);
      return false;
    }
    values.push_back({std::wstring(name.data(), nameLength), uint32_t(type),
                      std::vector<uint8_t>(data.begin(), data.begin() + dataSize)});
    if (!Writable(values.back().name)) {
      error = ERROR_INVALID_DATA;
      return false;
    }
  }
}

// Appends the section of `key`, then recursively those of its subkeys. `depth` counts levels below
// the exported key, and going past kMaxDepth stops the walk with ERROR_CANTREAD.
bool ExportTree(HKEY key, const std::wstring& sectionPath, bool view64, int depth,
                std::vector<TRegSection>& sections, DWORD& error) {
  if (depth > kMaxDepth) {
    error = ERROR_CANTREAD;
    return false;
  }
  TRegSection section{sectionPath, {}};
  if (!ReadValues(key, section.values, error)) return false;
  sections.push_back(std::move(section));
  // All subkey names are gathered before any subkey is opened, so this key's enumeration ends
  // before the recursion starts.
  std::vector<std::wstring> names;
  for (DWORD index = 0;; ++index) {
    // Room for the longest key name the registry allows, 255 characters, and its terminator.
    wchar_t name[256];
    DWORD length = 256;
    const LONG status =
        RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_NO_MORE_ITEMS) break;
    if (status != ERROR_SUCCESS) {
      error = DWORD(status);
      return false;
    }
    names.emplace_back(name, length);
    if (!Writable(names.back())) {
      error = ERROR_INVALID_DATA;
      return false;
    }
  }
  for (const std::wstring& name : names) {
    UniqueKey sub;
    const LONG status = RegOpenKeyExW(key, name.c_str(), 0, KEY_READ | ViewFlag(view64), sub.put());
    if (status != ERROR_SUCCESS) {
      error = DWORD(status);
      return false;
    }
    if (!ExportTree(sub.get(), sectionPath + L"\\" + name, view64, depth + 1, sections, error))
      return false;
  }
  return true;
}

// Fills only outcome, error and regPath. The outcome is Absent when the key is not there. It is
// Failed (the default outcome) with the open's code, or with ERROR_INVALID_HANDLE for a root
// without a name. Otherwise it is Exported. The open key stays in `key` for the caller.
TRegistryExport Opened(HKEY root, const std::wstring& keyPath, bool view64, UniqueKey& key) {
  TRegistryExport result;
  const LONG status =
      RegOpenKeyExW(root, keyPath.c_str(), 0, KEY_READ | ViewFlag(view64), key.put());
  if (status == ERROR_FILE_NOT_FOUND) {
    result.outcome = TExportOutcome::Absent;
  } else if (status != ERROR_SUCCESS || RootKeyName(root).empty()) {
    result.error = status != ERROR_SUCCESS ? DWORD(status) : DWORD(ERROR_INVALID_HANDLE);
  } else {
    result.outcome = TExportOutcome::Exported;
    result.regPath = RedirectedKeyPath(key.get(), keyPath);
  }
  return result;
}

}  // namespace

std::wstring RootKeyName(HKEY root) {
  if (root == HKEY_CLASSES_ROOT) return L"HKEY_CLASSES_ROOT";
  if (root == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
  if (root == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
  if (root == HKEY_USERS) return L"HKEY_USERS";
  if (root == HKEY_CURRENT_CONFIG) return L"HKEY_CURRENT_CONFIG";
  return {};
}

std::wstring RedirectedKeyPath(HKEY key, const std::wstring& keyPath) {
  const std::wstring name = RegistryKeyName(key);
  if (name.empty() || keyPath.empty()) return keyPath;
  const std::wstring lower = AsciiLower(name);
  // Each match of the node in the lowercased name is tried in turn. Example: keyPath
  // "Software\Foo" and a name ending in "\Software\Wow6432Node\Foo" give a plain name ending in
  // "\Software\Foo". The tail falls on its 'S', at + 1 - tail is 9, and the result is
  // "Software\Wow6432Node\Foo".
  for (size_t at = lower.find(L"\\wow6432node"); at != std::wstring::npos;
       at = lower.find(L"\\wow6432node", at + 1)) {
    // Skips a match that is only the start of a longer key name, such as "\Wow6432NodeX"; a match
    // at the very end of the name is kept.
    if (at + kWowNodeLength < name.size() && name[at + kWowNodeLength] != L'\\') continue;
    // The name without this node must end in the path, at a key boundary.
    const std::wstring plain = name.substr(0, at) + name.substr(at + kWowNodeLength);
    if (plain.size() <= keyPath.size() || !EndsWithIgnoreCase(plain, keyPath)) continue;
    const size_t tail = plain.size() - keyPath.size();
    // The tail must start at a key boundary, and the node must lie within keyPath's part of the
    // name. at + 1 == tail puts it before keyPath's first key, as in Wow6432Node\CLSID.
    if (plain[tail - 1] != L'\\' || at + 1 < tail) continue;
    const size_t split = at + 1 - tail;  // where in keyPath the node goes
    return keyPath.substr(0, split) + std::wstring(kWowNode + 1) + L"\\" + keyPath.substr(split);
  }
  return keyPath;
}

TRegistryExport ExportRegistryKey(HKEY root, const std::wstring& keyPath, bool view64) {
  UniqueKey key;
  TRegistryExport result = Opened(root, keyPath, view64, key);
  if (result.outcome != TExportOutcome::Exported) return result;
  // keyPath is checked only after the open, so an absent key with an unwritable name still reports
  // Absent.
  if (!Writable(keyPath)) {
    result.outcome = TExportOutcome::Failed;
    result.error = ERROR_INVALID_DATA;
    return result;
  }
  if (!ExportTree(key.get(), RootKeyName(root) + L"\\" + result.regPath, view64, 0,
                  result.sections, result.error)) {
    result.outcome = TExportOutcome::Failed;
    result.sections.clear();
  }
  return result;
}

TRegistryExport ExportRegistryValue(HKEY root, const std::wstring& keyPath,
                                    const std::wstring& valueName, bool view64) {
  UniqueKey key;
  TRegistryExport result = Opened(root, keyPath, view64, key);
  if (result.outcome != TExportOutcome::Exported) return result;
  if (!Writable(valueName) || !Writable(keyPath)) {
    result.outcome = TExportOutcome::Failed;
    result.error = ERROR_INVALID_DATA;
    return result;
  }
  // Starts with 256 bytes. On ERROR_MORE_DATA the reported size plus two is tried next, at most
  // eight times in all; a status still ERROR_MORE_DATA after that is reported as Failed.
  TRegValueData value{valueName, 0, std::vector<uint8_t>(256)};
  DWORD size = 0;
  LONG status = ERROR_MORE_DATA;
  // A value that grows between the calls is asked for again.
  for (int attempt = 0; attempt < 8 && status == ERROR_MORE_DATA; ++attempt) {
    DWORD type = 0;
    size = DWORD(value.data.size());
    status = RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, value.data.data(),
                              &size);
    value.type = uint32_t(type);
    if (status == ERROR_MORE_DATA) value.data.resize(size_t(size) + 2);
  }
  if (status == ERROR_FILE_NOT_FOUND) {
    result.outcome = TExportOutcome::Absent;
    return result;
  }
  if (status != ERROR_SUCCESS) {
    result.outcome = TExportOutcome::Failed;
    result.error = DWORD(status);
    return result;
  }
  value.data.resize(size);
  // One section holding exactly one value, the shape RestoreRegistry checks for.
  result.sections.push_back({RootKeyName(root) + L"\\" + result.regPath, {std::move(value)}});
  return result;
}

}  // namespace tavik
