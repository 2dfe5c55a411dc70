// The log files of the log folder as the log manager works on them: which files it lists, how
// one is opened for reading and how one is deleted. No window is involved; nothing is shown.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tavik {

// Whether a folder entry's name marks a log: it ends in ".log", ASCII letters folded
// ("2011-03-15.log", "OLD.LOG"; never "notes.log.txt" or "setup.log.exe").
bool IsLogFileName(const std::wstring& name);

struct TLogListing {
  std::vector<std::wstring> Paths;  // full paths, in the order the folder listing gives them
  // False when the listing stopped on an error before its end (Paths holds what came before);
  // a missing folder is a complete, empty listing.
  bool Complete = true;
};

// The files of `folder` ("*.*", every attribute) whose names mark a log. Folders are left out,
// and so are links (a junction or symbolic link, or a host link that Wine shows as a plain
// file): deleting one could reach a file outside the folder.
TLogListing ListLogFiles(const std::wstring& folder);

// Opens the file in the system's text viewer: Notepad of the system folder is started with the
// file's quoted path as its only argument (never the shell's "open" verb, which would run a
// program named like a log). False when it did not start.
bool OpenLogFile(const std::wstring& file);

enum class LogDeletion {
  Deleted,    // gone now
  Scheduled,  // in use: the system deletes it at its next start
  Missing,    // was no longer there
  Failed,     // neither deleted nor scheduled
};

// Deletes the file; a read-only file loses that attribute first. When the file cannot be deleted
// now (another program holds it open), its deletion is scheduled for the next start of the
// system (ScheduleFileOperationOnReboot).
LogDeletion DeleteLogFile(const std::wstring& file);

}  // namespace tavik
