// TSoftInfo: one installed program, as every subsystem sees it. A list of records owns them; a
// record's index in the list is stable for the list's lifetime (records are hidden, never
// removed), and rows, commands and the uninstall run address records by that index.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sys/date_time.h"

namespace tavik {

struct TSoftInfo {
  std::wstring DisplayName;
  std::wstring HelpLink;        // "-" when the registry has none
  std::wstring Publisher;       // "-" when the registry has none
  std::wstring DisplayVersion;  // "-" when the registry has none
  std::wstring URLInfoAbout;
  std::wstring URLUpdateInfo;
  std::wstring InstallDate;  // short-date text of InstallDateT, or empty
  std::wstring UseSize;      // FormatSize(Size)
  std::wstring RootKey;      // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"
  std::wstring KeyPath;      // below the root, beginning with a backslash
  std::wstring UninstallString;
  std::wstring DisplayIcon;
  std::wstring InstallLocation;  // empty or an existing folder
  int32_t IconIndex = 0;
  int32_t ImageIndex = 0;
  int64_t Size = 0;  // bytes; 0 = unknown
  TDateTime InstallDateT;
  TDateTime LastAccessDate;
  bool Is64Bit = false;
  bool IsUpdate = false;
  bool IsToolbar = false;
  bool Hidden = false;
  bool IsSystemComponent = false;
  std::wstring ToolbarCLSID;
  std::wstring ToolbarFile;
  std::wstring Readme;
  // Set on the record a forced uninstall of one file scans: that file. Such a record is the
  // file's, not an installed program's.
  std::wstring ForcedFile;
};

using TSoftInfoList = std::vector<std::unique_ptr<TSoftInfo>>;

// Fills the empty fields of `target` from `source`.
void MergeSoftInfo(TSoftInfo& target, const TSoftInfo& source);

// Folds records of the same name (ASCII case ignored) into the first one that is not a system
// component, and hides system components uninstalled by "MSIEXEC.EXE /X". Runs over the whole
// list, records of earlier passes included.
void FilterDuplicates(TSoftInfoList& list);

}  // namespace tavik
