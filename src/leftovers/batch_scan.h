// TLeftoverBatch: the leftover scans of the programs of one uninstall run. Every scan of the
// batch matches its program against one TScanIndex of the big registry areas (all classes,
// class identifiers, interfaces, services ...), which the first scan that needs a part reads,
// instead of walking those areas again for each program. A program's items are exactly those its
// scan alone gives, in the same order; the safety gate judges each program's items for that
// program, as a scan alone does.
//
//   TLeftoverBatch batch;
//   for each program, in the run's order:
//     if (!batch.ScanProgram(record, false, owner, images, regs, files)) break;  // cancelled
//
// Cancel may be called from a message handler that the scan's message pumping runs (the
// uninstall window's Cancel) or from another thread (a console's Ctrl+C): the running scan stops
// at its next element, and every later ScanProgram returns false without scanning.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "inventory/soft_info.h"
#include "leftovers/ownership_map.h"
#include "leftovers/scan_index.h"
#include "leftovers/scan_items.h"

namespace tavik {

class TRegeditScanClasses;

class TLeftoverBatch {
 public:
  TLeftoverBatch() = default;
  TLeftoverBatch(const TLeftoverBatch&) = delete;
  TLeftoverBatch& operator=(const TLeftoverBatch&) = delete;

  // Scans one program as the uninstall run chooses: the whole scan; for a toolbar without an
  // uninstaller its add-on entries and its files; with `filesOnly` (a forced uninstall by path)
  // only its files. The items replace the lists' contents. False when the scan was cancelled
  // (the lists then hold partial results, to be discarded).
  // `kept` (when given) receives what the scan found as the program's and the safety gate kept.
  bool ScanProgram(const TSoftInfo& record, bool filesOnly, HWND owner, HIMAGELIST images,
                   TShowRegInfoList& regs, TFileInfoList& files, TKeptItemList* kept = nullptr);
  // The ownership map the batch's gates answer from: read at the first scan, or null before.
  std::shared_ptr<const TOwnershipMap> OwnershipMap() const { return map_; }
  void Cancel();
  bool Cancelled() const { return cancelled_.load(); }

 private:
  TScanIndex index_;
  // The system's folders, which every scan asks for (its search key, its gate): read once.
  std::optional<std::vector<std::wstring>> knownFolders_;
  // Who owns what on the machine: read once, at the batch's first scan.
  std::shared_ptr<const TOwnershipMap> map_;
  std::mutex mutex_;                       // guards running_ against a Cancel from elsewhere
  TRegeditScanClasses* running_ = nullptr;
  std::atomic<bool> cancelled_{false};
};

}  // namespace tavik
