#include "inventory/installed_programs.h"

#include <windows.h>

#include "inventory/app_frame.h"
#include "inventory/toolbars.h"
#include "inventory/uninstall_entry.h"
#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

std::wstring StringValue(HKEY key, const wchar_t* name) {
  std::wstring value;
  ReadStringValue(key, name, value);
  return value;
}

int64_t IntegerValue(HKEY key, const wchar_t* name) {
  int64_t value = 0;
  ReadIntegerValue(key, name, value);
  return value;
}

// Reads one candidate entry; nothing when it is not a program.
std::unique_ptr<TSoftInfo> ReadEntry(HKEY key, std::wstring_view rootName,
                                     const std::wstring& keyPath, bool view64, TDateTime now,
                                     const RecordFormats& formats) {
  UninstallEntryValues values;
  values.DisplayName = StringValue(key, L"DisplayName");
  if (Trim(values.DisplayName).empty()) return nullptr;
  values.UninstallString = StringValue(key, L"UninstallString");
  values.Publisher = StringValue(key, L"Publisher");
  values.SystemComponent = IntegerValue(key, L"SystemComponent");
  if (WantsCachedPackage(values, keyPath))
    values.UninstallString = FindCachedMsiPackage(StringValue(key, L"InstallSource"));
  if (IsSkippedEntry(Trim(values.DisplayName), values.UninstallString, values.Publisher))
    return nullptr;

  values.HelpLink = StringValue(key, L"HelpLink");
  values.DisplayVersion = StringValue(key, L"DisplayVersion");
  values.URLInfoAbout = StringValue(key, L"URLInfoAbout");
  values.URLUpdateInfo = StringValue(key, L"URLUpdateInfo");
  values.InstallDate = StringValue(key, L"InstallDate");
  values.InstallLocation = StringValue(key, L"InstallLocation");
  values.DisplayIcon = StringValue(key, L"DisplayIcon");
  values.Readme = StringValue(key, L"Readme");
  values.EstimatedSize = IntegerValue(key, L"EstimatedSize");

  auto record = BuildSoftInfo(values, rootName, keyPath, view64, now, formats);
  if (!record->InstallLocation.empty() && !DirectoryExists(record->InstallLocation))
    record->InstallLocation = CleanFolderPath(record->InstallLocation);
  return record;
}

}  // namespace

std::wstring FindCachedMsiPackage(const std::wstring& folder) {
  // Without a folder the search would look at the root of the current drive.
  if (folder.empty()) return {};
  std::wstring base = folder;
  if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(FindFirstFileW((base + L"*.msi").c_str(), &data));
  if (!find) return {};
  do {
    // The pattern also meets short names; only a long name ending in .msi is a package.
    if (EndsWithIgnoreCase(data.cFileName, L".msi")) return base + data.cFileName;
  } while (FindNextFileW(find.get(), &data));
  return {};
}

size_t EnumerateUninstallEntries(TSoftInfoList& list, bool view64) {
  const TDateTime now = LocalNow();
  RecordFormats formats;
  formats.decimalSeparator = UserDecimalSeparator();
  formats.shortDate = FormatShortDate;

  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring_view rootName =
        root == HKEY_LOCAL_MACHINE ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
    // Breadth first from the Uninstall key itself: every key at any depth is a candidate. Each
    // key is opened once, for its subkeys and its values.
    std::vector<std::wstring> paths{kUninstallKeyPath};
    std::vector<std::wstring> names;
    for (size_t next = 0; next < paths.size(); ++next) {
      UniqueKey key = OpenRegKey(root, paths[next], view64);
      if (!key) continue;
      names.clear();
      EnumerateSubkeyNames(key.get(), names);
      for (const auto& name : names) paths.push_back(paths[next] + L'\\' + name);
      if (auto record = ReadEntry(key.get(), rootName, paths[next], view64, now, formats))
        list.push_back(std::move(record));
    }
  }
  FilterDuplicates(list);
  return list.size();
}

void CollectInstalledPrograms(TSoftInfoList& list) {
  const bool wow64 = IsWow64();
  EnumerateUninstallEntries(list, false);
  if (wow64) EnumerateUninstallEntries(list, true);
  // The registry's programs are the first `programs` records; browser toolbars and extensions
  // join after them and are matched against those records.
  const size_t programs = list.size();
  EnumerateToolbars(list, false);
  if (wow64) EnumerateToolbars(list, true);
  MatchToolbars(list, programs);
}

}  // namespace tavik
