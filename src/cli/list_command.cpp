// tavik-cli list [--json] [--all]: the installed programs in record order.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/record_output.h"
#include "inventory/installed_programs.h"

namespace tavik::cli {

int ListCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(args, {{L"--json", L"--all"}, {}}, error);
  if (!parsed) return UsageError(L"list: " + error);

  TSoftInfoList list;
  CollectInstalledPrograms(list);
  auto records = SelectRecords(list, parsed->Has(L"--all"));
  if (parsed->Has(L"--json")) WriteOutUtf8(RecordsJson(records));
  else WriteOut(RecordsTable(records));
  return 0;
}

}  // namespace tavik::cli
