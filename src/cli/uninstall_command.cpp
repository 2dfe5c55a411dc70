// tavik-cli uninstall (--index N | --name "Display Name")... [--quiet] [--no-restore-point]
//                     [--no-backup] [--json]
// The uninstall run without windows: a System Restore point and a registry backup (once for the
// whole batch), then each program's uninstaller in the given order, waited for until its whole
// process tree has ended, and one block per program in the day's log.
//
// --quiet runs the entry's QuietUninstallString, or for a Windows Installer product the silent
// form of its MsiExec command; a program without a silent form is refused (exit code 2) before
// anything runs, rather than open a window nobody watches. Ctrl+C ends the running wait (the
// uninstaller goes on) and the run stops there without a log, as Cancel does in the window.
//
// Exit code: 0 when every program's uninstall entry is gone afterwards, 1 when an uninstaller
// could not be started or an entry is still there, 2 for bad arguments.
#include <windows.h>

#include <atomic>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "inventory/inventory_rows.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "inventory/software_info.h"
#include "logs/log_blocks.h"
#include "logs/uninstall_log.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "uninstall/registry_backup.h"
#include "uninstall/restore_point.h"
#include "uninstall/run_rules.h"
#include "uninstall/uninstall_program.h"

namespace tavik::cli {

namespace {

std::atomic<bool> g_cancel{false};

BOOL WINAPI OnConsoleBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_cancel = true;
  return TRUE;
}

struct Target {
  size_t index = 0;
  std::wstring command;  // the silent form with --quiet; empty: the record's own command
};

std::wstring KeyPathOf(const TSoftInfo& record) {
  std::wstring path = record.KeyPath;
  while (!path.empty() && path.front() == L'\\') path.erase(0, 1);
  return path;
}

bool EntryExists(const TSoftInfo& record) {
  const HKEY root = RootKeyFromName(record.RootKey);
  return root != nullptr && !KeyPathOf(record).empty() &&
         bool(OpenRegKey(root, KeyPathOf(record), record.Is64Bit, KEY_QUERY_VALUE));
}

// The silent uninstall command of a record; empty when it has none.
std::wstring QuietCommandOf(const TSoftInfo& record) {
  const std::wstring quiet =
      Trim(ReadRegString(record.RootKey, KeyPathOf(record), L"QuietUninstallString",
                         record.Is64Bit));
  if (!quiet.empty()) return quiet;
  return MsiSilentUninstallCommand(UninstallCommandOf(record));
}

const wchar_t* RestorePointText(std::optional<RestorePointOutcome> outcome) {
  if (!outcome) return L"skipped";
  switch (*outcome) {
    case RestorePointOutcome::Created: return L"created";
    case RestorePointOutcome::NotAvailable: return L"not available";
    case RestorePointOutcome::Failed: return L"failed";
  }
  return L"failed";
}

const wchar_t* StatusText(TUninstallStatus status) {
  switch (status) {
    case TUninstallStatus::Ran: return L"ran";
    case TUninstallStatus::NotStarted: return L"not started";
    case TUninstallStatus::ExtensionRemoved: return L"extension removed";
    case TUninstallStatus::ExtensionKept: return L"extension not removed";
    case TUninstallStatus::NoRecord: return L"no record";
  }
  return L"no record";
}

struct Outcome {
  TUninstallProgramResult result;
  size_t index = 0;
  bool entryGone = false;
};

}  // namespace

int UninstallCommand(const std::vector<std::wstring>& args) {
  // --index and --name may be given many times: their order is the run's order.
  struct Named {
    bool byName;
    std::wstring text;
  };
  std::vector<Named> wanted;
  bool json = false, quiet = false, restorePoint = true, backup = true;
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
      restorePoint = false;
    } else if (arg == L"--no-backup") {
      backup = false;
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
  std::vector<Target> targets;
  for (const Named& named : wanted) {
    Target target;
    if (!named.byName) {
      const auto index = ParseIndex(named.text, 999999999);
      if (!index) return UsageError(L"uninstall: \"" + named.text + L"\" is no record index");
      if (size_t(*index) >= records.size()) {
        WriteError(L"tavik-cli: uninstall: no record " + named.text + L" (there are " +
                   std::to_wstring(records.size()) + L"); nothing run\n");
        return kFailed;
      }
      target.index = size_t(*index);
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
      target.index = *found;
    }
    const TSoftInfo& record = *records[target.index];
    const bool extension = record.IsToolbar && ContainsIgnoreCase(record.ToolbarFile, L"install.rdf");
    if (quiet && !extension) {
      target.command = QuietCommandOf(record);
      if (target.command.empty())
        return UsageError(L"uninstall: " + record.DisplayName +
                          L" has no silent uninstall (no QuietUninstallString, not a Windows "
                          L"Installer product); run it without --quiet; nothing run");
    }
    targets.push_back(std::move(target));
  }

  SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
  std::optional<RestorePointOutcome> point;
  if (restorePoint) point = WaitForRestorePoint(nullptr, L"", L"");
  std::optional<TRegistryBackupResult> saved;
  if (backup && !g_cancel) saved = WaitForRegistryBackup(nullptr, L"", L"");

  std::vector<Outcome> outcomes;
  std::vector<std::wstring> logLines;
  for (const Target& target : targets) {
    if (g_cancel) break;
    const TSoftInfo& record = *records[target.index];
    TRunWaitHooks hooks;
    hooks.cancel = &g_cancel;
    Outcome outcome;
    outcome.index = target.index;
    outcome.result = UninstallProgram(records, int(target.index),
                                      L"Standard Uninstall " + record.DisplayName, hooks,
                                      target.command);
    outcome.entryGone = !EntryExists(record);
    TUninstallLogEntry entry;
    entry.Name = outcome.result.Name;
    entry.DateText = LogDateTextNow();
    if (!UninstallRan(outcome.result)) {
      entry.Result = L"Not run: the uninstaller could not be started";
      if (outcome.result.Wait.StartError != 0)
        entry.Result += L" (" + std::to_wstring(outcome.result.Wait.StartError) + L")";
    }
    for (std::wstring& line : UninstallBlockLines(entry)) logLines.push_back(std::move(line));
    outcomes.push_back(std::move(outcome));
  }
  SetConsoleCtrlHandler(OnConsoleBreak, FALSE);
  const bool cancelled = g_cancel.load();
  const bool logged = !cancelled && WriteUninstallLog(logLines);

  bool allGone = !cancelled && outcomes.size() == targets.size();
  for (const Outcome& outcome : outcomes) allGone = allGone && outcome.entryGone;

  if (json) {
    JsonWriter out;
    out.BeginObject();
    out.Key("restorePoint");
    out.String(RestorePointText(point));
    out.Key("backup");
    if (!saved) {
      out.String(L"skipped");
    } else {
      out.BeginObject();
      out.Key("made");
      out.Boolean(saved->made);
      out.Key("folder");
      out.String(saved->folder);
      out.Key("reason");
      out.String(saved->reason);
      out.EndObject();
    }
    out.Key("cancelled");
    out.Boolean(cancelled);
    out.Key("logged");
    out.Boolean(logged);
    out.Key("programs");
    out.BeginArray();
    for (const Outcome& outcome : outcomes) {
      const TUninstallProgramResult& r = outcome.result;
      out.BeginObject();
      out.Key("index");
      out.Integer(int64_t(outcome.index));
      out.Key("name");
      out.String(r.Name);
      out.Key("status");
      out.String(StatusText(r.Status));
      out.Key("command");
      out.String(r.Command);
      out.Key("exitCode");
      if (r.Wait.ExitCodeKnown)
        out.Integer(int64_t(r.Wait.ExitCode));
      else
        out.String(L"");
      out.Key("startError");
      out.Integer(int64_t(r.Wait.StartError));
      out.Key("waitedMs");
      out.Integer(int64_t(r.Wait.WaitedMs));
      out.Key("processes");
      out.Integer(int64_t(r.Wait.MostProcesses));
      out.Key("browsersLeft");
      out.Boolean(r.Wait.BrowsersLeft);
      out.Key("entryGone");
      out.Boolean(outcome.entryGone);
      out.EndObject();
    }
    out.EndArray();
    out.EndObject();
    WriteOutUtf8(out.Text() + "\n");
  } else {
    WriteOut(std::wstring(L"Restore point: ") + RestorePointText(point) + L"\n");
    WriteOut(L"Registry backup: " +
             (!saved ? std::wstring(L"skipped")
                     : saved->made ? L"made in " + saved->folder
                                   : L"not made: " + saved->reason) +
             L"\n");
    for (const Outcome& outcome : outcomes) {
      const TUninstallProgramResult& r = outcome.result;
      std::wstring line = L"[" + std::to_wstring(outcome.index) + L"] " + r.Name + L": " +
                          StatusText(r.Status);
      if (r.Status == TUninstallStatus::Ran)
        line += L", " + (r.Wait.ExitCodeKnown ? L"exit code " + std::to_wstring(r.Wait.ExitCode)
                                              : std::wstring(L"still running")) +
                L", waited " + std::to_wstring(r.Wait.WaitedMs) + L" ms";
      if (r.Status == TUninstallStatus::NotStarted)
        line += L" (error " + std::to_wstring(r.Wait.StartError) + L"): " + r.Command;
      line += outcome.entryGone ? L"; entry gone" : L"; entry still there";
      WriteOut(line + L"\n");
    }
    if (cancelled) WriteOut(L"Cancelled: the run stopped, nothing was logged\n");
  }
  return allGone ? 0 : kFailed;
}

}  // namespace tavik::cli
