// Fuzz target: the names found in the registry backup folder, read as backup and partial folder
// names and sorted for deletion. Checks that a name is taken for a backup only in the exact form
// the program writes, and that a deletion never names anything but an older backup.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "uninstall/backup_rules.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavik;
  if (size < 1) return 0;
  const size_t keep = data[0] % 8;
  // The rest as UTF-16 code units, names separated by '|'; the first name is the one just made.
  std::vector<std::wstring> names(1);
  for (size_t i = 1; i + 1 < size; i += 2) {
    const wchar_t c = wchar_t(data[i] | (data[i + 1] << 8));
    if (c == L'|')
      names.emplace_back();
    else
      names.back() += c;
  }
  for (const auto& name : names) {
    if (auto parts = ParseBackupFolderName(name))
      Check(BackupFolderName(parts->started, parts->sequence) == name);
    if (auto owner = ParsePartialFolderName(name)) {
      Check(!ParseBackupFolderName(name));
      const auto stamp = ParseBackupFolderName(name.substr(0, 19));
      Check(stamp && PartialFolderName(stamp->started, *owner) == name);
    }
  }
  const std::wstring& made = names.front();
  const std::vector<std::wstring> doomed = BackupFoldersToDelete(names, keep, made);
  size_t others = 0;
  for (const auto& name : names)
    if (name != made && ParseBackupFolderName(name)) ++others;
  const size_t othersKept = std::max<size_t>(keep, 1) - 1;
  Check(doomed.size() == (others > othersKept ? others - othersKept : 0));
  for (const auto& name : doomed) {
    Check(name != made);
    Check(ParseBackupFolderName(name).has_value());
    Check(std::find(names.begin(), names.end(), name) != names.end());
  }
  return 0;
}
