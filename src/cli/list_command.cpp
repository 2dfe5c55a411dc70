// tavik-cli list [--json] [--all]: the installed programs in record order; the JSON adds each
// program's installer kind ("installer": msi, nsis, inno, burn, installshield, squirrel, store or
// unknown), read from its entry and its uninstaller's file.
// tavik-cli list [--category C] [--search TEXT] [--analyze] [--json]: the rows of one of the main
// window's category views, as its list shows them, with what the software cache supplied;
// --analyze runs one analysis pass first, waits for it and so writes the cache.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/record_output.h"
#include "inventory/installed_programs.h"
#include "inventory/installer_evidence.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "inventory/software_info.h"

namespace tavik::cli {

namespace {

struct CategoryName {
  const wchar_t* name;
  CategoryKind kind;
};
// The main window's six buttons.
constexpr CategoryName kCategories[] = {
    {L"all", kAllPrograms},     {L"toolbars", kToolbarPrograms}, {L"recent", kRecentlyInstalled},
    {L"large", kLargePrograms}, {L"rarely", kRarelyUsedPrograms}, {L"updates", kWindowsUpdates},
};

int ListRecords(const ParsedArguments& parsed) {
  TSoftInfoList list;
  CollectInstalledPrograms(list);
  auto records = SelectRecords(list, parsed.Has(L"--all"));
  if (parsed.Has(L"--json")) {
    for (IndexedRecord& record : records)
      record.installer = InstallerKindId(InstallerKindOf(*record.record));
    WriteOutUtf8(RecordsJson(records));
  } else {
    WriteOut(RecordsTable(records));
  }
  return 0;
}

int ListRows(const ParsedArguments& parsed) {
  if (parsed.Has(L"--all"))
    return UsageError(L"list: --all lists hidden records; it does not go with --category, "
                      L"--search or --analyze");
  CategoryKind kind = kAllPrograms;
  if (auto name = parsed.Option(L"--category")) {
    const CategoryName* found = nullptr;
    for (const auto& category : kCategories)
      if (*name == category.name) found = &category;
    if (!found)
      return UsageError(L"list: unknown category \"" + *name +
                        L"\" (all, toolbars, recent, large, rarely, updates)");
    kind = found->kind;
  }
  const bool analyze = parsed.Has(L"--analyze");

  ProgramImageLists images;
  InventoryRowList rows;
  TSoftwareInfo inventory(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                          SoftwareCachePath(), L"1 Item", L"%d Items", analyze);
  if (analyze) inventory.WaitForAnalysis(INFINITE);
  inventory.ShowCategory(&rows, kind, parsed.Option(L"--search").value_or(L""));
  if (parsed.Has(L"--json")) WriteOutUtf8(RowsJson(rows.Rows()));
  else WriteOut(RowsText(rows.Rows()));
  return 0;
}

}  // namespace

int ListCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(
      args, {{L"--json", L"--all", L"--analyze"}, {L"--category", L"--search"}}, error);
  if (!parsed) return UsageError(L"list: " + error);
  const bool rows = parsed->Option(L"--category") || parsed->Option(L"--search") ||
                    parsed->Has(L"--analyze");
  return rows ? ListRows(*parsed) : ListRecords(*parsed);
}

}  // namespace tavik::cli
