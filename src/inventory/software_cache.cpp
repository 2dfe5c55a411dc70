/*
 * Reads and writes one program's section of the software cache, a section named by the record's
 * DisplayName. CacheDigestInput and DigestHexText build the text behind a section's guard digest
 * and its hex form, and CacheDigestMatches compares a stored digest with a freshly computed one.
 * RestoreCachedProgram pulls cached values into a record after that match; StoreAnalysisResult
 * pushes analysis findings into both the record and the section. For the size, folder, icon and
 * install date, both functions fill only what the record lacks, so values the record already holds
 * are kept.
 */
#include "inventory/software_cache.h"

#include <climits>

#include "inventory/short_date_text.h"
#include "sys/size_text.h"
#include "sys/text.h"

namespace tavik {

std::wstring CacheDigestInput(std::wstring_view installDate, std::wstring_view uninstallString) {
  // The date text comes first and the uninstall command follows with nothing between them; a
  // change to either part changes the digest input.
  std::wstring input(installDate);
  input += uninstallString;
  return input;
}

std::wstring DigestHexText(const std::array<uint8_t, 16>& digest) {
  static constexpr wchar_t kDigits[] = L"0123456789abcdef";
  std::wstring text;
  for (uint8_t byte : digest) {
    // The high nibble comes first, so byte 0xA3 gives "a3" and a 16-byte digest gives 32
    // characters.
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

bool CacheDigestMatches(std::wstring_view stored, std::wstring_view computed) {
  // An empty computed digest fails even against an empty stored one, so a digest that could not be
  // taken never validates a section.
  return !computed.empty() && EqualsIgnoreCase(stored, computed);
}

void RestoreCachedProgram(TSoftInfo& record, const TExtIniFile& cache,
                          const CacheReadFormats& formats) {
  // Must be the same section name that StoreAnalysisResult writes under, or the entry is never
  // found again.
  const std::wstring& section = record.DisplayName;
  if (record.InstallDate.empty())
    record.InstallDate = cache.ReadString(section, cache_key::kInstallDate, L"");
  // The text is parsed again whichever source it came from. A text that does not parse clears both
  // InstallDate and InstallDateT, so the text and the value never disagree.
  auto date = ParseShortDate(record.InstallDate, formats.shortDatePattern, formats.currentYear);
  if (date) {
    record.InstallDateT = *date;
  } else {
    record.InstallDate.clear();
    record.InstallDateT = TDateTime();
  }
  // A Size of 0 means unknown, so a size from the registry is never replaced by the cached one.
  if (record.Size == 0) record.Size = cache.ReadInteger(section, cache_key::kSize, 0);
  // UseSize is always rebuilt from Size with the user's separator, even when Size did not come
  // from the cache.
  record.UseSize = FormatSize(record.Size, formats.decimalSeparator);
  if (record.DisplayIcon.empty()) {
    record.DisplayIcon = cache.ReadString(section, cache_key::kDisplayIcon, L"");
    int64_t index = cache.ReadInteger(section, cache_key::kIconIndex, 0);
    // ReadInteger yields 64 bits; a value outside int32 range, such as 4294967296, becomes 0
    // instead of a truncated index.
    record.IconIndex = index >= INT32_MIN && index <= INT32_MAX ? int32_t(index) : 0;
  }
  if (record.InstallLocation.empty())
    record.InstallLocation = cache.ReadString(section, cache_key::kLocation, L"");
  // Overwritten on every restore. The default is now, so a section without this key marks the
  // program as used today.
  record.LastAccessDate = TDateTime(cache.ReadFloat(section, cache_key::kLastAccessDate,
                                                    formats.now.Days(), formats.decimalSeparator));
}

bool StoreAnalysisResult(TSoftInfo& record, const AnalysisResult& result, int32_t newImageIndex,
                         TExtIniFile& cache, wchar_t decimalSeparator) {
  const std::wstring section = record.DisplayName;
  bool changed = false;
  // Both the number and its text are stored, so a later run can show the size without measuring
  // again.
  if (record.Size == 0) {
    record.Size = result.MeasuredSize;
    record.UseSize = FormatSize(record.Size, decimalSeparator);
    cache.WriteInteger(section, cache_key::kSize, record.Size);
    cache.WriteString(section, cache_key::kUseSize, record.UseSize);
    changed = true;
  }
  // The image index lives only in memory: it is neither written to the section nor counted as a
  // change.
  if (record.ImageIndex == 0) record.ImageIndex = newImageIndex;
  if (record.InstallLocation.empty()) {
    record.InstallLocation = result.Location;
    cache.WriteString(section, cache_key::kLocation, record.InstallLocation);
    changed = true;
  }
  if (record.DisplayIcon.empty()) {
    record.DisplayIcon = result.IconFile;
    record.IconIndex = result.IconFileIndex;
    cache.WriteString(section, cache_key::kDisplayIcon, record.DisplayIcon);
    cache.WriteInteger(section, cache_key::kIconIndex, record.IconIndex);
    changed = true;
  }
  // Filling the install date changes the text the digest is taken over, which is one reason the
  // caller must write a new digest afterwards.
  if (record.InstallDate.empty()) {
    record.InstallDate = result.InstallDateText;
    record.InstallDateT = result.InstallDateValue;
    cache.WriteString(section, cache_key::kInstallDate, record.InstallDate);
    cache.WriteFloat(section, cache_key::kInstallDateT, record.InstallDateT.Days(),
                     decimalSeparator);
    changed = true;
  }
  // The last use is written but does not set `changed`, so it alone never asks for a new digest.
  if (record.LastAccessDate.IsZero()) {
    record.LastAccessDate = result.LastAccessValue;
    cache.WriteFloat(section, cache_key::kLastAccessDate, record.LastAccessDate.Days(),
                     decimalSeparator);
  }
  return changed;
}

}  // namespace tavik
