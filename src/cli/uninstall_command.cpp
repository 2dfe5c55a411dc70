// tavik-cli uninstall (--index N | --name "Display Name")... [--quiet] [--no-restore-point]
//                     [--no-backup] [--json]
// The uninstall run without windows: a System Restore point and a registry backup (once for the
// whole batch), then each program's uninstaller in the given order, waited for until its whole
// process tree has ended, and one block per program in the day's log.
//
// --quiet runs the entry's QuietUninstallString, or else the quiet form of its installer kind
// (quiet_form.h); a program without a silent form is refused (exit code 2), its kind named,
// before anything runs, rather than open a window nobody watches. The JSON says of each program
// its installer kind ("installer") and where the command came from ("quiet": "entry", "kind",
// or "none" for the program's own command). Ctrl+C ends the running wait (the
// uninstaller goes on) and the run stops there without a log, as Cancel does in the window.
//
// Exit code: 0 when every program's uninstall entry is gone afterwards, 1 when an uninstaller
// could not be started or an entry is still there, 2 for bad arguments.
#include <windows.h>

#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "cli/uninstall_run.h"
#include "inventory/inventory_rows.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "inventory/software_info.h"
#include "sys/text.h"

namespace tavik::cli {

int UninstallCommand(const std::vector<std::wstring>& args) {
  // --index and --name may be given many times: their order is the run's order.
  struct Named {
    bool byName;
    std::wstring text;
  };
  std::vector<Named> wanted;
  bool json = false, quiet = false;
  TCliSafeguards safeguards;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::wstring& arg = args[i];
    if (arg == L"--index" || arg == L"--name") {
      if (i + 1 >= args.size()) return UsageError(L"uninstall: " + arg + L" needs a value");
      wanted.push_back({arg == L"--name", args[++i]});
    } else if (arg == L"--json") {
      json = true;
    } else if (arg == L"--quiet") {
      quiet = true;
    } else if (arg == L"--no-restore-point") {
      safeguards.restorePoint = false;
    } else if (arg == L"--no-backup") {
      safeguards.backup = false;
    } else {
      return UsageError(L"uninstall: unknown argument \"" + arg + L"\"");
    }
  }
  if (wanted.empty()) return UsageError(L"uninstall: give --index N or --name NAME (one or more)");

  ProgramImageLists images;
  InventoryRowList rows;
  TSoftwareInfo inventory(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                          SoftwareCachePath(), L"1 Item", L"%d Items", false);
  const TSoftInfoList& records = inventory.Records();

  // Every program is found, and has its silent form when asked, before anything runs.
  std::vector<TCliUninstallTarget> targets;
  for (const Named& named : wanted) {
    size_t index = 0;
    if (!named.byName) {
      const auto parsed = ParseIndex(named.text, 999999999);
      if (!parsed) return UsageError(L"uninstall: \"" + named.text + L"\" is no record index");
      if (size_t(*parsed) >= records.size()) {
        WriteError(L"tavik-cli: uninstall: no record " + named.text + L" (there are " +
                   std::to_wstring(records.size()) + L"); nothing run\n");
        return kFailed;
      }
      index = size_t(*parsed);
    } else {
      std::optional<size_t> found;
      for (bool hidden : {false, true})
        for (size_t i = 0; i < records.size() && !found; ++i)
          if (records[i]->Hidden == hidden && EqualsIgnoreCase(records[i]->DisplayName, named.text))
            found = i;
      if (!found) {
        WriteError(L"tavik-cli: uninstall: no program named \"" + named.text +
                   L"\"; nothing run\n");
        return kFailed;
      }
      index = *found;
    }
    std::wstring refusal;
    auto target = UninstallTargetOf(records, index, quiet, refusal);
    if (!target) return UsageError(L"uninstall: " + refusal);
    targets.push_back(std::move(*target));
  }

  const TCliUninstallRun run = RunUninstallTargets(records, targets, safeguards);
  if (json) {
    JsonWriter out;
    out.BeginObject();
    WriteUninstallRunJson(out, run);
    out.EndObject();
    WriteOutUtf8(out.Text() + "\n");
  } else {
    WriteUninstallRunText(run);
  }
  return run.AllGone(targets.size()) ? 0 : kFailed;
}

}  // namespace tavik::cli
