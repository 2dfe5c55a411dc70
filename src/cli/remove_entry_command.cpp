// tavik-cli remove-entry --index N: deletes the uninstall entry of record N from the registry
// (its key with every subkey, in the record's view) and says what it did; the key is kept in an
// undo run first, whose id it prints ("Undo:<id>") for `tavik-cli restore --run`.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "inventory/inventory_rows.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "inventory/software_info.h"

namespace tavik::cli {

int RemoveEntryCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(args, {{}, {L"--index"}}, error);
  if (!parsed) return UsageError(L"remove-entry: " + error);
  auto indexText = parsed->Option(L"--index");
  if (!indexText) return UsageError(L"remove-entry: --index N is required");
  auto index = ParseIndex(*indexText, 999999999);
  if (!index) return UsageError(L"remove-entry: \"" + *indexText + L"\" is no record index");

  ProgramImageLists images;
  InventoryRowList rows;
  TSoftwareInfo inventory(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                          SoftwareCachePath(), L"1 Item", L"%d Items", false);
  const TSoftInfoList& records = inventory.Records();
  const size_t n = size_t(*index);
  const std::wstring number = std::to_wstring(n);
  if (n >= records.size()) {
    WriteError(L"tavik-cli: remove-entry: no record " + number + L" (there are " +
               std::to_wstring(records.size()) + L"); nothing removed\n");
    return kFailed;
  }
  const TSoftInfo& record = *records[n];
  const std::wstring what = L"record " + number + L" (" + record.DisplayName + L")";
  const std::wstring key = record.RootKey + record.KeyPath;
  if (record.Hidden) {
    WriteError(L"tavik-cli: remove-entry: " + what + L" is hidden; nothing removed\n");
    return kFailed;
  }
  std::wstring undoRun;
  if (!inventory.RemoveEntry(n, &undoRun)) {
    WriteError(L"tavik-cli: remove-entry: the uninstall entry of " + what +
               (record.KeyPath.empty() ? L" has no registry key"
                                       : L" was not removed: " + key) +
               L"\n");
    return kFailed;
  }
  WriteOut(L"Removed the uninstall entry of " + what + L": " + key +
           (record.Is64Bit ? L" (64-bit view)" : L"") + L"\n");
  if (!undoRun.empty())
    WriteOut(L"Undo:" + undoRun + L" (tavik-cli restore --run " + undoRun + L")\n");
  return 0;
}

}  // namespace tavik::cli
