/*
 * Locates SoftwareCache.ini under the application-data folder, creates its folders, loads it, and
 * applies it to a record list. ApplyCacheFile is the read path. It loads the file through
 * LoadCacheFile and takes the user's formats once through UserCacheFormats. For each visible
 * record it checks the section's stored MD5 against one computed from the section's install-date
 * text and the record's uninstall command, then calls RestoreCachedProgram. Nothing here writes
 * the file.
 */
#include "inventory/software_cache_file.h"

#include <windows.h>

#include <vector>

#include "i18n/ext_ini_file.h"
#include "inventory/cache_digest.h"
#include "sys/app_data.h"
#include "sys/folders.h"
#include "sys/locale.h"

namespace tavik {

std::wstring SoftwareCachePath() {
  std::wstring folder = AppDataFolder();
  // An empty path results when there is no folder; LoadCacheFile treats that path as Missing.
  return folder.empty() ? std::wstring() : folder + L"\\" + kSoftwareCacheFileName;
}

bool MakeCacheFolder(const std::wstring& cacheFile) {
  const size_t slash = cacheFile.find_last_of(L"\\/");
  // A path with no separator, or one whose only separator is the first character, has no folder to
  // create.
  if (slash == std::wstring::npos || slash == 0) return false;
  const std::wstring folder = cacheFile.substr(0, slash);
  // Up to the first level that exists, then down again, making each.
  std::vector<std::wstring> missing;
  // Walks upward until it reaches a level that exists. For "C:\A\B" with only "C:\A" present,
  // missing holds just "C:\A\B".
  for (std::wstring level = folder; !level.empty() && !DirectoryExists(level);) {
    missing.push_back(level);
    const size_t up = level.find_last_of(L"\\/");
    if (up == std::wstring::npos) break;
    level.erase(up);
  }
  // Creation runs outermost first, since a folder needs its parent. The result of CreateDirectoryW
  // is ignored because the final existence check decides the outcome.
  for (auto level = missing.rbegin(); level != missing.rend(); ++level)
    CreateDirectoryW(level->c_str(), nullptr);
  return DirectoryExists(folder);
}

CacheFileLoad LoadCacheFile(const std::wstring& cacheFile, TExtIniFile& cache) {
  if (cacheFile.empty()) return CacheFileLoad::Missing;
  if (GetFileAttributesW(cacheFile.c_str()) == INVALID_FILE_ATTRIBUTES) {
    // Only a file that is surely not there counts as missing; any other failure may hide one.
    const DWORD error = GetLastError();
    // Other errors, such as a denied access, fall through to LoadFromFile, whose failure reports
    // Unreadable.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return CacheFileLoad::Missing;
  }
  return cache.LoadFromFile(cacheFile) ? CacheFileLoad::Loaded : CacheFileLoad::Unreadable;
}

CacheReadFormats UserCacheFormats() {
  CacheReadFormats formats;
  formats.decimalSeparator = UserDecimalSeparator();
  wchar_t pattern[80] = {};
  // The return value counts the terminator, so a result above 1 means a non-empty pattern;
  // otherwise the default pattern stays.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern, 80) > 1)
    formats.shortDatePattern = pattern;
  formats.now = LocalNow();
  formats.currentYear = formats.now.ToCivil().year;
  return formats;
}

void ApplyCacheFile(TSoftInfoList& records, const std::wstring& cacheFile) {
  TExtIniFile cache;
  if (LoadCacheFile(cacheFile, cache) != CacheFileLoad::Loaded) return;
  const CacheReadFormats formats = UserCacheFormats();
  // One hasher serves every record in the loop.
  Md5Hasher hasher;
  for (auto& record : records) {
    if (record->Hidden) continue;
    std::wstring stored = cache.ReadString(record->DisplayName, cache_key::kMD5, L"");
    // An entry without digest matches no record; the digest need not be taken.
    if (stored.empty()) continue;
    // The section's own install-date text is hashed, paired with the record's current uninstall
    // command, so a changed uninstall command rejects the section.
    std::wstring installDate = cache.ReadString(record->DisplayName, cache_key::kInstallDate, L"");
    if (!CacheDigestMatches(stored, hasher.CacheDigest(installDate, record->UninstallString)))
      continue;
    RestoreCachedProgram(*record, cache, formats);
  }
}

}  // namespace tavik
