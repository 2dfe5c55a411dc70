// The one door every path passes before it is judged, and the form it then travels in: the
// deletion, the quarantine, the restore and the log act on `path`, comparisons use `key`.
//
// `path` is the text form (path_form.h: full, "." and ".." resolved, backslashes, no trailing
// backslash) with short names made long where the path exists, in the letter case given or found
// on disk. `key` names the place itself, whatever the spelling: the longest existing part of the
// path is opened and asked where it lies (the system's final path of the handle, links followed),
// the rest appended, ASCII letters folded. So "C:\PROGRA~1\App", "c:\program files\app\.",
// another drive letter or a SUBST drive for the same folder, an administrative share of a local
// folder and Wine's "Z:" name of a prefix folder all give one key.
//
// Nothing is expanded: "%HOMEPATH%" is a name like any other. A path that is not fully qualified,
// climbs above its root or holds a character no name can hold gives an empty result.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

struct TCanonicalPath {
  std::wstring path;
  std::wstring key;
  explicit operator bool() const { return !path.empty(); }
};

TCanonicalPath CanonicalPathOf(std::wstring_view path);

// An entry of a folder that went through the door, by the name its listing gave, without asking
// the disk again: valid for an entry that is no link (the walker checked its attributes).
TCanonicalPath ChildPath(const TCanonicalPath& folder, std::wstring_view name);

// Whether key `inner` is key `outer` or lies below it.
bool KeyIsSameOrBelow(std::wstring_view inner, std::wstring_view outer);

}  // namespace tavik
