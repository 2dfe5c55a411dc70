// The text form of a path that every place judgement starts from: full, backslashes only, no
// empty, "." or ".." pieces, no trailing backslash, nothing expanded. Pure text; what the disk
// says of a path (long names, links, volumes) is added by canonical_path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// The path with "/" made "\", the "\\?\" and "\\.\" prefixes dropped ("\\?\UNC\s\x" is "\\s\x"),
// empty, "." and ".." pieces resolved, trailing dots and spaces of each name dropped (the system
// drops them too) and no trailing backslash (a drive root stays "C:\", a share root is
// "\\server\share"). Letter case is kept; "%" is an ordinary character and nothing is expanded.
// Empty when the path is not fully qualified ("X:\..." or "\\server\share..."), when ".." climbs
// above its root, or when a name holds a character no file name can hold (a control character,
// < > : " | ? *).
std::wstring NormalPathText(std::wstring_view path);

// The non-empty pieces of a text between slashes and backslashes ("a\\\\b/c" gives a, b, c).
std::vector<std::wstring> SplitPathPieces(std::wstring_view text);

// Whether a name could be a file's: no control character, wildcard, quote, pipe, angle bracket or
// colon.
bool IsPossibleFileName(std::wstring_view name);

}  // namespace tavik
