#include "leftovers/batch_scan.h"

#include <utility>

#include "leftovers/regedit_scan.h"
#include "leftovers/safety_gate.h"

namespace tavik {

bool TLeftoverBatch::ScanProgram(const TSoftInfo& record, bool filesOnly, HWND owner,
                                 HIMAGELIST images, TShowRegInfoList& regs,
                                 TFileInfoList& files, TKeptItemList* kept) {
  regs.clear();
  files.clear();
  if (kept != nullptr) kept->clear();
  if (!knownFolders_) knownFolders_ = SystemKnownFolders();
  TKnownFoldersScope folders(*knownFolders_);
  if (!map_) map_ = std::make_shared<TOwnershipMap>();
  // The scanner fills lists of its own: it empties the lists it was given when it goes.
  TRegeditScanClasses scan;
  scan.Init(nullptr, nullptr, owner, record, images);
  scan.UseIndex(&index_);
  scan.UseOwnershipMap(map_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_.load()) return false;
    running_ = &scan;
  }
  if (filesOnly) {
    scan.ScanFilesOnly();
  } else if (!record.IsToolbar || !record.UninstallString.empty()) {
    scan.Scan();
  } else {
    scan.ScanToolbar(record.ToolbarCLSID);
    if (!scan.Cancelled()) scan.ScanFilesOnly();
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = nullptr;
  }
  // A Cancel that came between the registration and the scan's start is seen here.
  const bool complete = !scan.WasCancelled() && !scan.Cancelled() && !cancelled_.load();
  regs = std::move(scan.RegItems());
  files = std::move(scan.FileItems());
  if (kept != nullptr) *kept = std::move(scan.KeptItems());
  scan.RegItems().clear();
  scan.FileItems().clear();
  return complete;
}

void TLeftoverBatch::Cancel() {
  cancelled_.store(true);
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_ != nullptr) running_->Cancel();
}

}  // namespace tavik
