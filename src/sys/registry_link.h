// Registry symbolic links (keys made with REG_OPTION_CREATE_LINK, whose "SymbolicLinkValue" of
// type REG_LINK names another key): opening a path follows them silently, so a key that another
// user could make a link would lead a deletion or a restore into a key it never judged.
#pragma once

#include <windows.h>

#include <string>

namespace tavik {

// Whether the key at `path` below `root`, or any key between them, is a symbolic link that a
// standard user could have made. Each is opened with REG_OPTION_OPEN_LINK (the link itself, not
// what it names) in the view asked for. Only the user hives count (HKEY_CURRENT_USER and the
// hives of HKEY_USERS): the machine's links (CurrentControlSet; Wine's Wow6432Node\Classes) can be
// made by administrators only, and the system's own link of a user's classes ("Software\Classes"
// of the user's hive) is passed. A key that is not there ends the walk (false).
bool KeyPassesThroughLink(HKEY root, const std::wstring& path, bool view64);

}  // namespace tavik
