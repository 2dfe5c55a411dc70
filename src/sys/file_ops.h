// File and folder operations shared by the subsystems: safe-folder test, folder deletion,
// file operations at the next start, file dates, running another program, and the
// percent-encoding of a search text. None shows a message; each reports failure through its
// result.
#pragma once

#include <windows.h>

#include <string>

#include "sys/date_time.h"

namespace tavik {

// Whether a folder may be taken as a program's own folder. False for a folder text with "%", a
// path that is not fully qualified ("C:\..." or "\\server\..."), a drive root, and for the user's
// Desktop, Start Menu and Recent folders (read from HKEY_CURRENT_USER\Software\Microsoft\Windows
// \CurrentVersion\Explorer\Shell Folders), the system folder, the 32-bit system folder of WOW64
// and the Windows folder. Paths are compared in their absolute form ("." and ".." resolved,
// slashes as backslashes, short names made long where the folder exists), without trailing
// backslashes and with ASCII letters folded.
bool IsSafeFolder(const std::wstring& folder);

// Deletes the folder with every file and subfolder in it (any attributes), stopping at the
// first failure; true only if everything was removed, the folder itself included.
// It never walks or deletes through a link: a junction or symbolic link inside the folder (a
// reparse point), or the folder itself when it is one, is removed as a link, and what it points
// to is left alone. A link is removed only when the system confirms, on a handle of the link
// itself, that it is a reparse point; where it cannot (Wine shows Unix symbolic links as reparse
// points but deletes through them to their targets), the link stays and the result is false.
// Equally, a file whose opened handle resolves to a place outside the folder (a file link that
// the system shows as a plain file) is left and the result is false. An empty or relative path
// and a drive root are refused (false) without touching anything.
bool DeleteFolderTree(const std::wstring& folder);

// Modes of ScheduleFileOperationOnReboot.
enum RebootFileOperation : int {
  kDeleteOnReboot = 1,  // delete the file at the next start
  kMoveOnReboot = 2,    // move the file to the new name at the next start, replacing it
};

// Has the system delete or move the file at its next start (MoveFileExW with
// MOVEFILE_DELAY_UNTIL_REBOOT and MOVEFILE_REPLACE_EXISTING). False for another mode, an empty
// file name and, with kMoveOnReboot, an empty new name (the system would take that for a
// deletion); off the NT platform false with ERROR_NOT_SUPPORTED.
bool ScheduleFileOperationOnReboot(const std::wstring& file, const std::wstring& newName,
                                   int mode);

// Which time FileDateOf reads; any other number reads the last access time.
enum FileDateKind : int {
  kFileCreated = 0,
  kFileLastWritten = 1,
  kFileLastAccessed = 2,
};

// A time of the file's (or folder's) directory entry, in local time at the two-second
// resolution of the DOS date format; 0 when there is no such file, the name holds a wildcard, or
// the time lies outside the DOS range (1980 to 2107).
TDateTime FileDateOf(const std::wstring& file, int which);

// A file time as a local date-time; 0 when the system cannot convert it.
TDateTime FileTimeToLocalDateTime(const FILETIME& fileTime);

// Runs one of the program's own commands: "%WINDOWS%", "%SYSTEM%", "%APP%\" and "%APP%/" are
// replaced by their folders; a text starting "RUNDLL32.EXE" runs RunDll32.exe with the rest as
// its parameters, any other text is opened as a file (ShellExecuteW "open", SW_SHOWNORMAL). The
// result is not checked.
void RunCommandLine(const std::wstring& text);

// The text in the system's ANSI code page, percent-encoded byte by byte (UrlEncodeBytes).
std::string UrlEncode(const std::wstring& text);

}  // namespace tavik
