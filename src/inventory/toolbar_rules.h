// The rules of browser toolbars in the inventory: the records that stand for an Internet Explorer
// toolbar or a Firefox extension, where Firefox keeps a profile's extensions, the hiding of
// repeated toolbar records, and the matching of toolbars to the programs that installed them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "inventory/soft_info.h"

namespace tavik {

// A toolbar record: IsToolbar, HelpLink, Publisher and DisplayVersion "-", no uninstall entry
// (RootKey, KeyPath and UninstallString empty), size, date and icon unknown.
//
// Internet Explorer: the class identifier as found (braces included), the class's name, its
// server file (unquoted: the stored path is often in quotes), and the file's folder (with
// trailing backslash) as InstallLocation. Variables in the path stay as stored, so that a folder
// with "%" is refused by the safe-folder test.
std::unique_ptr<TSoftInfo> MakeExplorerToolbarRecord(std::wstring_view clsid,
                                                     std::wstring_view name,
                                                     std::wstring_view serverFile, bool view64);
// Firefox: the name trimmed and followed by " (Firefox)", the folder's install.rdf as
// ToolbarFile and the folder with a trailing backslash as InstallLocation; no class identifier.
std::unique_ptr<TSoftInfo> MakeFirefoxToolbarRecord(std::wstring_view name,
                                                    std::wstring_view extensionFolder);

// Whether a name says "toolbar" (ASCII case ignored).
bool IsToolbarName(std::wstring_view name);
// Whether an uninstall key of this name is Firefox's (it contains "Mozilla Firefox", ASCII case
// ignored).
bool NamesFirefox(std::wstring_view uninstallKeyName);

// "<application-data folder>\Mozilla\Firefox\"; empty when there is no application-data folder.
std::wstring FirefoxFolder(std::wstring_view appData);
// The extensions folder of a profile as profiles.ini describes it: "Path" below the Firefox
// folder when "IsRelative" is 1, else "Path" itself, followed by "\extensions". Empty when there
// is no "Path" (or, for a relative one, no Firefox folder): the text would otherwise name a folder
// at the root of the current drive.
std::wstring FirefoxExtensionsFolder(std::wstring_view firefoxFolder, int64_t isRelative,
                                     std::wstring_view path);

// Of the visible toolbar records from `first` on that name the same class identifier and the same
// file (ASCII case ignored), only the last stays visible; the others are hidden.
void HideRepeatedToolbars(TSoftInfoList& list, size_t first);

// Whether a registry program is the uninstall entry of a toolbar. The folders are the short forms
// of the two InstallLocations (empty for a folder that does not exist); `toolbarFolder` is the
// toolbar's InstallLocation as recorded. Either the program's name holds the toolbar's name, or
// the program's folder holds the toolbar's folder and the program's name or the toolbar's folder
// says "toolbar". Comparisons ignore ASCII case; an empty name or folder is held by nothing, and
// folders are compared with one trailing backslash each, so that a program folder written without
// it still holds the same folder of the toolbar.
bool ToolbarMatchesProgram(std::wstring_view programName, std::wstring_view programShortFolder,
                           std::wstring_view toolbarName, std::wstring_view toolbarShortFolder,
                           std::wstring_view toolbarFolder);

// The short (8.3) form of an existing path, empty for a path that does not exist.
using ShortPathForm = std::function<std::wstring(const std::wstring& path)>;

// Each visible toolbar record from `registryCount` on is matched against the visible records
// before `registryCount` (the registry's programs) in order; the first program that matches
// becomes a toolbar with the toolbar's class identifier and file, and the toolbar record is
// hidden.
void MatchToolbarsToPrograms(TSoftInfoList& list, size_t registryCount,
                             const ShortPathForm& shortForm);

}  // namespace tavik
