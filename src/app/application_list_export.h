// The text of "Export Application List": a header about the program, the system and the time,
// then ten lines per program of the inventory. The labels are the main window's translated
// message texts; their English defaults are given here.
#pragma once

#include <string>
#include <string_view>

#include "inventory/soft_info.h"
#include "sys/date_time.h"

namespace tavik {

// M_SoftwareList, M_AppVersion, M_ExportTime and the field labels M_Save... of section
// "Uninstaller_UninstallForm_Main_M".
struct TExportLabels {
  std::wstring SoftwareList = L"Software List";
  std::wstring AppVersion = L"Application Version";
  std::wstring ExportTime = L"Exported Time";
  std::wstring SaveName = L"Software Name";
  std::wstring SaveVersion = L"Version";
  std::wstring SavePublisher = L"Publisher";
  std::wstring SaveInstallTime = L"Install Time";
  std::wstring SaveUseSize = L"Size";
  std::wstring SaveHelpinfo = L"Help info";
  std::wstring SaveRegistryKey = L"Registry Key";
  std::wstring SaveUninstallCmd = L"Uninstall Command";
};

// What the header says besides the labels.
struct TExportHeader {
  std::wstring ProgramVersion;  // the FileVersion of the program's executable, or "Unknown"
  std::wstring WindowsVersion;  // WindowsVersionName(), empty for a system it does not name
  std::wstring ExportTime;      // ExportTimeText of the local time
};

// "mm-dd-yyyy hh:mm:ss", hours 00-23, every field zero-padded.
std::wstring ExportTimeText(const CivilDateTime& localTime);

// The whole text, every line ended by CR LF:
//   36 "=", SoftwareList, AppVersion ":" version, Windows version, ExportTime ":" time, 36 "=",
//   an empty line,
// then for every record that is not Hidden, in record order:
//   SaveName ": " DisplayName, SaveVersion ": " DisplayVersion, SavePublisher ": " Publisher,
//   SaveInstallTime ": " InstallDate, SaveUseSize ": " UseSize, SaveHelpinfo ": " HelpLink,
//   SaveRegistryKey ": " RootKey KeyPath (joined as they are), SaveUninstallCmd ": "
//   UninstallString, 46 "-", an empty line.
// DisplayName is the record's own, without the "(x64)" that the list's caption adds. A record
// without an object (a null entry) is skipped.
std::wstring ApplicationListText(const TExportLabels& labels, const TExportHeader& header,
                                 const TSoftInfoList& records);

// The file name the export writes to: the chosen name with ".txt" appended, unless the name holds
// ".txt" anywhere (ASCII letter case ignored, as "report.TXT.bak").
std::wstring ExportFileName(std::wstring_view chosen);

}  // namespace tavik
