// TSoftwareInfo: the inventory object of the main window. It owns the installed-program records
// for as long as the program runs (a record's index in Records is stable: records are hidden,
// never removed), and the analysis thread that completes them. It fills the list with the
// programs of one category, narrowed by a search text; it reconciles the records with a fresh
// enumeration on refresh; it removes an entry from the registry.
//
// All of it runs on the interface thread. Whatever changes the records outside the analysis's
// own hand-over (the cache, a refresh, a removed entry) first stops a running pass and waits
// until the thread is idle, then changes them, then starts a new pass. When that wait fails the
// records are not changed at all: each operation below says what its caller then gets.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>

#include "inventory/analysis_thread.h"
#include "inventory/categories.h"
#include "inventory/inventory_rows.h"
#include "inventory/soft_info.h"

namespace tavik {

class TSoftwareInfo {
 public:
  // Create: enumerates the installed programs, applies the software cache, and starts the
  // analysis thread with a first pass (`startAnalysis` false leaves the thread idle until
  // Refresh or StartAnalysis). `listView` is the list whose rows the analysis refreshes; the
  // image lists (16, 32 and 48 pixels) receive the programs' icons, and each holds the default
  // icon at index 0. `cacheFile` is the path of SoftwareCache.ini (empty: no cache). The list
  // and the image lists must outlive the object.
  TSoftwareInfo(InventoryRowSink* listView, HIMAGELIST smallImages, HIMAGELIST largeImages,
                HIMAGELIST hugeImages, std::wstring cacheFile, std::wstring oneItemText,
                std::wstring itemsText, bool startAnalysis = true);
  // Destroy: stops the analysis (a running pass saves the cache with what it has) and waits for
  // its thread, serving its hand-overs meanwhile.
  ~TSoftwareInfo();
  TSoftwareInfo(const TSoftwareInfo&) = delete;
  TSoftwareInfo& operator=(const TSoftwareInfo&) = delete;

  // Fills `listView` with the records that the category of `kind` (CategoryKind) shows and
  // whose name contains `search`, in record order; returns -1. A missing list does nothing.
  int ShowCategory(InventoryRowSink* listView, int kind, const std::wstring& search);
  // Reconciles the records with a fresh enumeration (ReconcileRecords) after applying the cache
  // to them, then starts a pass for the new records. When a running pass cannot be waited for,
  // the records stay as they are (new programs are not added, gone ones not hidden); a later
  // Refresh tries again.
  void Refresh();
  // Deletes the uninstall key of a visible record (with its subkeys, in the record's view) and
  // hides the record. False for an index past the end, a hidden record, a record without a key
  // of its own below the Uninstall key, or a key that cannot be deleted; the record then stays.
  // A running pass is stopped first and started again afterwards; when it cannot be waited for,
  // nothing is deleted and the result is false.
  // The key is first kept in an undo run in `undoRoot` (undo_run.h; UndoRoot() when empty), so
  // that it can be put back; a key that cannot be read whole is not deleted. `undoRun` receives
  // the run's id (empty when nothing was kept).
  bool RemoveEntry(size_t index, std::wstring* undoRun = nullptr,
                   const std::wstring& undoRoot = std::wstring());
  // Fills the visible records from the software cache (entries whose digest matches). Nothing is
  // filled when a running pass cannot be waited for.
  void ApplyCache();

  // Starts an analysis pass when none runs.
  void StartAnalysis();
  // Waits until no pass runs, serving the analysis's hand-overs; false after `timeoutMs`.
  bool WaitForAnalysis(DWORD timeoutMs);

  const TSoftInfoList& Records() const { return records_; }
  TAnalysisThread& AnalysisThread() { return *analysisThread_; }
  HIMAGELIST SmallImages() const { return smallImages_; }
  const std::wstring& CacheFile() const { return cacheFile_; }
  const std::wstring& OneItemText() const { return oneItemText_; }
  const std::wstring& ItemsText() const { return itemsText_; }

  // LargeThreshold, RecentDays and RarelyUsedDays of the categories.
  CategoryThresholds Thresholds;

 private:
  // Stops a running pass and waits until the thread is idle; false when it is not, and the
  // records must then not be changed.
  bool StopAnalysis();

  TSoftInfoList records_;
  HIMAGELIST smallImages_ = nullptr;
  std::wstring cacheFile_;
  std::wstring oneItemText_;
  std::wstring itemsText_;
  std::unique_ptr<TAnalysisThread> analysisThread_;
};

}  // namespace tavik
