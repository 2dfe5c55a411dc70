// The text rules of the safety gate: the form in which paths and key paths are compared, the
// registry keys that are never anyone's leftover (roots, the keys of the areas the scan walks),
// the classes Windows registers itself and the parts of them a program may own, and whether a
// registration's text names a file outside the program's folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// A path in the form the gate compares: backslashes only, no empty, "." or ".." pieces, no
// trailing backslash (a drive root stays "c:\"), ASCII letters folded. "\\?\" and "\\.\" prefixes
// are dropped ("\\?\UNC\s\x" is "\\s\x"). Empty when the path is not fully qualified ("X:\..." or
// "\\server\share..."), when ".." climbs above its root, or when a name holds a character no
// file name can hold (a control character, < > : " | ? *).
std::wstring ComparablePath(std::wstring_view path);

// Whether a comparable path is a drive root ("c:\") or a share root ("\\server\share").
bool IsRootPath(std::wstring_view comparable);

// Whether comparable `path` is `folder` or lies below it.
bool IsSameOrInside(std::wstring_view path, std::wstring_view folder);

// The pieces of a comparable path below its root ("c:\a\b" gives "a", "b").
std::vector<std::wstring> PathPieces(std::wstring_view comparable);

// Registry roots as the scanner writes them.
inline constexpr uint32_t kClassesRootCode = 0x80000000u;
inline constexpr uint32_t kCurrentUserCode = 0x80000001u;
inline constexpr uint32_t kLocalMachineCode = 0x80000002u;
inline constexpr uint32_t kUsersCode = 0x80000003u;

// A key path in the form the gate compares: no leading, trailing or doubled backslashes, ASCII
// folded; below HKEY_USERS the user's id is dropped, "wow6432node" right after "software" (and
// after "software\classes") is dropped, and "controlset001" and its kin read "currentcontrolset".
// The root is folded in: classes-root paths are given as "software\classes\...".
std::wstring ComparableKeyPath(uint32_t root, std::wstring_view keyPath);

// A key that is never offered or deleted: a root, a key too near the root (HKEY_LOCAL_MACHINE
// \SOFTWARE), a key an area of the scan walks or any key above one (Uninstall, Run, CLSID,
// Interface, TypeLib, AppID, Services, Enum, Classes, the installer's data ...), and a device key
// above a device (Enum\Root). `keyPath` as the scan gives it.
bool IsDegenerateKey(uint32_t root, std::wstring_view keyPath);

// The class a key belongs to when it lies in a classes root (HKEY_CLASSES_ROOT, SOFTWARE\Classes
// of the machine or the user): the class's name ("txtfile", ".txt", "CLSID") and the path below
// the class key, both folded. `isClass` false for any other key.
struct TClassKey {
  bool isClass = false;
  std::wstring name;
  std::wstring rest;  // empty for the class key itself
};
TClassKey ClassKeyOf(uint32_t root, std::wstring_view keyPath);

// Whether Windows itself registers the class ("txtfile", ".txt", "htmlfile", "http", "*" ...):
// such a class is shared by every program whatever it points at.
bool IsWindowsClass(std::wstring_view name);

// Within a shared class, whether the key (or a value of the key) `rest` below the class key may be
// a program's own: a verb (shell\VERB and below), a shell extension handler (shellex\TYPE\HANDLER
// and below) or, for values only, a program's entry of the OpenWithProgids and OpenWithList lists.
bool IsOwnPartOfSharedClass(std::wstring_view rest, bool isValue);

// Whether a registration's text names a file or folder outside the folder `searchKey` (folded,
// with a trailing backslash): every drive-qualified ("x:\...") or UNC path in the text is looked
// at, quoted or not, environment references ("%windir%\...") count as outside. Text that names no
// path ("Apartment", "{guid}", "1") names nothing outside. An empty search key makes every path
// outside.
bool NamesPathOutside(std::wstring_view text, std::wstring_view searchKey);

// The places a registration's text names: from each drive-qualified ("x:\...") or UNC path in the
// text to the next quote, comma or semicolon (what follows a path's end, a switch or an icon
// index, lies beyond any place and is harmless to a look-up that climbs to the nearest owner).
std::vector<std::wstring> PathsNamedIn(std::wstring_view text);

}  // namespace tavik
