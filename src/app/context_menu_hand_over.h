// The hand-over from Explorer's context menu to the program, which runs elevated.
//
// The talk, in order:
//  1. The verb's command ("tavik-cli context-menu FILE") calls WriteHandOverFile(FILE): a new
//     file in HandOverFolder(), named and filled as hand_over_format.h says (the target's full
//     path on its first line), written atomically, so that no half-written file ever carries the
//     name.
//  2. It starts TavikUninstaller.exe with the arguments "/rightmenu" and that file's full path.
//  3. The program, once its list is loaded, passes its second argument to TakeHandOverFile, which
//     deletes the hand-over file and gives the target for the forced uninstall. When the program
//     runs already, the new start passes the argument to it (single_instance.h) and ends.
//  4. Hand-over files nobody took are removed a day later, when the program starts.
//
// Only files that step 1 could have written are ever read or deleted: the program's second
// argument comes from whoever started it, and a program that runs elevated must not delete
// whatever file a command line names (a user's document, say).
//
// The folder belongs to the user who runs the program. When the program is elevated with another
// account's credentials, that account's folder is searched, and a hand-over written by the first
// user is not found there (nothing happens).
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace tavik {

// AppDataFolder() + "\HandOver", created when missing; empty when there is no application-data
// folder.
std::wstring HandOverFolder();

// Writes a new hand-over file for `target` (made a full path with GetFullPathNameW) and returns
// the file's full path; empty when the folder or the file cannot be made.
std::wstring WriteHandOverFile(const std::wstring& target);

// Takes the hand-over file that `argument` names. The argument is accepted only when, after
// normalisation (GetFullPathNameW: "." and ".." resolved; GetLongPathNameW: short names made
// long; ASCII letters folded), it names an existing file that lies directly in HandOverFolder(),
// its name matches IsHandOverFileName, and neither it nor any folder above it is a junction or
// link (a reparse point, or an open handle that resolves elsewhere). Anything else gives nothing
// and touches nothing.
//
// An accepted file is read (its first line, HandOverFirstLine; at most 64 KiB are read) and
// deleted through the handle it was checked on. When it cannot be deleted now (another program
// holds it open), its deletion is scheduled for the next start (ScheduleFileOperationOnReboot,
// kDeleteOnReboot). The result is the first line when that names an existing file (not a
// folder); nothing otherwise, for an empty file, for instance.
std::optional<std::wstring> TakeHandOverFile(const std::wstring& argument);

// Deletes the hand-over files of HandOverFolder() (IsHandOverFileName, no link) last written more
// than a day ago: hand-overs that no program took. Returns how many went.
size_t RemoveOldHandOverFiles();

}  // namespace tavik
