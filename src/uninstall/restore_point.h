// The System Restore point made before an uninstall run, on a worker thread, and the wait that
// animates the run's label meanwhile (step_label.h).
//
// The request announces the beginning of a system change (BEGIN_SYSTEM_CHANGE) of the kind
// APPLICATION_INSTALL, sequence number 0, with the text "Tavik Uninstaller restore point"; no
// second call ends the change. System Restore is looked up at run time in the system folder's
// SrClient.dll (a system without it simply has no restore point), and the call is made with COM
// initialised on the worker thread. System Restore also wants the process's COM security to let
// the system's services call back (CoInitializeSecurity, once per process, at start-up); where
// it is missing the call may fail, which the outcome reports.
//
// Under Wine: SrClient.dll exists (Wine 8.0) and SRSetRestorePointW returns FALSE with status
// 0, so the outcome there is Failed.
#pragma once

#include <string>

#include "uninstall/step_label.h"
#include "uninstall/worker_thread.h"

namespace tavik {

enum class RestorePointOutcome {
  Created,       // System Restore made the restore point (the call returned nonzero)
  NotAvailable,  // no System Restore: the library or its export SRSetRestorePointW is missing
  Failed,        // the call returned 0, or the attempt broke off
};

// "<system folder>\SrClient.dll".
std::wstring SystemRestoreLibrary();

// Asks the System Restore library at `libraryPath` for the restore point (on the calling
// thread). Throws nothing.
RestorePointOutcome CreateRestorePoint(const std::wstring& libraryPath);

// The worker: created suspended; after Resume it pauses 100 ms, creates the restore point and
// sets its done flag (worker_thread.h).
class TCreateRestorePointThread {
 public:
  explicit TCreateRestorePointThread(std::wstring libraryPath = SystemRestoreLibrary());
  TCreateRestorePointThread(const TCreateRestorePointThread&) = delete;
  TCreateRestorePointThread& operator=(const TCreateRestorePointThread&) = delete;

  // False when the thread could not be started.
  bool Resume() { return worker_.Resume(); }
  bool Done() const { return worker_.Done(); }
  // True while the started thread has not finished.
  bool Running() const { return worker_.Running(); }
  // Waits for the thread; its outcome (Failed when it never started).
  RestorePointOutcome Finish();

 private:
  std::wstring library_;
  RestorePointOutcome outcome_ = RestorePointOutcome::Failed;
  TWorkerThread worker_;  // last: it ends before the fields it writes go
};

// Runs TCreateRestorePointThread to its end on the interface thread. With a label whose text is
// not empty, the label shows its text and 1 to 5 dots, one more every 500 ms (kRestorePointDots):
// set, then the thread's waiting messages are handled (DispatchPendingMessages), then 100 ms of
// sleep. Afterwards the label shows `finishText` when a restore point was made, else
// `failedText`. Without a label it only runs the thread. The outcome goes back to the caller.
RestorePointOutcome WaitForRestorePoint(const TStepLabel* label, const std::wstring& finishText,
                                        const std::wstring& failedText);
// The same with the System Restore library at `libraryPath`.
RestorePointOutcome WaitForRestorePoint(const TStepLabel* label, const std::wstring& finishText,
                                        const std::wstring& failedText,
                                        const std::wstring& libraryPath);

}  // namespace tavik
