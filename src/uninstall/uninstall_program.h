// UninstallProgram: the uninstall of one program record of a run. A browser extension that its
// record names by an "install.rdf" file is removed by deleting that file (at the next start when
// it cannot be deleted now); any other program's uninstall command, its path variables expanded,
// is started and waited for (RunAndWait). The result says which happened, so that the run logs
// and shows an uninstaller that could not be started as not run.
#pragma once

#include <string>

#include "inventory/soft_info.h"
#include "uninstall/run_and_wait.h"

namespace tavik {

enum class TUninstallStatus {
  NoRecord,          // the index is not a record's
  Ran,               // the uninstaller ran and the wait ended (Wait says how)
  NotStarted,        // the uninstaller could not be started (Wait.StartError)
  ExtensionRemoved,  // the extension's file was deleted, or will be at the next start
  ExtensionKept,     // the extension's file could neither be deleted nor scheduled
};

struct TUninstallProgramResult {
  TUninstallStatus Status = TUninstallStatus::NoRecord;
  std::wstring Name;     // the record's DisplayName; empty without a record
  std::wstring Command;  // what was started, or the extension file
  TRunWaitResult Wait;
};

// The record's uninstall command with its path variables expanded.
std::wstring UninstallCommandOf(const TSoftInfo& record);

// Uninstalls record `index` of `records` with its own uninstall command, or with `command` when
// that is not empty (a silent form). `caption` is what the waiting label shows before its dots
// (the step's title, a blank and the program's name).
TUninstallProgramResult UninstallProgram(const TSoftInfoList& records, int index,
                                         const std::wstring& caption, const TRunWaitHooks& hooks,
                                         const std::wstring& command = L"");

// Whether the record's uninstall entry is still in the registry (in the record's view).
bool UninstallEntryExists(const TSoftInfo& record);

// Whether the result leaves the program uninstalled as far as the run can tell (its uninstaller
// ran, or its extension file is gone or going).
inline bool UninstallRan(const TUninstallProgramResult& result) {
  return result.Status == TUninstallStatus::Ran ||
         result.Status == TUninstallStatus::ExtensionRemoved;
}

}  // namespace tavik
