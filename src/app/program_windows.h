// The program's windows, made once at start-up in a fixed order (main window, uninstall window,
// forced-uninstall window, Powerful Scan window, log manager) and living until the program
// ends; all but the main window stay hidden until the
// main window shows one of them modally through its links.
#pragma once

#include "app/main_form.h"
#include "leftovers/batch_scan.h"
#include "leftovers/power_scan_form.h"
#include "logs/log_manager_form.h"
#include "uninstall/force_uninstall_form.h"
#include "uninstall/removal_journal.h"
#include "uninstall/uninstalling_form.h"

namespace tavik {

struct TProgramOptions {
  TMainFormOptions main;
  TUninstallingOptions uninstalling;
  TForceUninstallOptions forced;
  TPowerScanOptions powerScan;
  TLogManagerOptions logManager;
};

class TProgramWindows {
 public:
  explicit TProgramWindows(TProgramOptions options = {});
  // Makes the windows and links the main window's commands to the others; false on failure.
  bool Create();

  TUninstallForm_Main& Main() { return main_; }
  TUninstalling_Form& Uninstalling() { return uninstalling_; }
  TForceUninstall_Form& ForcedUninstall() { return forced_; }
  TPowerScan_Form& PowerScan() { return powerScan_; }
  TLogManager_Form& LogManager() { return logManager_; }

  // The uninstall run for a request: the uninstall window shown modally over the main window.
  void RunUninstall(const TRunRequest& request);
  // The forced-uninstall window shown modally over the main window, with `file` chosen already
  // when it is not empty (a file that passed ForcedFileFromPath); true when "Next>" ran.
  bool ForcedUninstall(const std::wstring& file);
  // The leftover scan of a run's entries into the Powerful Scan window, one batch for all the
  // run's programs; its node count.
  int ScanLeftovers(const std::vector<std::wstring>& entries, int kind);

  // The journal's entries whose leftover scan never ran, of programs whose uninstall entry is
  // gone (a program still installed was not removed: its scan would offer what it uses).
  std::vector<TJournalEntry> PendingJournalScans() const;
  // Shows the main window's notice of those (at the start, and after they were scanned).
  void OfferJournalScans();
  // Scans them into the Powerful Scan window, marks them scanned and shows what was found.
  void ScanJournal();

 private:
  // Declared first: the windows it owns go after their owned windows.
  TUninstallForm_Main main_;
  TUninstalling_Form uninstalling_;
  TForceUninstall_Form forced_;
  TPowerScan_Form powerScan_;
  TLogManager_Form logManager_;
  std::wstring journalFile_;
  TLeftoverBatch* batch_ = nullptr;  // the running leftover scan's batch, for its Cancel
};

}  // namespace tavik
