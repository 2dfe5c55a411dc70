// TAnalysisThread: the background worker that completes the installed-program records the
// registry left incomplete. A pass walks the records in order and, for each visible one that
// lacks its folder, size, icon or install date, finds the uninstaller's folder, measures the
// program's folder, extracts its icons and guesses its dates. Each result is handed to the
// interface thread (ApplyResult), which stores it in the record, adds the icons to the image
// lists, refreshes the record's rows and writes the software cache; the cache file is saved at
// the end of the pass.
//
// The record list is shared: the worker only reads it, and only the interface thread changes
// records, in ApplyResult while the worker waits for it, or while no pass runs. Whoever changes
// the list otherwise first stops a running pass with AbortPass and waits with WaitUntilIdle, and
// changes nothing when that wait fails.
//
// "Idle" has one source: a manual-reset event, set while no pass is wanted or running. Only
// StartPass (interface thread) resets it, and only the worker sets it again, at the end of the
// pass that the reset asked for; so a pass asked for the moment the previous one ends is waited
// for like any other.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>

#include "i18n/ext_ini_file.h"
#include "inventory/hand_over.h"
#include "inventory/inventory_rows.h"
#include "inventory/software_cache.h"
#include "sys/handles.h"

namespace tavik {

// The record needs a pass when its folder is empty, its size, image index or install date is not
// known.
bool NeedsAnalysis(const TSoftInfo& record);

// The folder whose size is the program's: its install folder, else the uninstaller's folder
// `location`, else the folder of its Readme file when that exists; measured only when it is a
// program's own folder (IsSafeFolder), else 0. Links below it are not followed.
int64_t MeasureProgramSize(const TSoftInfo& record, const std::wstring& location,
                           const std::atomic<bool>* stop = nullptr);

class TAnalysisThread {
 public:
  // Created on the interface thread, suspended: the worker starts with Resume.
  TAnalysisThread();
  // Ends the worker (a running pass stops at its next record) and waits for it, serving its
  // hand-overs meanwhile.
  ~TAnalysisThread();
  TAnalysisThread(const TAnalysisThread&) = delete;
  TAnalysisThread& operator=(const TAnalysisThread&) = delete;

  // The list that shows the records, the records, the small and large image lists, a third
  // image list that is kept and not used, and the software cache file (an empty path: no cache).
  // Before Resume. The lists must outlive the thread.
  void SetTargets(InventoryRowSink* listView, TSoftInfoList* records, HIMAGELIST smallImages,
                  HIMAGELIST largeImages, HIMAGELIST spareImages, std::wstring cacheFile);
  // False when the worker could not be started; a pass asked for before is then dropped.
  bool Resume();

  // Asks for a pass; the worker begins it at once. A request while a pass runs changes nothing,
  // and so does one when the worker could not be started (Resume gave false): no pass could end.
  // Interface thread only.
  void StartPass();
  // Asks a running pass to stop at its next record; it still saves the cache.
  void AbortPass();
  // True when no pass is wanted or running.
  bool Idle() const;
  bool Stopping() const { return stopping_.load(); }
  // Waits until no pass runs, serving the hand-overs meanwhile. False after `timeoutMs`, and when
  // a pass is wanted but no worker runs yet to carry it out (StartPass before Resume).
  bool WaitUntilIdle(DWORD timeoutMs);
  // Asks the worker to end after its current cycle (a running pass finishes or stops first).
  void Terminate();

  // What the worker found out about the record it analysed last, and its index (-1 before the
  // first). Read on the interface thread during ApplyResult.
  int CurrentIndex() const { return currentIndex_; }

 private:
  static unsigned __stdcall ThreadMain(void* self);
  void Execute();
  void RunPass();
  void AnalyseRecord(const TSoftInfo& record);  // on the worker
  void ApplyResult();                           // on the interface thread

  InterfaceThreadHandOver handOver_;
  UniqueKernelHandle wake_;       // auto-reset: a pass was asked for, or the end
  UniqueKernelHandle idleEvent_;  // manual-reset: set while Idle, the only record of it
  UniqueKernelHandle thread_;
  bool resumed_ = false;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> terminated_{false};

  InventoryRowSink* listView_ = nullptr;
  TSoftInfoList* records_ = nullptr;
  HIMAGELIST smallImages_ = nullptr;
  HIMAGELIST largeImages_ = nullptr;
  HIMAGELIST spareImages_ = nullptr;
  std::wstring cacheFile_;

  // The pass's state: the record at hand, what was found out about it, the cache.
  int currentIndex_ = -1;
  AnalysisResult result_;
  UniqueIcon smallIcon_, largeIcon_;
  TExtIniFile cache_;
};

}  // namespace tavik
