/*
 * Turns the values of one uninstall key into a record and classifies the entry, without reading
 * the registry or the file system. Decimal and date formatting come in through RecordFormats.
 * BuildSoftInfo uses IsUpdateEntry and ParseInstallDate on the trimmed values.
 */
#include "inventory/uninstall_entry.h"

#include "sys/size_text.h"
#include "sys/text.h"

namespace tavik {

bool IsProductCodeKey(std::wstring_view keyPath) {
  // 38 is the length of a braced GUID. Both braces only need to be present somewhere in the tail,
  // in any order. A path shorter than 38 characters is searched whole.
  std::wstring_view tail = keyPath.size() > 38 ? keyPath.substr(keyPath.size() - 38) : keyPath;
  return tail.find(L'{') != std::wstring_view::npos && tail.find(L'}') != std::wstring_view::npos;
}

bool WantsCachedPackage(const UninstallEntryValues& values, std::wstring_view keyPath) {
  return values.UninstallString.empty() && values.SystemComponent == 0 &&
         IsProductCodeKey(keyPath);
}

bool IsSkippedEntry(std::wstring_view trimmedName, std::wstring_view uninstallString,
                    std::wstring_view publisher) {
  // A missing name or command skips the entry before the publisher is looked at.
  if (trimmedName.empty() || uninstallString.empty()) return true;
  // The publisher is lowercased, so "Microsoft" matches in any case.
  return StartsWith(uninstallString, L"regsvr32") &&
         AsciiLower(publisher).find(L"microsoft") != std::wstring::npos;
}

namespace {

bool IsAsciiLetterOrDigit(wchar_t c) {
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

// A knowledge-base number: "KB" at the start of a word, followed by a digit ("KB2918614").
bool NamesKnowledgeBaseArticle(std::wstring_view upperName) {
  // The search moves on one character at a time, so every occurrence is tried. Example: in "XKB
  // KB5", the "KB" at 1 follows a letter, while the one at 4 follows a space and has the digit 5
  // after it.
  for (size_t at = upperName.find(L"KB"); at != std::wstring_view::npos;
       at = upperName.find(L"KB", at + 1)) {
    const bool wordStart = at == 0 || !IsAsciiLetterOrDigit(upperName[at - 1]);
    // The bounds test comes first, so a "KB" at the very end reads nothing past the text.
    const bool number = at + 2 < upperName.size() && upperName[at + 2] >= L'0' &&
                        upperName[at + 2] <= L'9';
    if (wordStart && number) return true;
  }
  return false;
}

}  // namespace

bool IsUpdateEntry(std::wstring_view name, std::wstring_view publisher) {
  // The name is uppercased once, so "kb" and "service pack" match as well.
  std::wstring upperName = AsciiUpper(name);
  if (NamesKnowledgeBaseArticle(upperName)) return true;
  return upperName.find(L"SERVICE PACK") != std::wstring::npos &&
         AsciiUpper(publisher).find(L"MICROSOFT") != std::wstring::npos;
}

std::optional<TDateTime> ParseInstallDate(std::wstring_view text) {
  // Hyphens go before the 7th and the 5th character, then the text must read as
  // year-month-day with "-" between the numbers.
  std::wstring dated(text);
  // The insert at 6 comes before the insert at 4, so both positions refer to the original text.
  // Example: "20140315" becomes "201403-15", then "2014-03-15".
  if (dated.size() >= 6) dated.insert(6, 1, L'-');
  if (dated.size() >= 4) dated.insert(4, 1, L'-');
  int parts[3] = {0, 0, 0};
  int part = 0;
  size_t digits = 0;
  for (wchar_t c : dated) {
    if (c == L'-') {
      // Rejects an empty part, such as "--" or a leading hyphen, and a third hyphen.
      if (digits == 0 || ++part > 2) return std::nullopt;
      digits = 0;
    } else if (c >= L'0' && c <= L'9') {
      // Capping each part at four digits keeps every value at or below 9999, so the int cannot
      // overflow.
      if (++digits > 4) return std::nullopt;
      parts[part] = parts[part] * 10 + (c - L'0');
    } else {
      return std::nullopt;
    }
  }
  // Requires exactly three parts, the last of them non-empty.
  if (part != 2 || digits == 0) return std::nullopt;
  return TDateTime::FromDate(parts[0], parts[1], parts[2]);
}

std::unique_ptr<TSoftInfo> BuildSoftInfo(const UninstallEntryValues& values,
                                         std::wstring_view rootName, std::wstring_view keyPath,
                                         bool view64, TDateTime now, const RecordFormats& formats) {
  auto record = std::make_unique<TSoftInfo>();
  TSoftInfo& r = *record;
  r.DisplayName = Trim(values.DisplayName);
  r.HelpLink = Trim(values.HelpLink);
  r.Publisher = Trim(values.Publisher);
  r.DisplayVersion = Trim(values.DisplayVersion);
  r.URLInfoAbout = values.URLInfoAbout;
  r.URLUpdateInfo = values.URLUpdateInfo;
  r.InstallLocation = values.InstallLocation;
  r.DisplayIcon = values.DisplayIcon;
  r.Readme = values.Readme;
  r.RootKey = rootName;
  r.KeyPath = keyPath;
  r.UninstallString = values.UninstallString;

  // The value is read as a signed 32-bit count of kilobytes and widened to 64 bits before the
  // multiplication. Example: 2048 gives 2097152 bytes.
  r.Size = static_cast<int64_t>(static_cast<int32_t>(values.EstimatedSize)) * 1024;
  r.UseSize = FormatSize(r.Size, formats.decimalSeparator);

  r.IsUpdate = IsUpdateEntry(r.DisplayName, r.Publisher);
  r.Is64Bit = view64;
  r.IsSystemComponent = values.SystemComponent == 1;
  r.LastAccessDate = now;

  // Placeholders are applied after trimming, so a value of only spaces also becomes "-".
  for (std::wstring* field : {&r.HelpLink, &r.Publisher, &r.DisplayVersion})
    if (field->empty()) *field = L"-";

  if (!values.InstallDate.empty()) {
    if (auto date = ParseInstallDate(values.InstallDate)) {
      // Without a formatter, or with empty formatter output, both date fields keep their defaults,
      // so the two are only ever set together.
      std::wstring text = formats.shortDate ? formats.shortDate(*date) : std::wstring();
      if (!text.empty()) {
        r.InstallDateT = *date;
        r.InstallDate = std::move(text);
      }
    }
  }
  return record;
}

}  // namespace tavik
