/*
 * Wires the program's windows together once they exist. Create makes the main window first and the
 * others with it as owner, then fills the callback slots of the uninstall window, the
 * forced-uninstall window and the main window, so each command opens the right window modally over
 * the main one. Uninstall runs and forced uninstalls hand the main window's inventory records to
 * the window they show. A leftover scan fills the Powerful Scan window through one batch per call;
 * batch_ points at it only while the scan runs, so the cancel link can reach it. Journal scans
 * read and update the removal journal file kept in journalFile_.
 */
#include "app/program_windows.h"

#include "controls/modal.h"
#include "sys/handles.h"
#include "uninstall/run_rules.h"

namespace tavik {

TProgramWindows::TProgramWindows(TProgramOptions options)
    : main_(std::move(options.main)),
      uninstalling_(std::move(options.uninstalling)),
      forced_(std::move(options.forced)),
      powerScan_(std::move(options.powerScan)),
      logManager_(std::move(options.logManager)),
      journalFile_(options.uninstalling.journalFile.empty() ? JournalPath()
                                                            : options.uninstalling.journalFile) {}

bool TProgramWindows::Create() {
  // The main window comes first because its handle is every other window's owner; on the first
  // failure nothing is linked and Create returns false.
  if (!main_.Create() || !uninstalling_.Create(main_.Handle()) ||
      !forced_.Create(main_.Handle()) || !powerScan_.Create(main_.Handle()) ||
      !logManager_.Create(main_.Handle()))
    return false;
  uninstalling_.LeftoverScan.scan = [this](const std::vector<std::wstring>& entries, int kind) {
    return ScanLeftovers(entries, kind);
  };
  uninstalling_.LeftoverScan.cancel = [this] {
    // batch_ is null whenever no ScanLeftovers call is running; the Powerful Scan window's own
    // scan is cancelled in either case.
    if (batch_ != nullptr) batch_->Cancel();
    powerScan_.CancelScan();
  };
  uninstalling_.LeftoverScan.show = [this] { ShowModal(powerScan_.Handle(), main_.Handle()); };
  main_.Links.uninstall = [this](const TRunRequest& request) { RunUninstall(request); };
  main_.Links.forcedUninstall = [this](const std::wstring& file) { return ForcedUninstall(file); };
  forced_.RunUninstall = [this](const std::vector<std::wstring>& items, int kind) {
    TRunRequest request;
    request.Items = items;
    // Only kind 1 means a file path; any other value is taken as record indexes.
    request.Kind = kind == 1 ? RunKind::File : RunKind::RecordIndexes;
    RunUninstall(request);
  };
  main_.Links.logManager = [this] { ShowModal(logManager_.Handle(), main_.Handle()); };
  main_.Links.journalScan = [this] { ScanJournal(); };
  // At start-up the main window's notice gets the count of journal entries still waiting for a
  // scan.
  OfferJournalScans();
  return true;
}

void TProgramWindows::RunUninstall(const TRunRequest& request) {
  // Without an inventory the uninstall window gets null records.
  uninstalling_.SetRecords(main_.Inventory() != nullptr ? &main_.Inventory()->Records() : nullptr);
  uninstalling_.SetUninstallList(&request.Items, int(request.Kind));
  ShowModal(uninstalling_.Handle(), main_.Handle());
}

bool TProgramWindows::ForcedUninstall(const std::wstring& file) {
  forced_.SetRecords(main_.Inventory() != nullptr ? &main_.Inventory()->Records() : nullptr);
  if (!file.empty()) forced_.ChooseFile(file);
  ShowModal(forced_.Handle(), main_.Handle());
  return forced_.Done();
}

int TProgramWindows::ScanLeftovers(const std::vector<std::wstring>& entries, int kind) {
  powerScan_.Clear();
  TSoftwareInfo* inventory = main_.Inventory();
  // The programs' scans share one reading of the big registry areas.
  TLeftoverBatch batch;
  // batch is a local, so batch_ is cleared again before the function returns.
  batch_ = &batch;
  for (const std::wstring& entry : entries) {
    // Stops between programs when the uninstall window or the batch reports a cancel.
    if (uninstalling_.CancelRequested() || batch.Cancelled()) break;
    // A negative index means the entry is not a record index; such entries are scanned only for
    // kind 1, as a file with an empty record.
    const int index = RunEntryIndex(entry);
    if (index >= 0) {
      if (inventory == nullptr || size_t(index) >= inventory->Records().size()) continue;
      const TSoftInfo& record = *inventory->Records()[size_t(index)];
      // The program's icon of the main list (its first image when the index is past the end).
      HIMAGELIST images = inventory->SmallImages();
      const int image = record.ImageIndex < ImageList_GetImageCount(images) ? record.ImageIndex : 0;
      UniqueIcon icon(ImageList_GetIcon(images, image, ILD_NORMAL));
      TShowRegInfoList regs;
      TFileInfoList files;
      TKeptItemList kept;
      // A branch is added only when the batch scan returns true.
      if (batch.ScanProgram(record, false, powerScan_.Handle(), powerScan_.TreeImages(), regs,
                            files, &kept))
        powerScan_.AddProgramBranch(record, regs, files, icon.get(), kept);
    } else if (kind == 1) {
      powerScan_.ScanProgram(TSoftInfo{}, entry, nullptr);
    }
  }
  batch_ = nullptr;
  return powerScan_.NodeCount();
}

std::vector<TJournalEntry> TProgramWindows::PendingJournalScans() const {
  std::vector<TJournalEntry> pending;
  for (TJournalEntry& entry : TRemovalJournal(journalFile_).PendingScans())
    if (!UninstallEntryExists(entry.Record)) pending.push_back(std::move(entry));
  return pending;
}

void TProgramWindows::OfferJournalScans() {
  main_.ShowJournalNotice(int(PendingJournalScans().size()));
}

void TProgramWindows::ScanJournal() {
  const std::vector<TJournalEntry> pending = PendingJournalScans();
  if (pending.empty()) {
    OfferJournalScans();
    return;
  }
  powerScan_.Clear();
  // Every pending entry's Id goes here, even when its scan found nothing, so it is marked scanned
  // and not offered again.
  std::vector<long long> scanned;
  {
    const HCURSOR before = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    // The programs' scans share one reading of the big registry areas.
    TLeftoverBatch batch;
    for (const TJournalEntry& entry : pending) {
      TShowRegInfoList regs;
      TFileInfoList files;
      TKeptItemList kept;
      if (batch.ScanProgram(entry.Record, false, powerScan_.Handle(), powerScan_.TreeImages(),
                            regs, files, &kept))
        powerScan_.AddProgramBranch(entry.Record, regs, files, nullptr, kept);
      scanned.push_back(entry.Id);
    }
    SetCursor(before);
  }
  TRemovalJournal(journalFile_).MarkScanned(scanned);
  // Refreshes the notice; the entries marked scanned are no longer counted.
  OfferJournalScans();
  // When nothing was found, a notice is shown instead of an empty Powerful Scan window.
  if (powerScan_.NodeCount() > 0)
    ShowModal(powerScan_.Handle(), main_.Handle());
  else
    main_.ShowNotice(uninstalling_.Message(L"M_NoLeftFind"));
}

}  // namespace tavik
