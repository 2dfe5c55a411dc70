// The forms of a path that comparisons of places need: full, long, and as the system resolves an
// open handle (links followed).
#pragma once

#include <windows.h>

#include <string>

namespace tavik {

// GetFullPathNameW: relative to the current folder, "." and ".." resolved, slashes made
// backslashes. Empty when the system refuses the path.
std::wstring FullPathName(const std::wstring& path);

// GetLongPathNameW: every short (8.3) name made long. Empty when the path does not exist.
std::wstring LongPathName(const std::wstring& path);

// Whether the system can say where an open handle leads (GetFinalPathNameByHandleW, from Vista
// on; looked up at run time).
bool CanResolveHandles();

// Where the open file or folder lies as the system resolves it, links followed, in the form
// "C:\..." or "\\server\share\..." (without the "\\?\" of the system's answer). Empty when the
// system cannot tell.
std::wstring ResolvedPathOfHandle(HANDLE handle);

// The length of the path's root: 2 for "C:\...", the length of "\\server\share" for a UNC path,
// 0 for any other path.
size_t PathRootLength(const std::wstring& path);

}  // namespace tavik
