// Windows shortcut (.lnk) files: the kind of target they have and their local target, read from
// the file's bytes (sys/shortcut_bytes.h) without the shell.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "sys/shortcut_bytes.h"

namespace tavik {

// A ShortcutLinkKind: kShortcutMissing when no such file exists, kShortcutReadError when it
// cannot be read, otherwise what its bytes say.
int ShortcutLinkType(const std::wstring& file);

// The local target path of a shortcut of kind kShortcutLocal, else empty. The candidates of the
// bytes are tried in order (the ANSI path through the system's ANSI code page, the same bytes as
// character codes, the wide texts after them); the first that names an existing file is the
// result, and the last one stands when none does. Any error gives the empty string.
std::wstring ShortcutTarget(const std::wstring& file);

// Calls `visit` with the path and directory entry of every shortcut file (".lnk") in `base`, and
// with `recursive` in its folders too (never through a junction or symbolic link); names beginning
// with "." are passed over. Every entry looked at counts down `budget`; the walk ends when it is
// used up or `visit` answers false.
void ForEachShortcutFile(
    const std::wstring& base, bool recursive, size_t& budget,
    const std::function<bool(const std::wstring& path, const WIN32_FIND_DATAW& entry)>& visit);

}  // namespace tavik
