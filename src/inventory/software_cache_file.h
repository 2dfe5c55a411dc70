// The software cache file on disk: where it lives, and reading it back into a record list.
#pragma once

#include <string>

#include "inventory/soft_info.h"
#include "inventory/software_cache.h"

namespace tavik {

// "<application data>\Tavik\Tavik Uninstaller\SoftwareCache.ini" (the folders are made when
// missing); empty when the system names no application-data folder.
std::wstring SoftwareCachePath();

// The user's decimal separator, short date format, year and local time.
CacheReadFormats UserCacheFormats();

// Fills every visible record whose cache entry's digest matches its install-date text and
// uninstall command from that entry. Nothing happens when the file does not exist or cannot be
// read; the file is never written.
void ApplyCacheFile(TSoftInfoList& records, const std::wstring& cacheFile);

}  // namespace tavik
