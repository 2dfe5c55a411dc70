// Browser toolbars in the inventory: Internet Explorer toolbars (classes listed under the
// browser's Toolbar keys) and Firefox extensions whose name says "toolbar", added to the list of
// installed programs and matched to the uninstall entries that installed them.
#pragma once

#include <cstddef>
#include <string>

#include "inventory/soft_info.h"

namespace tavik {

// Internet Explorer's toolbar registrations, below HKEY_CURRENT_USER and HKEY_LOCAL_MACHINE.
inline constexpr wchar_t kExplorerToolbarKeyPath[] =
    L"\\SOFTWARE\\Microsoft\\Internet Explorer\\Toolbar";

// Appends a record for each Internet Explorer toolbar registered in the view (the 64-bit view
// with `view64`) whose server file lies in a safe folder (IsSafeFolder); without `view64`, and
// when Firefox is installed, also one for each extension of the first Firefox profile whose name
// says "toolbar" (the walk follows no link: an extensions folder, extension folder or install.rdf
// that is a junction or symbolic link gives no record). Then hides the repeated records among
// those it appended (the last of each stays) and returns the list's count.
size_t EnumerateToolbars(TSoftInfoList& list, bool view64);
// The same, with IsFirefoxInstalled's answer known already (a registry pass listed those keys).
size_t EnumerateToolbars(TSoftInfoList& list, bool view64, bool firefoxInstalled);

// Whether an uninstall key of HKEY_LOCAL_MACHINE (the process's own view) is named after Firefox.
bool IsFirefoxInstalled();

// The extension name of an install.rdf file (ExtensionNameFromText of InstallRdfText), not
// trimmed; empty when the file cannot be read.
std::wstring ReadExtensionName(const std::wstring& path);

// The short (8.3) form of an existing path; empty when the system gives none (a missing path).
std::wstring ShortPathName(const std::wstring& path);

// Matches the toolbar records from `registryCount` on to the registry's programs before it
// (MatchToolbarsToPrograms with the file system's short forms).
void MatchToolbars(TSoftInfoList& list, size_t registryCount);

}  // namespace tavik
