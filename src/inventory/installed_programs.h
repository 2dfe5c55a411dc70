// The inventory's registry side: every program of the uninstall entries of the local machine and
// of the current user, in the process's view and, on 64-bit Windows, in the 64-bit view.
#pragma once

#include <string>

#include "inventory/soft_info.h"

namespace tavik {

// Uninstall entries are read below this key of both roots.
inline constexpr wchar_t kUninstallKeyPath[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Appends every installed program to `list`: the uninstall entries of both views (duplicates
// folded), then browser toolbars and extensions, matched to the programs they belong to. The
// list is what one registry pass per view, one key after the other, would give; the keys are read
// side by side (each registry call waits on the system), a key that both views share is read
// once, whether Firefox is installed is taken from the keys the pass listed, and install folders
// are looked up through one TFolderPresence (a folder made in a listed parent during the pass is
// not seen).
void CollectInstalledPrograms(TSoftInfoList& list);

// One registry pass over both roots in one view; appends a record for each accepted entry, runs
// the duplicate filter over the whole list and returns the list's count.
size_t EnumerateUninstallEntries(TSoftInfoList& list, bool view64);

// The folder, a backslash and the name of the first "*.msi" file in it; empty when there is none.
std::wstring FindCachedMsiPackage(const std::wstring& folder);

}  // namespace tavik
