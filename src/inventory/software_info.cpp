/*
 * Implements TSoftwareInfo, which ties the enumeration of installed programs, the software cache
 * and the analysis thread to one record list. Refresh, RemoveEntry and ApplyCache change records_
 * only after StopAnalysis succeeds, and return unchanged when it fails. After changing the
 * records, Refresh always starts a pass, while RemoveEntry and ApplyCache restart one only if it
 * was running before.
 */
#include "inventory/software_info.h"

#include "inventory/installed_programs.h"
#include "inventory/record_reconcile.h"
#include "inventory/software_cache_file.h"
#include "sys/locale.h"
#include "sys/registry.h"
#include "sys/registry_text.h"
#include "sys/text.h"
#include "undo/undo_run.h"
#include "undo/undo_runs.h"

namespace tavik {

namespace {

// Passed to FillCategoryRows as its diagnostic output.
void DebugOutput(const std::wstring& text) { OutputDebugStringW(text.c_str()); }

// Whether the key path names an entry below the Uninstall key rather than the Uninstall key
// itself (or nothing): deleting that key would take every program's entry with it.
bool IsEntryBelowUninstallKey(const std::wstring& keyPath) {
  std::wstring path = keyPath;
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return !path.empty() && !EqualsIgnoreCase(path, kUninstallKeyPath);
}

}  // namespace

TSoftwareInfo::TSoftwareInfo(InventoryRowSink* listView, HIMAGELIST smallImages,
                             HIMAGELIST largeImages, HIMAGELIST hugeImages, std::wstring cacheFile,
                             std::wstring oneItemText, std::wstring itemsText, bool startAnalysis)
    : cacheFile_(std::move(cacheFile)),
      oneItemText_(std::move(oneItemText)),
      itemsText_(std::move(itemsText)) {
  // The records are filled and cached before the thread exists, so nothing has to be stopped here.
  CollectInstalledPrograms(records_);
  ApplyCacheFile(records_, cacheFile_);
  smallImages_ = smallImages;
  analysisThread_ = std::make_unique<TAnalysisThread>();
  // The thread keeps a pointer to records_, which is why the destructor destroys the thread before
  // clearing the records.
  analysisThread_->SetTargets(listView, &records_, smallImages, largeImages, hugeImages,
                              cacheFile_);
  analysisThread_->Resume();
  if (startAnalysis) analysisThread_->StartPass();
}

TSoftwareInfo::~TSoftwareInfo() {
  // An idle thread is terminated, while a running pass is aborted.
  if (analysisThread_->Idle()) analysisThread_->Terminate();
  else analysisThread_->AbortPass();
  // Must come before the records go, since the thread refers to records_.
  analysisThread_.reset();
  while (!records_.empty()) records_.pop_back();
}

int TSoftwareInfo::ShowCategory(InventoryRowSink* listView, int kind, const std::wstring& search) {
  if (!listView) return -1;
  // The current time is taken on each call and passed with Thresholds, so time-based categories
  // reflect the moment of filling.
  FillCategoryRows(records_, kind, search, LocalNow(), Thresholds, *listView, DebugOutput);
  return -1;
}

bool TSoftwareInfo::StopAnalysis() {
  if (analysisThread_->Idle()) return true;
  analysisThread_->AbortPass();
  // Even an infinite wait can report failure, and the callers then leave the records untouched.
  return analysisThread_->WaitUntilIdle(INFINITE);
}

void TSoftwareInfo::Refresh() {
  // The enumeration does not touch the records, so it runs while the pass still goes on.
  TSoftInfoList fresh;
  CollectInstalledPrograms(fresh);
  if (!StopAnalysis()) return;
  // The cache reaches only the records held before reconciling; records that ReconcileRecords adds
  // do not pass through ApplyCacheFile in this call.
  ApplyCacheFile(records_, cacheFile_);
  ReconcileRecords(records_, std::move(fresh));
  analysisThread_->StartPass();
}

bool TSoftwareInfo::RemoveEntry(size_t index, std::wstring* undoRun,
                                const std::wstring& undoRoot) {
  // The index is checked before the record is dereferenced.
  if (index >= records_.size() || records_[index]->Hidden) return false;
  const TSoftInfo& record = *records_[index];
  if (!IsEntryBelowUninstallKey(record.KeyPath)) return false;
  // The pass reads Hidden: it stops before the key goes, so that a key is never deleted for a
  // record that then cannot be hidden.
  const bool wasRunning = !analysisThread_->Idle();
  if (!StopAnalysis()) return false;
  TUndoRun undo(undoRoot.empty() ? UndoRoot() : undoRoot, L"Remove Entry");
  const TKeepResult kept = undo.KeepRegistryKey(RootKeyFromName(record.RootKey),
                                                std::wstring(RelativeKeyPath(record.KeyPath)),
                                                record.Is64Bit);
  bool removed = false;
  // When the key could not be kept, nothing is deleted and the result stays false.
  if (kept.outcome != TKeepResult::Outcome::Failed) {
    removed = DeleteRegKeyByName(record.RootKey, record.KeyPath, record.Is64Bit);
    // Only a kept entry is settled, recording whether the delete went through.
    if (kept.outcome == TKeepResult::Outcome::Kept)
      undo.Settle(kept.entry, removed ? TUndoItem::State::Kept : TUndoItem::State::NotDeleted);
  }
  if (undoRun != nullptr) *undoRun = undo.Id();
  // The record is hidden only when the delete succeeded, so an undeleted entry stays visible.
  if (removed) records_[index]->Hidden = true;
  // The pass restarts even when the removal failed, because it was stopped above.
  if (wasRunning) analysisThread_->StartPass();
  return removed;
}

void TSoftwareInfo::ApplyCache() {
  const bool wasRunning = !analysisThread_->Idle();
  if (!StopAnalysis()) return;
  ApplyCacheFile(records_, cacheFile_);
  if (wasRunning) analysisThread_->StartPass();
}

void TSoftwareInfo::StartAnalysis() { analysisThread_->StartPass(); }

bool TSoftwareInfo::WaitForAnalysis(DWORD timeoutMs) {
  return analysisThread_->WaitUntilIdle(timeoutMs);
}

}  // namespace tavik
