// Whether an entry that a folder lists is the folder's own: no junction or symbolic link leads
// from it to another place. Walks that must stay inside a folder (a profile's extensions, a
// program's files) ask before they step into an entry or record its path.
#pragma once

#include <windows.h>

#include <string>

namespace tavik {

// True when the entry `name` of `folder` (as FindFirstFileW/FindNextFileW gave it, with its
// attributes) is no link: it is not a reparse point (a junction or symbolic link on Windows, a
// host folder link under Wine), and, where the system can resolve an open handle (GetFinalPath-
// NameByHandleW), it resolves to the folder's resolved path followed by its own name. The second
// test catches a file link that the system shows as a plain file (Wine). False when the entry or
// the folder cannot be opened to be resolved.
bool IsOwnFolderEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry);

// The same two tests for a file or folder by its path, whose attributes the caller read: no
// reparse point, and it resolves to its folder's resolved path followed by its own name. A path
// with no folder part, or one that cannot be resolved, is not its own: false.
bool IsOwnPath(const std::wstring& path, DWORD attributes);

// True when the folder itself is no junction or symbolic link (no reparse point). False when it
// does not exist.
bool IsPlainFolder(const std::wstring& folder);

}  // namespace tavik
