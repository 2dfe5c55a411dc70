// The software cache, SoftwareCache.ini: what the background analysis found out about each
// program, kept between runs so that a program measured once shows its size and dates at the
// next start at once. One section per program, named by its DisplayName (without "(x64)"); an
// MD5 digest of its install-date text and uninstall command guards the entry against a program
// that was reinstalled or changed. These are the file's rules; the platform supplies the digest,
// the user's formats and the file itself.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "i18n/ext_ini_file.h"
#include "inventory/soft_info.h"
#include "sys/date_time.h"

namespace tavik {

inline constexpr wchar_t kSoftwareCacheFileName[] = L"SoftwareCache.ini";

// The keys of a program's section, in the order in which a new section receives them.
namespace cache_key {
inline constexpr wchar_t kSize[] = L"size";
inline constexpr wchar_t kUseSize[] = L"UseSize";
inline constexpr wchar_t kLocation[] = L"Location";
inline constexpr wchar_t kDisplayIcon[] = L"DisplayIcon";
inline constexpr wchar_t kIconIndex[] = L"IconIndex";
inline constexpr wchar_t kInstallDate[] = L"InstallDate";
inline constexpr wchar_t kInstallDateT[] = L"InstallDateT";
inline constexpr wchar_t kLastAccessDate[] = L"LastAccessDate";
inline constexpr wchar_t kMD5[] = L"MD5";
}  // namespace cache_key

// The text whose MD5 guards an entry: the install-date text followed directly by the uninstall
// command. The digest is taken of its bytes in the system ANSI code page.
std::wstring CacheDigestInput(std::wstring_view installDate, std::wstring_view uninstallString);
// A digest as lower-case hexadecimal digits, two per byte in digest order.
std::wstring DigestHexText(const std::array<uint8_t, 16>& digest);
// Whether a stored digest is the computed one, letter case ignored. A digest that could not be
// computed (empty) matches nothing.
bool CacheDigestMatches(std::wstring_view stored, std::wstring_view computed);

// The user's formats and clock, for reading an entry back.
struct CacheReadFormats {
  wchar_t decimalSeparator = L'.';
  std::wstring shortDatePattern = L"M/d/yyyy";  // the user's short date picture
  int currentYear = 2000;
  TDateTime now;
};

// Fills the record from its section once its digest matched: the install date (taken from the
// cache only when the record has none, then read back from its text: a text that does not parse
// clears the date), the size when the record has none (text that is not an integer gives 0), the
// size text, the icon file and index when it has none, the folder when it has none, and the last
// use (now when the cache has none).
void RestoreCachedProgram(TSoftInfo& record, const TExtIniFile& cache,
                          const CacheReadFormats& formats);

// What the analysis found out about one program.
struct AnalysisResult {
  std::wstring Location;      // the uninstaller's folder
  int64_t MeasuredSize = 0;   // bytes
  std::wstring IconFile;
  int32_t IconFileIndex = 0;
  std::wstring InstallDateText;
  TDateTime InstallDateValue;
  TDateTime LastAccessValue;
};

// Stores a result in the record and its section, filling only what the record lacks: the size
// (when 0), the image index (when 0), the folder, the icon file and index, the install date (when
// its text is empty) and the last use (when 0). True when size, folder, icon or install date were
// stored: the section then needs a new digest, which the caller writes last.
bool StoreAnalysisResult(TSoftInfo& record, const AnalysisResult& result, int32_t newImageIndex,
                         TExtIniFile& cache, wchar_t decimalSeparator);

}  // namespace tavik
