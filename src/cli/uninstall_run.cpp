/*
 * Runs a list of uninstall targets from the command line. Each target is built from its record,
 * and a silent command is chosen for it when quiet is asked. The run then takes the restore point
 * and the registry backup. For each target it journals the record, runs the uninstaller, checks
 * whether the uninstall entry is gone and collects log lines. It writes the log at the end unless
 * Ctrl+C came. One process-wide atomic flag, set by the handler that TConsoleBreak installs, is
 * read between steps and handed to each uninstaller wait so that the wait can end early. The
 * resulting TCliUninstallRun is printed either as JSON members or as text lines.
 */
#include "cli/uninstall_run.h"

#include <windows.h>

#include <atomic>

#include "cli/console.h"
#include "inventory/installer_evidence.h"
#include "logs/log_blocks.h"
#include "logs/uninstall_log.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "uninstall/removal_journal.h"
#include "uninstall/run_rules.h"

namespace tavik::cli {

namespace {

// The console control handler runs on its own thread and sets this flag. The run loop and each
// uninstaller wait (through hooks.cancel) read it, so it is atomic for the write to be seen across
// threads.
std::atomic<bool> g_cancel{false};

// Other events (close, logoff, shutdown) return FALSE, so the next handler in the chain still gets
// them. Returning TRUE for Ctrl+C and Ctrl+Break keeps the process from being ended.
BOOL WINAPI OnConsoleBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_cancel = true;
  return TRUE;
}

// Strips every leading backslash, so "\\Software\\X" becomes "Software\\X"; a path made only of
// backslashes becomes empty.
std::wstring KeyPathOf(const TSoftInfo& record) {
  std::wstring path = record.KeyPath;
  while (!path.empty() && path.front() == L'\\') path.erase(0, 1);
  return path;
}

// An empty optional means no restore point was asked for. The return after the switch reports any
// value outside the listed cases as a failure.
const wchar_t* RestorePointText(std::optional<RestorePointOutcome> outcome) {
  if (!outcome) return L"skipped";
  switch (*outcome) {
    case RestorePointOutcome::Created: return L"created";
    case RestorePointOutcome::NotAvailable: return L"not available";
    case RestorePointOutcome::Failed: return L"failed";
  }
  return L"failed";
}

// The return after the switch maps a value outside the listed cases to "no record".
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

}  // namespace

// A cancelled run, or one that stopped with fewer outcomes than targets, is never all gone. For
// example, 3 targets with a break after 2 compares 2 with 3 and gives false. With zero targets and
// no cancel the result is true.
bool TCliUninstallRun::AllGone(size_t targets) const {
  bool gone = !cancelled && outcomes.size() == targets;
  for (const TCliUninstallOutcome& outcome : outcomes) gone = gone && outcome.entryGone;
  return gone;
}

// `index` must name an existing record in `records`, because it is dereferenced as is.
std::optional<TCliUninstallTarget> UninstallTargetOf(const TSoftInfoList& records, size_t index,
                                                     bool quiet, std::wstring& refusal) {
  TCliUninstallTarget target;
  target.index = index;
  const TSoftInfo& record = *records[index];
  const InstallerFacts facts = ReadInstallerFacts(record);
  target.installer = facts.kind;
  // A browser extension is removed by deleting its file: quiet as it is.
  const bool extension = record.IsToolbar && ContainsIgnoreCase(record.ToolbarFile, L"install.rdf");
  // Without quiet, and for an extension, the target keeps an empty command and quiet stays None,
  // so the record's own uninstall command is used.
  if (!quiet || extension) return target;
  const QuietForm form = QuietFormOf(facts.QuietUninstallString, facts.kind, facts.evidence);
  // None means neither the QuietUninstallString nor the installer kind gave a silent form.
  // `refusal` is filled and no target is returned, so the caller runs nothing.
  if (form.source == QuietSource::None) {
    refusal = record.DisplayName + L" has no silent uninstall (" + form.refusal +
              L", no QuietUninstallString); run it without --quiet; nothing run";
    return std::nullopt;
  }
  target.command = form.command;
  target.quiet = form.source;
  return target;
}

// Installing the handler here and removing it in the destructor limits Ctrl+C handling to the
// lifetime of one object. CancelRequested is static because the flag is file-wide.
TConsoleBreak::TConsoleBreak() { SetConsoleCtrlHandler(OnConsoleBreak, TRUE); }
TConsoleBreak::~TConsoleBreak() { SetConsoleCtrlHandler(OnConsoleBreak, FALSE); }
bool TConsoleBreak::CancelRequested() { return g_cancel.load(); }

// The restore point is taken first. The backup is skipped if Ctrl+C arrived while the restore
// point was being waited for, which needs a TConsoleBreak to be alive.
void RunSafeguards(const TCliSafeguards& safeguards, TCliUninstallRun& run) {
  if (safeguards.restorePoint) run.point = WaitForRestorePoint(nullptr, L"", L"");
  if (safeguards.backup && !g_cancel) run.saved = WaitForRegistryBackup(nullptr, L"", L"");
}

TCliUninstallRun RunUninstallTargets(const TSoftInfoList& records,
                                     const std::vector<TCliUninstallTarget>& targets,
                                     const TCliSafeguards& safeguards) {
  TCliUninstallRun run;
  // The handler is on before the safeguards start, so Ctrl+C during them is caught. It is removed
  // when onBreak leaves scope at the return.
  TConsoleBreak onBreak;
  RunSafeguards(safeguards, run);
  std::vector<std::wstring> logLines;
  for (const TCliUninstallTarget& target : targets) {
    // A cancel stops the loop before the next uninstaller starts. The uninstaller that is running
    // has its wait ended through hooks.cancel instead.
    if (g_cancel) break;
    const TSoftInfo& record = *records[target.index];
    TRunWaitHooks hooks;
    hooks.cancel = &g_cancel;
    TCliUninstallOutcome outcome;
    outcome.index = target.index;
    outcome.installer = target.installer;
    outcome.quiet = target.quiet;
    // Journaled before its uninstaller starts: its leftovers can be found if the run is cut off.
    const std::vector<long long> ids = TRemovalJournal(JournalPath()).Add({&record});
    // Add returns one id per record given; an empty result leaves journalId at 0, meaning no
    // journal entry.
    outcome.journalId = ids.empty() ? 0 : ids.front();
    outcome.result = UninstallProgram(records, int(target.index),
                                      L"Standard Uninstall " + record.DisplayName, hooks,
                                      target.command);
    // Checked right after the wait. An uninstaller whose wait was cut off may still be working, so
    // its entry can show as still there.
    outcome.entryGone = !UninstallEntryExists(record);
    TUninstallLogEntry entry;
    entry.Name = outcome.result.Name;
    entry.DateText = LogDateTextNow();
    // Only a failed start gets a Result text. The start error is appended only when it is nonzero,
    // for example "... could not be started (2)".
    if (!UninstallRan(outcome.result)) {
      entry.Result = L"Not run: the uninstaller could not be started";
      if (outcome.result.Wait.StartError != 0)
        entry.Result += L" (" + std::to_wstring(outcome.result.Wait.StartError) + L")";
    }
    // Lines are collected instead of written per program, so that a cancelled run leaves nothing
    // in the log.
    for (std::wstring& line : UninstallBlockLines(entry)) logLines.push_back(std::move(line));
    run.outcomes.push_back(std::move(outcome));
  }
  run.cancelled = g_cancel.load();
  // The short-circuit means WriteUninstallLog is not called at all after a cancel. A failed write
  // also leaves logged false.
  run.logged = !run.cancelled && WriteUninstallLog(logLines);
  return run;
}

void WriteUninstallRunJson(JsonWriter& out, const TCliUninstallRun& run) {
  out.Key("restorePoint");
  out.String(RestorePointText(run.point));
  out.Key("backup");
  // "backup" has two shapes: the string "skipped" when no backup was asked for, otherwise an
  // object.
  if (!run.saved) {
    out.String(L"skipped");
  } else {
    out.BeginObject();
    out.Key("made");
    out.Boolean(run.saved->made);
    out.Key("folder");
    out.String(run.saved->folder);
    out.Key("reason");
    out.String(run.saved->reason);
    out.EndObject();
  }
  out.Key("cancelled");
  out.Boolean(run.cancelled);
  out.Key("logged");
  out.Boolean(run.logged);
  out.Key("programs");
  out.BeginArray();
  for (const TCliUninstallOutcome& outcome : run.outcomes) {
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
    out.Key("installer");
    out.String(InstallerKindId(outcome.installer));
    out.Key("quiet");
    out.String(QuietSourceId(outcome.quiet));
    out.Key("exitCode");
    // "exitCode" is an integer only when the exit code is known and an empty string otherwise, so
    // readers must accept both types.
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
    out.Key("journal");
    out.Integer(outcome.journalId);
    out.EndObject();
  }
  out.EndArray();
}

void WriteSafeguardLines(const TCliUninstallRun& run) {
  WriteOut(std::wstring(L"Restore point: ") + RestorePointText(run.point) + L"\n");
  // A made backup names its folder, a failed one gives its reason.
  WriteOut(L"Registry backup: " +
           (!run.saved ? std::wstring(L"skipped")
                       : run.saved->made ? L"made in " + run.saved->folder
                                         : L"not made: " + run.saved->reason) +
           L"\n");
}

void WriteUninstallRunText(const TCliUninstallRun& run) {
  WriteSafeguardLines(run);
  for (const TCliUninstallOutcome& outcome : run.outcomes) {
    const TUninstallProgramResult& r = outcome.result;
    std::wstring line = L"[" + std::to_wstring(outcome.index) + L"] " + r.Name + L": " +
                        StatusText(r.Status);
    // An unknown exit code on a program that ran means its wait ended first, hence "still
    // running".
    if (r.Status == TUninstallStatus::Ran)
      line += L", " + (r.Wait.ExitCodeKnown ? L"exit code " + std::to_wstring(r.Wait.ExitCode)
                                            : std::wstring(L"still running")) +
              L", waited " + std::to_wstring(r.Wait.WaitedMs) + L" ms";
    if (r.Status == TUninstallStatus::NotStarted)
      line += L" (error " + std::to_wstring(r.Wait.StartError) + L"): " + r.Command;
    line += outcome.entryGone ? L"; entry gone" : L"; entry still there";
    WriteOut(line + L"\n");
  }
  // Outcomes printed above a cancel note are the ones that ran before Ctrl+C.
  if (run.cancelled) WriteOut(L"Cancelled: the run stopped, nothing was logged\n");
}

}  // namespace tavik::cli
