#include "inventory/software_cache_file.h"

#include <windows.h>

#include "i18n/ext_ini_file.h"
#include "inventory/cache_digest.h"
#include "sys/app_data.h"
#include "sys/folders.h"
#include "sys/locale.h"

namespace tavik {

std::wstring SoftwareCachePath() {
  std::wstring folder = AppDataFolder();
  return folder.empty() ? std::wstring() : folder + L"\\" + kSoftwareCacheFileName;
}

CacheReadFormats UserCacheFormats() {
  CacheReadFormats formats;
  formats.decimalSeparator = UserDecimalSeparator();
  wchar_t pattern[80] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern, 80) > 1)
    formats.shortDatePattern = pattern;
  formats.now = LocalNow();
  formats.currentYear = formats.now.ToCivil().year;
  return formats;
}

void ApplyCacheFile(TSoftInfoList& records, const std::wstring& cacheFile) {
  if (cacheFile.empty() || !FileExists(cacheFile)) return;
  TExtIniFile cache;
  if (!cache.LoadFromFile(cacheFile)) return;
  const CacheReadFormats formats = UserCacheFormats();
  Md5Hasher hasher;
  for (auto& record : records) {
    if (record->Hidden) continue;
    std::wstring stored = cache.ReadString(record->DisplayName, cache_key::kMD5, L"");
    // An entry without digest matches no record; the digest need not be taken.
    if (stored.empty()) continue;
    std::wstring installDate = cache.ReadString(record->DisplayName, cache_key::kInstallDate, L"");
    if (!CacheDigestMatches(stored, hasher.CacheDigest(installDate, record->UninstallString)))
      continue;
    RestoreCachedProgram(*record, cache, formats);
  }
}

}  // namespace tavik
