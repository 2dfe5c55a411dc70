// RunAndWait: starts an uninstaller and waits until it has ended completely.
//
// The command line is started as a new process inside a job object of its own (started suspended,
// put into the job, then let go, so that nothing it starts can escape before it is in the job).
// Every process it starts later joins the job too, so the wait follows an uninstaller that hands
// its work to a copy of itself (an NSIS uninstaller copies itself to the temporary folder, starts
// the copy and exits) or to a second program. The wait ends when the job is empty, or when only web
// browsers are left in it (IsIgnoredBrowser: a page the uninstaller opened at its end), or when
// the cancel flag is set. The uninstaller is never terminated: cancelling only ends the wait.
//
// Each poll asks the job for its process ids (the buffer grows to what the job reports, however
// many processes it holds), reads the processes' executable names from one process snapshot,
// shows the caption with one to five dots, lets the interface thread handle its pending messages
// (so Cancel and the close box work meanwhile), and sleeps 50 ms. More than ten failed queries
// end the wait as if the uninstaller had finished.
//
// Where the system refuses CREATE_BREAKAWAY_FROM_JOB (this program itself runs in a job that
// forbids breakaway), the process is started again without the flag; where it then cannot be put
// into the new job (a system without nested jobs), the wait follows that one process only.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>

namespace tavik {

struct TRunWaitResult {
  bool Started = false;
  DWORD StartError = 0;        // the system's error when the process could not be started
  bool Cancelled = false;      // the cancel flag ended the wait
  bool BrowsersLeft = false;   // the wait ended with only web browsers left in the job
  bool QueriesFailed = false;  // more than ten failed queries ended the wait
  bool Followed = true;        // false: not in the job, only the started process was waited for
  bool ExitCodeKnown = false;  // the started process had ended when the wait ended
  DWORD ExitCode = 0;          // its exit code then
  size_t MostProcesses = 0;    // the most processes seen in the job at one poll
  DWORD WaitedMs = 0;          // from the start to the end of the wait
};

struct TRunWaitHooks {
  // Shows the caption with its dots (the uninstall window's step label); may be empty.
  std::function<void(const std::wstring&)> showProgress;
  // Set by Cancel (the interface thread) or by a console's Ctrl+C (another thread).
  const std::atomic<bool>* cancel = nullptr;
  DWORD pollMs = 50;
};

TRunWaitResult RunAndWait(const std::wstring& commandLine, const std::wstring& caption,
                          const TRunWaitHooks& hooks);

}  // namespace tavik
