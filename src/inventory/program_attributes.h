// What the registry leaves out of a program's record, derived from its commands and files: the
// program's folder, its uninstaller's date, its icon file and icons, a guessed install date and
// its last use. The background analysis calls these for every program.
#pragma once

#include <windows.h>

#include <string>

#include "inventory/soft_info.h"
#include "sys/date_time.h"
#include "sys/handles.h"

namespace tavik {

// The folder of the program's uninstaller (with a trailing backslash), or empty when it does not
// exist or is no program's own folder (a drive root, the Windows folder ...).
std::wstring UninstallerFolder(const TSoftInfo& record);
// The creation date of the program's uninstaller (for installer packages the "Readme" file, for
// toolbars the toolbar's file); 0 when there is no such file.
TDateTime UninstallerFileDate(const TSoftInfo& record);

// The file that a command line or an icon reference names, with the machine's folders.
std::wstring ExtractProgramFile(const std::wstring& text);
// The shell's icon of the file that `text` names, large or small.
UniqueIcon FileIconHandle(const std::wstring& text, bool small);

struct IconFile {
  std::wstring file;  // empty when none exists
  int index = 0;
};
IconFile IconFileOf(const TSoftInfo& record);
// One large and one small icon of the file; 0 when at least one was found, else -1.
int ExtractProgramIcons(const std::wstring& file, int index, UniqueIcon& large, UniqueIcon& small);

struct GuessedDate {
  TDateTime date;
  std::wstring text;
};
GuessedDate GuessInstallDate(const TSoftInfo& record);
TDateTime LastUseDate(const TSoftInfo& record);

}  // namespace tavik
