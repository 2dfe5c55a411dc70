// tavik-cli export --file PATH: writes the main window's "Export Application List" file (the
// program's visible records with what the software cache supplied, English labels) without
// opening it. PATH gets ".txt" appended as the window's save dialog does.
#include "app/application_list_file.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "inventory/inventory_rows.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "inventory/software_info.h"
#include "sys/path_names.h"

namespace tavik::cli {

int ExportCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(args, {{}, {L"--file"}}, error);
  if (!parsed) return UsageError(L"export: " + error);
  auto chosen = parsed->Option(L"--file");
  if (!chosen || chosen->empty()) return UsageError(L"export: --file PATH is required");
  const std::wstring path = FullPathName(ExportFileName(*chosen));
  if (path.empty()) return UsageError(L"export: \"" + *chosen + L"\" is no file name");

  ProgramImageLists images;
  InventoryRowList rows;
  TSoftwareInfo inventory(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                          SoftwareCachePath(), L"1 Item", L"%d Items", false);
  const TSoftInfoList& records = inventory.Records();
  const std::wstring text = ApplicationListText({}, CurrentExportHeader(), records);
  if (!WriteApplicationListFile(path, text)) {
    WriteError(L"tavik-cli: export: cannot write " + path + L"\n");
    return kFailed;
  }
  size_t count = 0;
  for (const auto& record : records) count += record && !record->Hidden;
  WriteOut(L"Wrote " + std::to_wstring(count) + (count == 1 ? L" program to " : L" programs to ") +
           path + L"\n");
  return 0;
}

}  // namespace tavik::cli
