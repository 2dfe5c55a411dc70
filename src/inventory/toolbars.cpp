/*
 * Reads the browser toolbars from the registry and the disk and passes them to the rules in
 * toolbar_rules. Internet Explorer toolbars come from the value names under the Toolbar keys of
 * both roots, each looked up as a class under HKEY_CLASSES_ROOT. Firefox extensions come from the
 * first profile's extensions folder, and only those whose install.rdf name says "toolbar" are
 * kept. EnumerateToolbars appends both kinds at the list's end, then hides repeats among only the
 * records it appended. MatchToolbars later folds those records into the registry's programs,
 * comparing folders through GetShortPathNameW.
 */
#include "inventory/toolbars.h"

#include <windows.h>

#include <climits>
#include <new>
#include <vector>

#include "i18n/ext_ini_file.h"
#include "inventory/app_frame.h"
#include "inventory/extension_name.h"
#include "inventory/installed_programs.h"
#include "inventory/toolbar_rules.h"
#include "sys/file_ops.h"
#include "sys/file_read.h"
#include "sys/folder_entry.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/registry.h"

namespace tavik {

namespace {

// The names of the key's values, in the order the registry gives them.
std::vector<std::wstring> ValueNames(HKEY key) {
  std::vector<std::wstring> names;
  std::vector<wchar_t> name(16384);  // the longest value name the registry allows, and its null
  for (DWORD index = 0;; ++index) {
    // The length is reset on every pass because RegEnumValueW overwrites it with the count of
    // characters copied, without the null.
    DWORD length = DWORD(name.size());
    LONG status =
        RegEnumValueW(key, index, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    // Enumeration ends with ERROR_NO_MORE_ITEMS, but any other error also ends the list at that
    // point.
    if (status != ERROR_SUCCESS) break;
    names.emplace_back(name.data(), length);
  }
  return names;
}

std::wstring DefaultValue(HKEY root, const std::wstring& keyPath, bool view64) {
  std::wstring value;
  // When the key cannot be opened, the result is empty.
  if (UniqueKey key = OpenRegKey(root, keyPath, view64, KEY_QUERY_VALUE))
    ReadStringValue(key.get(), L"", value);
  return value;
}

void AddExplorerToolbars(TSoftInfoList& list, bool view64) {
  const std::wstring toolbarKey = kExplorerToolbarKeyPath;
  // The current user's key is read before the machine's. When both register the same class and
  // file, HideRepeatedToolbars keeps the last record, which is the machine's.
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    std::vector<std::wstring> subkeys;
    {
      UniqueKey key = OpenRegKey(root, toolbarKey, view64);
      if (!key) continue;
      EnumerateSubkeyNames(key.get(), subkeys);
    }
    subkeys.emplace_back();  // the Toolbar key itself
    for (const auto& subkey : subkeys) {
      std::vector<std::wstring> values;
      if (UniqueKey key = OpenRegKey(root, toolbarKey + L"\\" + subkey, view64, KEY_QUERY_VALUE))
        values = ValueNames(key.get());
      // Each value name is taken as a class identifier. A name with no key under
      // HKEY_CLASSES_ROOT\CLSID is skipped.
      for (const auto& clsid : values) {
        const std::wstring classKey = L"\\CLSID\\" + clsid;
        // The opened key is used only as an existence test and is not kept.
        if (!OpenRegKey(HKEY_CLASSES_ROOT, classKey, view64, KEY_QUERY_VALUE)) continue;
        auto record = MakeExplorerToolbarRecord(
            clsid, DefaultValue(HKEY_CLASSES_ROOT, classKey, view64),
            DefaultValue(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", view64), view64);
        if (IsSafeFolder(record->InstallLocation)) list.push_back(std::move(record));
      }
    }
  }
}

void AddFirefoxToolbars(TSoftInfoList& list) {
  const std::wstring firefox = FirefoxFolder(TAppFrame().UserAppData());
  if (firefox.empty()) return;
  TExtIniFile profiles;
  // Only the "Profile0" section is read. With no file, Path is empty and FirefoxExtensionsFolder
  // returns empty text.
  profiles.LoadFromFile(firefox + L"profiles.ini");  // a missing file leaves the document empty
  const std::wstring extensions = FirefoxExtensionsFolder(
      firefox, profiles.ReadInteger(L"Profile0", L"IsRelative", 0),
      profiles.ReadString(L"Profile0", L"Path", L""));
  // No link is followed, neither the extensions folder nor an extension's folder or manifest:
  // the record's file is what uninstalling the extension deletes, and it must be the profile's.
  if (!IsPlainFolder(extensions)) return;

  WIN32_FIND_DATAW entry;
  // The pattern lists every entry; directories are filtered inside the loop.
  UniqueFindHandle find(FindFirstFileW((extensions + L"\\*.*").c_str(), &entry));
  if (!find) return;
  do {
    const std::wstring name = entry.cFileName;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == L"." || name == L"..")
      continue;
    if (!IsOwnFolderEntry(extensions, entry)) continue;
    const std::wstring folder = extensions + L"\\" + name;
    WIN32_FIND_DATAW manifestEntry;
    const std::wstring manifest = folder + L"\\install.rdf";
    {
      // The exact path is searched to get the manifest's attributes without opening the file. The
      // block ends that search before the manifest is read.
      UniqueFindHandle manifestFind(FindFirstFileW(manifest.c_str(), &manifestEntry));
      if (!manifestFind || (manifestEntry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
          !IsOwnFolderEntry(folder, manifestEntry))
        continue;
    }
    const std::wstring extensionName = ReadExtensionName(manifest);
    // An unreadable manifest gives an empty name, which does not contain "Toolbar", so it adds no
    // record.
    if (IsToolbarName(extensionName))
      list.push_back(MakeFirefoxToolbarRecord(extensionName, folder));
  } while (FindNextFileW(find.get(), &entry));
}

}  // namespace

size_t EnumerateToolbars(TSoftInfoList& list, bool view64) {
  // The short-circuit skips the registry read for the 64-bit view, where Firefox extensions are
  // never added.
  return EnumerateToolbars(list, view64, !view64 && IsFirefoxInstalled());
}

size_t EnumerateToolbars(TSoftInfoList& list, bool view64, bool firefoxInstalled) {
  // The list's size before anything is appended, so hiding touches only this call's records.
  const size_t first = list.size();
  AddExplorerToolbars(list, view64);
  if (!view64 && firefoxInstalled) AddFirefoxToolbars(list);
  HideRepeatedToolbars(list, first);
  // The whole list's count, not the number appended.
  return list.size();
}

bool IsFirefoxInstalled() {
  UniqueKey key = OpenRegKey(HKEY_LOCAL_MACHINE, kUninstallKeyPath, false, KEY_ENUMERATE_SUB_KEYS);
  if (!key) return false;
  std::vector<std::wstring> names;
  EnumerateSubkeyNames(key.get(), names);
  for (const auto& name : names)
    if (NamesFirefox(name)) return true;
  return false;
}

std::wstring ReadExtensionName(const std::wstring& path) {
  try {
    std::string bytes;
    // A file that cannot be read within the given limit yields an empty name.
    if (!ReadWholeFile(path, bytes, ReadSharing::AllowWriters, INT_MAX / 4)) return {};
    return ExtensionNameFromText(InstallRdfText(bytes));
  } catch (const std::bad_alloc&) {
    return {};
  }
}

std::wstring ShortPathName(const std::wstring& path) {
  if (path.empty()) return {};
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    // On success the return value excludes the null. When the buffer is too small, it is the size
    // needed including the null.
    DWORD length = GetShortPathNameW(path.c_str(), buffer.data(), DWORD(buffer.size()));
    if (length == 0) return {};
    // Example: a 300-character short form first returns 301 against 260, so the buffer becomes
    // 301. The retry returns 300 < 301, and the buffer is trimmed to 300. If the size still grows
    // after three tries, the result is empty.
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    buffer.assign(length, L'\0');  // too small: `length` counts the terminating null
  }
  return {};
}

void MatchToolbars(TSoftInfoList& list, size_t registryCount) {
  MatchToolbarsToPrograms(list, registryCount, ShortPathName);
}

}  // namespace tavik
