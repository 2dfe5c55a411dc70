// The file of a forced uninstall: which files may be named for it, how a dropped or handed-over
// path becomes that file, and how the file itself is removed when no installed program owns it.
// The forced-uninstall window, the main window (for a file dropped on it or handed over from
// Explorer) and tavik-cli forced all go through these, so a path that one refuses the others
// refuse too.
#pragma once

#include <string>

namespace tavik {

// Whether a file may be uninstalled by force: its path holds no "%", and its folder is one that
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

// Deletes the file; when it cannot be deleted now, has the system delete it at its next start.
// A folder, or a path with nothing there, is Missing and left alone; a path that
// ForcedFileAccepted refuses is Refused and left alone, whoever hands it over.
TForcedFileOutcome RemoveForcedFile(const std::wstring& path);

}  // namespace tavik
