#include "sys/registry.h"

#include "sys/registry_text.h"
#include "sys/system_functions.h"

namespace tavik {

const HKEY kInvalidRootKey = reinterpret_cast<HKEY>(~static_cast<ULONG_PTR>(0));

namespace {

using RegDeleteKeyExWFn = LONG(WINAPI*)(HKEY, LPCWSTR, REGSAM, DWORD);

HKEY RootKeyOf(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::ClassesRoot: return HKEY_CLASSES_ROOT;
    case RegistryRoot::CurrentUser: return HKEY_CURRENT_USER;
    case RegistryRoot::LocalMachine: return HKEY_LOCAL_MACHINE;
    case RegistryRoot::Users: return HKEY_USERS;
    case RegistryRoot::CurrentConfig: return HKEY_CURRENT_CONFIG;
    case RegistryRoot::Invalid: break;
  }
  return kInvalidRootKey;
}

RegistryRoot RootOf(HKEY key) {
  for (RegistryRoot root : {RegistryRoot::ClassesRoot, RegistryRoot::CurrentUser,
                            RegistryRoot::LocalMachine, RegistryRoot::Users,
                            RegistryRoot::CurrentConfig})
    if (RootKeyOf(root) == key) return root;
  return RegistryRoot::Invalid;
}

LONG OpenKey(HKEY root, std::wstring_view keyPath, REGSAM access, UniqueKey& key) {
  if (root == kInvalidRootKey) return ERROR_INVALID_HANDLE;
  std::wstring path(RelativeKeyPath(keyPath));
  return RegOpenKeyExW(root, path.c_str(), 0, access, key.put());
}

// Deletes the subkey `name` of `parent` in the given view. RegDeleteKeyExW carries the view to
// the deletion itself; systems without it have a single view, where RegDeleteKeyW is the same.
LONG DeleteOneKey(HKEY parent, const std::wstring& name, REGSAM view) {
  static const auto deleteKeyEx =
      LookupSystemFunction<RegDeleteKeyExWFn>(L"advapi32.dll", "RegDeleteKeyExW");
  if (deleteKeyEx) return deleteKeyEx(parent, name.c_str(), view, 0);
  return RegDeleteKeyW(parent, name.c_str());
}

// Deletes `name` below `parent` with everything under it; every open and delete names the view.
LONG DeleteKeyTree(HKEY parent, const std::wstring& name, REGSAM view, int depth) {
  if (depth > 512) return ERROR_CANTOPEN;  // deeper than any real registry allows
  UniqueKey key;
  LONG status = RegOpenKeyExW(parent, name.c_str(), 0,
                              KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | DELETE | view, key.put());
  if (status != ERROR_SUCCESS) return status;
  std::vector<std::wstring> children;
  EnumerateSubkeyNames(key.get(), children);
  for (const auto& child : children) {
    status = DeleteKeyTree(key.get(), child, view, depth + 1);
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  }
  key.reset();
  return DeleteOneKey(parent, name, view);
}

}  // namespace

REGSAM ViewFlag(bool view64) { return view64 ? KEY_WOW64_64KEY : 0; }

HKEY RootKeyFromName(std::wstring_view name) { return RootKeyOf(RegistryRootFromName(name)); }

std::wstring RegPathText(HKEY root, std::wstring_view keyPath, std::wstring_view valueName,
                         std::wstring_view data) {
  return tavik::RegPathText(RootOf(root), keyPath, valueName, data);
}

UniqueKey OpenRegKey(HKEY root, std::wstring_view keyPath, bool view64, REGSAM access) {
  UniqueKey key;
  if (OpenKey(root, keyPath, access | ViewFlag(view64), key) != ERROR_SUCCESS) key.reset();
  return key;
}

bool ReadStringValue(HKEY key, const wchar_t* name, std::wstring& out) {
  wchar_t stack[256];
  std::wstring heap;
  wchar_t* buffer = stack;
  DWORD bytes = sizeof(stack);
  DWORD type = 0;
  LONG status = ERROR_MORE_DATA;
  // The value may grow between the size query and the read: try a few times.
  for (int attempt = 0; attempt < 4 && status == ERROR_MORE_DATA; ++attempt) {
    DWORD size = bytes;
    status = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    if (status == ERROR_MORE_DATA) {
      heap.assign(size / sizeof(wchar_t) + 2, L'\0');
      buffer = heap.data();
      bytes = DWORD(heap.size() * sizeof(wchar_t));
    } else {
      bytes = size;
    }
  }
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  size_t length = bytes / sizeof(wchar_t);
  size_t end = 0;
  while (end < length && buffer[end] != L'\0') ++end;
  out.assign(buffer, end);
  return true;
}

bool ReadIntegerValue(HKEY key, const wchar_t* name, int64_t& out) {
  DWORD type = 0, value = 0, size = sizeof(value);
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof(value))
    return false;
  out = static_cast<int32_t>(value);
  return true;
}

void EnumerateSubkeyNames(HKEY key, std::vector<std::wstring>& names) {
  wchar_t name[256];
  for (DWORD index = 0;; ++index) {
    DWORD length = 256;
    LONG status = RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
}

std::wstring ReadRegString(std::wstring_view rootName, std::wstring_view keyPath,
                           std::wstring_view valueName, bool view64) {
  UniqueKey key = OpenRegKey(RootKeyFromName(rootName), keyPath, view64, KEY_QUERY_VALUE);
  std::wstring value;
  if (key) ReadStringValue(key.get(), std::wstring(valueName).c_str(), value);
  return value;
}

int64_t ReadRegInteger(std::wstring_view rootName, std::wstring_view keyPath,
                       std::wstring_view valueName, bool view64) {
  UniqueKey key = OpenRegKey(RootKeyFromName(rootName), keyPath, view64, KEY_QUERY_VALUE);
  int64_t value = 0;
  if (key) ReadIntegerValue(key.get(), std::wstring(valueName).c_str(), value);
  return value;
}

bool RegValueExists(std::wstring_view rootName, std::wstring_view keyPath,
                    std::wstring_view valueName, bool view64) {
  UniqueKey key = OpenRegKey(RootKeyFromName(rootName), keyPath, view64, KEY_QUERY_VALUE);
  return key && RegQueryValueExW(key.get(), std::wstring(valueName).c_str(), nullptr, nullptr,
                                 nullptr, nullptr) == ERROR_SUCCESS;
}

bool DeleteRegKeyByName(std::wstring_view rootName, std::wstring_view keyPath, bool view64) {
  return DeleteRegKey(RootKeyFromName(rootName), keyPath, view64);
}

bool DeleteRegKey(HKEY root, std::wstring_view keyPath, bool view64) {
  if (root == kInvalidRootKey) return false;
  std::wstring parentPath, name;
  // An empty path would name the root itself, which is never deleted.
  if (!SplitKeyPath(keyPath, parentPath, name)) return false;
  const REGSAM view = ViewFlag(view64);

  UniqueKey probe;
  LONG status = OpenKey(root, keyPath, KEY_QUERY_VALUE | view, probe);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) {
    SetLastError(DWORD(status));
    return false;
  }
  probe.reset();

  UniqueKey parent;
  HKEY parentKey = root;
  if (!parentPath.empty()) {
    status = OpenKey(root, parentPath, KEY_ENUMERATE_SUB_KEYS | view, parent);
    if (status != ERROR_SUCCESS) {
      SetLastError(DWORD(status));
      return false;
    }
    parentKey = parent.get();
  }
  status = DeleteKeyTree(parentKey, name, view, 0);
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
  SetLastError(DWORD(status));
  return false;
}

// Only a value that is not there counts as deleted: a key that cannot be opened for writing (access
// denied) is a failure, with the system's error as the last error.
bool DeleteRegValue(HKEY root, std::wstring_view keyPath, std::wstring_view valueName,
                    bool view64) {
  UniqueKey key;
  LONG status = OpenKey(root, keyPath, KEY_QUERY_VALUE | KEY_SET_VALUE | ViewFlag(view64), key);
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) {
    SetLastError(DWORD(status));
    return false;
  }
  std::wstring name(valueName);
  if (RegQueryValueExW(key.get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) ==
      ERROR_FILE_NOT_FOUND)
    return true;
  status = RegDeleteValueW(key.get(), name.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) return true;
  SetLastError(DWORD(status));
  return false;
}

size_t EnumerateSubkeys(std::wstring_view rootName, std::wstring_view keyPath,
                        std::vector<std::wstring>& list, bool view64) {
  HKEY root = RootKeyFromName(rootName);
  size_t next = list.size();
  list.emplace_back(keyPath);
  if (root == kInvalidRootKey) return list.size();
  std::vector<std::wstring> names;
  for (; next < list.size(); ++next) {
    UniqueKey key = OpenRegKey(root, list[next], view64, KEY_ENUMERATE_SUB_KEYS);
    if (!key) continue;
    names.clear();
    EnumerateSubkeyNames(key.get(), names);
    for (const auto& name : names) list.push_back(list[next] + L'\\' + name);
  }
  return list.size();
}

}  // namespace tavik
