// The installer kind of a record, from its uninstall entry (read again from the registry, in the
// record's view) and its uninstaller's file: an open of the entry's key and, for the file, its
// headers and the 28 bytes where NSIS's header would be (nsis_mark.h).
#pragma once

#include <string>

#include "inventory/installer_kind.h"
#include "inventory/soft_info.h"

namespace tavik {

struct InstallerFacts {
  InstallerEvidence evidence;
  std::wstring QuietUninstallString;  // the entry's own, trimmed; empty when it has none
  InstallerKind kind = InstallerKind::Unknown;
};

// What the entry and the uninstaller's file say. A record without an entry of its own (a browser
// extension) or whose key is gone gives what its record holds.
InstallerFacts ReadInstallerFacts(const TSoftInfo& record);
inline InstallerKind InstallerKindOf(const TSoftInfo& record) {
  return ReadInstallerFacts(record).kind;
}

// Whether the file is an NSIS uninstaller (its first header marks one); false when it cannot be
// read.
bool IsNsisUninstallerFile(const std::wstring& path);

}  // namespace tavik
