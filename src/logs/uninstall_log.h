// The uninstall log writer. The uninstall run and the leftover deletion hand it finished lines;
// they go into one file per day, "<program data folder>\Log\yyyy-mm-dd.log", which opens with a
// header when the day's first lines are written.
//
// The file is rewritten whole through a temporary file and one rename, so a crash leaves the old
// file or the new one. It is written in UTF-16 LE with a byte-order mark; an older file without a
// mark is read in the ANSI code page and its text is kept, now in UTF-16. Every line ends in
// CR LF. Writers run one after the other on the interface thread; a second process writing the
// same day's file at the same moment can lose the other's lines.
#pragma once

#include <string>
#include <vector>

#include "sys/date_time.h"

namespace tavik {

// What the header and the file name are made of.
struct TLogStamp {
  CivilDateTime LocalTime;
  std::wstring Version;      // the FileVersion of the program's executable
  std::wstring WindowsName;  // WindowsVersionName()
};

// Appends the lines to the day's file in "<AppDataFolder()>\Log", stamped with the local time,
// the program's version and the Windows name. True when the file was written; a failure shows
// no message, the caller's step has already ended.
bool WriteUninstallLog(const std::vector<std::wstring>& lines);

// The same into `folder` (created with every missing parent), with the given stamp.
bool WriteUninstallLog(const std::wstring& folder, const TLogStamp& stamp,
                       const std::vector<std::wstring>& lines);

// The date line's text of a block: the user's short date and long time, "" when the system cannot
// format them.
std::wstring LogDateText(TDateTime time);

// The stamp of a log written now: the local time, the program's version, the Windows name.
TLogStamp CurrentLogStamp();
// LogDateText of the local time now.
std::wstring LogDateTextNow();

// The folder of the log files, without a trailing backslash; empty when there is no program
// data folder.
std::wstring LogFolder();

}  // namespace tavik
