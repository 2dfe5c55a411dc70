// "Export Application List" on the platform: the header facts of this run, the file in the
// system's ANSI code page, and opening it.
#pragma once

#include <windows.h>

#include <string>

#include "app/application_list_export.h"
#include "inventory/soft_info.h"

namespace tavik {

// The FileVersion of the running program's executable ("Unknown" when it has none), the name of
// the Windows version, and the local time now.
TExportHeader CurrentExportHeader();

// Writes the text to `path` in the system's ANSI code page, without a byte-order mark, through
// WriteFileAtomically (a crash leaves the old file or the new one). A character that the code
// page cannot hold is written as the code page's default character ("?"), never as a look-alike;
// no character is dropped. False when the text cannot be converted or the file cannot be
// written; an existing file is then left as it was.
bool WriteApplicationListFile(const std::wstring& path, const std::wstring& text);

// The command after the save dialog: builds the text of the visible records with
// CurrentExportHeader, writes it to `path` (already passed through ExportFileName) and opens the
// written file with the shell (ShellExecuteW, verb "open", owner `owner`). True when the file
// was written; whether the shell could open it is not reported, as the command reports nothing.
bool ExportApplicationList(HWND owner, const std::wstring& path, const TExportLabels& labels,
                           const TSoftInfoList& records);

}  // namespace tavik
