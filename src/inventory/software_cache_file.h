// The software cache file on disk: where it lives, and reading it back into a record list.
#pragma once

#include <string>

#include "i18n/ext_ini_file.h"
#include "inventory/soft_info.h"
#include "inventory/software_cache.h"

namespace tavik {

// "<application data>\Tavik\Tavik Uninstaller\SoftwareCache.ini" (the folders are made when
// missing); empty when the system names no application-data folder.
std::wstring SoftwareCachePath();

// Makes the missing folders of the cache file's path, each level in turn (the program's data
// folder may be deleted while it runs); true when the file's folder exists afterwards.
bool MakeCacheFolder(const std::wstring& cacheFile);

// How reading a cache file went: there is none (yet), it was read, or it is there and could not
// be read (another program holds it open for writing, it is too large, it is a folder ...).
enum class CacheFileLoad { Missing, Loaded, Unreadable };
// Replaces `cache` by the file's document; an empty path is Missing. On Missing and Unreadable
// `cache` is left as it was.
CacheFileLoad LoadCacheFile(const std::wstring& cacheFile, TExtIniFile& cache);

// The user's decimal separator, short date format, year and local time.
CacheReadFormats UserCacheFormats();

// Fills every visible record whose cache entry's digest matches its install-date text and
// uninstall command from that entry. Nothing happens when the file does not exist or cannot be
// read; the file is never written.
void ApplyCacheFile(TSoftInfoList& records, const std::wstring& cacheFile);

}  // namespace tavik
