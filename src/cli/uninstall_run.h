// The uninstall run of tavik-cli, shared by "uninstall" and "forced": one System Restore point
// and one registry backup, then each program's uninstaller in order, waited for until its whole
// process tree has ended, and one block per program in the day's log. Ctrl+C ends the running
// wait (the uninstaller goes on) and stops the run there without a log, as Cancel does in the
// window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "inventory/installer_kind.h"
#include "inventory/soft_info.h"
#include "uninstall/registry_backup.h"
#include "uninstall/quiet_form.h"
#include "uninstall/restore_point.h"
#include "uninstall/uninstall_program.h"

namespace tavik::cli {

struct TCliUninstallTarget {
  size_t index = 0;      // the record's index
  std::wstring command;  // the silent form with --quiet; empty: the record's own command
  InstallerKind installer = InstallerKind::Unknown;
  QuietSource quiet = QuietSource::None;  // where `command` came from
};

struct TCliSafeguards {
  bool restorePoint = true;
  bool backup = true;
};

struct TCliUninstallOutcome {
  TUninstallProgramResult result;
  size_t index = 0;
  bool entryGone = false;
  long long journalId = 0;  // its entry in the journal of removed programs; 0: none written
  InstallerKind installer = InstallerKind::Unknown;
  QuietSource quiet = QuietSource::None;
};

struct TCliUninstallRun {
  std::optional<RestorePointOutcome> point;  // none: skipped
  std::optional<TRegistryBackupResult> saved;
  std::vector<TCliUninstallOutcome> outcomes;
  bool cancelled = false;
  bool logged = false;

  // Every program ran and its uninstall entry is gone.
  bool AllGone(size_t targets) const;
};

// The target of record `index`: its installer kind and, with `quiet`, its quiet form (the
// entry's QuietUninstallString, else its kind's form). Without a quiet form the target is not
// given and `refusal` says why, for the command named `command`: "NAME has no silent uninstall
// (REASON, no QuietUninstallString); run it without --quiet; nothing run".
std::optional<TCliUninstallTarget> UninstallTargetOf(const TSoftInfoList& records, size_t index,
                                                     bool quiet, std::wstring& refusal);

// Ctrl+C and Ctrl+Break set the flag that CancelRequested reads while the handler is on.
class TConsoleBreak {
 public:
  TConsoleBreak();
  ~TConsoleBreak();
  TConsoleBreak(const TConsoleBreak&) = delete;
  TConsoleBreak& operator=(const TConsoleBreak&) = delete;
  static bool CancelRequested();
};

// The restore point and the registry backup as asked (the backup is skipped after Ctrl+C).
void RunSafeguards(const TCliSafeguards& safeguards, TCliUninstallRun& run);

// The safeguards, then the targets' uninstallers in order, then the log (unless cancelled).
TCliUninstallRun RunUninstallTargets(const TSoftInfoList& records,
                                     const std::vector<TCliUninstallTarget>& targets,
                                     const TCliSafeguards& safeguards);

// The run's members into an open JSON object: "restorePoint", "backup", "cancelled", "logged"
// and "programs" (one object per program that ran).
void WriteUninstallRunJson(JsonWriter& out, const TCliUninstallRun& run);
// The restore point and backup lines.
void WriteSafeguardLines(const TCliUninstallRun& run);
// The safeguard lines, one line per program and the cancel note.
void WriteUninstallRunText(const TCliUninstallRun& run);

}  // namespace tavik::cli
