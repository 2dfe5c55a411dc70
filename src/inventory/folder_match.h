// FindByFolder: the installed program that a file belongs to, found by the file's folder alone.
// The forced uninstall asks it for a file the user named: the program whose install folder is the
// very folder that holds the file is the one to uninstall; a file in a sub-folder of it, or a
// program that recorded no install folder, matches nothing.
#pragma once

#include <string>
#include <string_view>

#include "inventory/soft_info.h"

namespace tavik {

struct TFolderMatch {
  int Index = -1;  // the record's index in the list; -1: no program matches
  std::wstring DisplayName;
  std::wstring InstallDate;
  std::wstring UseSize;

  bool Found() const { return Index >= 0; }
};

// The first visible record, in list order, whose InstallLocation is the folder of `file` (the
// path up to its last backslash or slash). Both folders are compared with slashes as backslashes,
// one trailing backslash, and ASCII letters folded. Hidden records (programs gone since the list
// was read) and records without an install location never match, and neither does a file path
// without a folder.
TFolderMatch FindByFolder(const TSoftInfoList& records, std::wstring_view file);

}  // namespace tavik
