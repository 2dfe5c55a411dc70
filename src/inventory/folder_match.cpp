#include "inventory/folder_match.h"

#include "sys/text.h"

namespace tavik {

namespace {

// Slashes as backslashes and the trailing separators as one backslash: "C:/A//" and "C:\A" are
// the same folder.
std::wstring FolderKey(std::wstring_view folder) {
  std::wstring key(folder);
  for (wchar_t& c : key)
    if (c == L'/') c = L'\\';
  while (!key.empty() && key.back() == L'\\') key.pop_back();
  if (key.empty()) return key;
  key += L'\\';
  return key;
}

}  // namespace

TFolderMatch FindByFolder(const TSoftInfoList& records, std::wstring_view file) {
  TFolderMatch match;
  const size_t slash = file.find_last_of(L"\\/");
  if (slash == std::wstring_view::npos) return match;
  const std::wstring folder = FolderKey(file.substr(0, slash + 1));
  if (folder.empty()) return match;
  for (size_t i = 0; i < records.size(); ++i) {
    const TSoftInfo* record = records[i].get();
    if (record == nullptr || record->Hidden || record->InstallLocation.empty()) continue;
    if (!EqualsIgnoreCase(FolderKey(record->InstallLocation), folder)) continue;
    match.Index = int(i);
    match.DisplayName = record->DisplayName;
    match.InstallDate = record->InstallDate;
    match.UseSize = record->UseSize;
    return match;
  }
  return match;
}

}  // namespace tavik
