// The rules that turn the values of one uninstall entry into a record: which entries are
// skipped, what counts as an update, the install-date text, and the defaults of missing fields.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "inventory/soft_info.h"

namespace tavik {

// The values of an uninstall entry's key, as stored (missing values are empty or 0).
struct UninstallEntryValues {
  std::wstring DisplayName;
  std::wstring UninstallString;
  std::wstring Publisher;
  int64_t SystemComponent = 0;
  std::wstring HelpLink;
  std::wstring DisplayVersion;
  std::wstring URLInfoAbout;
  std::wstring URLUpdateInfo;
  std::wstring InstallDate;
  std::wstring InstallLocation;
  std::wstring DisplayIcon;
  std::wstring Readme;
  int64_t EstimatedSize = 0;
};

// The user's formats, supplied by the platform.
struct RecordFormats {
  wchar_t decimalSeparator = L'.';
  std::function<std::wstring(TDateTime)> shortDate;
};

// A key named by a product code: its last 38 characters hold both braces.
bool IsProductCodeKey(std::wstring_view keyPath);
// The cached installer package is looked for only for such keys without an uninstall command
// that are not system components.
bool WantsCachedPackage(const UninstallEntryValues& values, std::wstring_view keyPath);

// Entries without name or command, and Microsoft's "regsvr32" registrations, are not programs.
bool IsSkippedEntry(std::wstring_view trimmedName, std::wstring_view uninstallString,
                    std::wstring_view publisher);
// An update of Windows or of a Microsoft program: a name with a knowledge-base number ("KB" at a
// word's start followed by a digit, any case), or a Microsoft "Service Pack".
bool IsUpdateEntry(std::wstring_view name, std::wstring_view publisher);

// "yyyymmdd" -> the date; nothing for any other form or a date that does not exist.
std::optional<TDateTime> ParseInstallDate(std::wstring_view text);

// The record of an accepted entry (the uninstall string already resolved), all but the clean-up
// of a missing install folder, which needs the file system.
std::unique_ptr<TSoftInfo> BuildSoftInfo(const UninstallEntryValues& values,
                                         std::wstring_view rootName, std::wstring_view keyPath,
                                         bool view64, TDateTime now, const RecordFormats& formats);

}  // namespace tavik
