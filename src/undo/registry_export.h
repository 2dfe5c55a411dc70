// Reads what a registry item holds, in the item's own view, into backup-file sections
// (reg_file_writer.h): a key with every value and every subkey below it (the key first, then
// each subkey with its own subkeys, in the order the registry lists them), or one value under
// its key. Values keep their exact type number and bytes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "undo/reg_file_writer.h"

namespace tavik {

enum class TExportOutcome {
  Exported,  // the sections hold it
  Absent,    // the key (or value) is not there: nothing to keep
  Failed,    // something of it could not be read (error holds the system's code), or a name in
             // it holds a line break, which the backup file cannot hold (ERROR_INVALID_DATA)
};

struct TRegistryExport {
  TExportOutcome outcome = TExportOutcome::Failed;
  DWORD error = 0;
  // The key below the root as the registry names it from the 64-bit view (a redirected 32-bit
  // key reads SOFTWARE\Wow6432Node\..., Wow6432Node\CLSID\...), so that regedit imports the
  // sections into the item's view; the sections' paths start with the root's name and this.
  std::wstring regPath;
  std::vector<TRegSection> sections;
};

// `root` is one of the predefined roots; `keyPath` below it, without a leading backslash.
TRegistryExport ExportRegistryKey(HKEY root, const std::wstring& keyPath, bool view64);
TRegistryExport ExportRegistryValue(HKEY root, const std::wstring& keyPath,
                                    const std::wstring& valueName, bool view64);

// The path that the registry's own name of the open key `key` gives for `keyPath`: keyPath with
// the "Wow6432Node" the 32-bit view inserted, or keyPath itself when the key is not redirected
// or its name cannot be read.
std::wstring RedirectedKeyPath(HKEY key, const std::wstring& keyPath);

// "HKEY_LOCAL_MACHINE" ... for a predefined root; empty for anything else.
std::wstring RootKeyName(HKEY root);

}  // namespace tavik
