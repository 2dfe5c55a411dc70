// The file of a forced uninstall: which files may be named for it, how a dropped or handed-over
// path becomes that file, and how the file itself is removed when no installed program owns it.
// The forced-uninstall window, the main window (for a file dropped on it or handed over from
// Explorer) and tavik-cli forced all go through these, so a path that one refuses the others
// refuse too.
#pragma once

#include <string>

namespace tavik {

// Whether a file may be uninstalled by force: its path holds no "%", passes the door
// (canonical_path.h) and lies nowhere in the Windows folder in any spelling (compared by the
// door's key: another letter or share of the volume, "..", Sysnative), and its folder is one that
// a program may own (IsSafeFolder: not a drive root, not the Windows, system or 32-bit system
// folder, not the user's Desktop, Start Menu or Recent folder). A file in such a folder is
// refused too: deleting it, or scanning its folder for leftovers, would take what belongs to the
// user or the system.
bool ForcedFileAccepted(const std::wstring& path);

// The file that a dropped or handed-over path names: a shortcut (".lnk", and ".ink" as some
// shells misspell it, any case) is followed to its local target, and the result must be an
// existing file that ForcedFileAccepted. Empty when it is not: a shortcut whose target cannot be
// read, lies on the network or is gone, a folder, a missing file, a refused path.
std::wstring ForcedFileFromPath(std::wstring path);

// What removing the forced file came to.
enum class TForcedFileOutcome {
  Missing,    // there was no such file: nothing was done
  Deleted,
  Scheduled,  // in use: it goes at the next start of the system
  Failed,     // neither deleted nor scheduled
  Refused,    // not a file ForcedFileAccepted: left alone
};

// Deletes the file as every leftover deletion does (leftover_deletion.h): the safety gate judges
// it, it is moved into a new undo run of the undo store (UndoRoot()) through a handle of the file
// itself, and a file in use is copied there and goes at the next start. A folder, or a path with
// nothing there, is Missing and left alone; a path that ForcedFileAccepted or the gate refuses is
// Refused and left alone, whoever hands it over; with no trusted undo store nothing is deleted
// (Failed). `undoRun`, when given, gets the run's id (empty when nothing was kept).
TForcedFileOutcome RemoveForcedFile(const std::wstring& path, std::wstring* undoRun = nullptr);

}  // namespace tavik
