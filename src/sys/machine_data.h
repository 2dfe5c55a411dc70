// The program's folder for what the elevated program must be able to trust: the undo runs and the
// journal of removed programs. It lies under ProgramData ("<common application data>\Tavik\Tavik
// Uninstaller"), is created with an access list that lets only SYSTEM and the Administrators in
// (protected: nothing inherited from above), and is checked before every use: a folder whose list
// was widened (anyone else allowed in, also through entries inherited again from above), whose
// owner is someone else, or which is a link, is refused with the reason, and nothing in it is
// read or written.
//
// Under Wine 8 a folder keeps no access list of its own: Wine turns the list into the Unix
// permissions of the owner and the others and reads back SYSTEM and the owner (the program's
// user), plus Everyone when the others may write. So Everyone let in is seen there; entries for
// other accounts and the protection flag are not kept.
#pragma once

#include <string>

namespace tavik {

struct TMachineDataFolder {
  std::wstring path;     // without a trailing backslash; empty when refused
  std::wstring problem;  // why it was refused, in plain words
  explicit operator bool() const { return !path.empty(); }
};

// The folder, each level created (with its access list) when missing and checked.
TMachineDataFolder MachineDataFolder();

// Checks a folder as MachineDataFolder checks its own: true when it is no link, and its owner and
// every entry of its access list that allows changes are SYSTEM, the Administrators or this
// program's own user (the account it runs as, elevated); otherwise false with the reason.
bool IsTrustedFolder(const std::wstring& folder, std::wstring& problem);

// Creates `folder` (its parent must exist) with the access list above; true when it was made or
// exists already as a folder.
bool CreateTrustedFolder(const std::wstring& folder);

}  // namespace tavik
