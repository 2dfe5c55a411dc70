// Readers of TScanIndex's parts: each walks one open base key in the registry's order and
// appends what the area rules test. They return false when `stop` answered true (the part is
// then unfinished).
#pragma once

#include "leftovers/scan_index.h"

namespace tavik::scan_index {

// Class identifiers below an open CLSID key.
bool ReadClassIds(HKEY clsids, REGSAM access, const TScanIndex::StopTest& stop,
                  std::vector<TClassIdEntry>& out);
// Classes and file types below an open classes base.
bool ReadClasses(HKEY base, REGSAM access, const TScanIndex::StopTest& stop,
                 std::vector<TClassEntry>& out);
// The default text of each file type of `classes` below the same base.
bool ReadFileTypeClasses(HKEY base, REGSAM access, const std::vector<TClassEntry>& classes,
                         const TScanIndex::StopTest& stop,
                         std::vector<std::optional<std::wstring>>& out);
// Interfaces below an open Interface key.
bool ReadInterfaces(HKEY interfaces, REGSAM access, const TScanIndex::StopTest& stop,
                    std::vector<TInterfaceEntry>& out);
// The win32 files of an open type library key that the library search looks at.
void ReadLibraryFiles(HKEY library, REGSAM access, std::vector<std::wstring>& out);
// The subkeys of an open key with their values.
bool ReadKeyValues(HKEY parent, REGSAM access, const TScanIndex::StopTest& stop,
                   std::vector<TKeyValues>& out);
// The vendor keys below an open SOFTWARE key, each with its whole subtree.
bool ReadVendors(HKEY software, REGSAM access, const TScanIndex::StopTest& stop,
                 std::vector<TVendorEntry>& out);

}  // namespace tavik::scan_index
