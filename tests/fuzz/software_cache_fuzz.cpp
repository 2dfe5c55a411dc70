// Fuzz target: the software cache file, which anything that can write the user's application data
// folder can change, read back into a record; and short-date texts with their pictures. Checks that
// the rules never crash and keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "i18n/ext_ini_file.h"
#include "inventory/short_date_text.h"
#include "inventory/software_cache.h"
#include "sys/size_text.h"
#include "sys/text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::wstring text = tavik::FromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));

  // The first line is a picture for the date reader, the rest is read as the cache file.
  size_t lineEnd = text.find(L'\n');
  std::wstring pattern = text.substr(0, lineEnd == std::wstring::npos ? text.size() : lineEnd);
  if (auto date = tavik::ParseShortDate(text, pattern, 2026)) {
    tavik::CivilDateTime civil = date->ToCivil();
    Check(tavik::IsValidDate(civil.year, civil.month, civil.day));
  }

  tavik::TExtIniFile cache;
  cache.LoadFromText(text);
  std::vector<std::wstring> sections;
  cache.ReadSections(sections);
  tavik::CacheReadFormats formats;
  formats.shortDatePattern = pattern;
  formats.currentYear = 2026;
  formats.now = tavik::TDateTime(46100.5);
  for (const auto& section : sections) {
    tavik::TSoftInfo record;
    record.DisplayName = section;
    tavik::RestoreCachedProgram(record, cache, formats);
    Check(record.UseSize == tavik::FormatSize(record.Size, formats.decimalSeparator));
    // A date text survives only when it reads back as a date.
    Check(record.InstallDate.empty() ||
          tavik::ParseShortDate(record.InstallDate, pattern, 2026).has_value());
    Check(!record.InstallDate.empty() || record.InstallDateT.IsZero());

    tavik::AnalysisResult result;
    result.Location = section;
    result.InstallDateText = record.InstallDate;
    tavik::TSoftInfo fresh;
    fresh.DisplayName = section;
    tavik::StoreAnalysisResult(fresh, result, 1, cache, L'.');
  }
  return 0;
}
