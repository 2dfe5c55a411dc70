#include "inventory/analysis_thread.h"

#include <process.h>

#include "inventory/cache_digest.h"
#include "inventory/folder_size.h"
#include "inventory/program_attributes.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_cache_file.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/locale.h"

namespace tavik {

namespace {

// The worker looks for work at least this often, also when no event woke it.
constexpr DWORD kPollMilliseconds = 100;

std::wstring FolderOfReadme(const std::wstring& readme) {
  std::wstring path;
  for (wchar_t c : readme)
    if (c != L'"') path += c;
  size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  path.erase(slash + 1);
  return DirectoryExists(path) ? path : std::wstring();
}

}  // namespace

bool NeedsAnalysis(const TSoftInfo& record) {
  return record.InstallLocation.empty() || record.Size <= 0 || record.ImageIndex <= 0 ||
         record.InstallDateT.IsZero();
}

int64_t MeasureProgramSize(const TSoftInfo& record, const std::wstring& location,
                           const std::atomic<bool>* stop) {
  std::wstring folder = record.InstallLocation.empty() ? location : record.InstallLocation;
  if (folder.empty() && !record.Readme.empty()) folder = FolderOfReadme(record.Readme);
  if (folder.empty() || !IsSafeFolder(folder)) return 0;
  return FolderSize(folder, stop);
}

TAnalysisThread::TAnalysisThread()
    : wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      idleEvent_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}

bool TAnalysisThread::Idle() const {
  // Without its event the thread never runs a pass (Resume refuses to start it).
  return !idleEvent_ || WaitForSingleObject(idleEvent_.get(), 0) == WAIT_OBJECT_0;
}

TAnalysisThread::~TAnalysisThread() {
  if (!Idle()) AbortPass();
  Terminate();
  if (thread_) WaitServingHandOvers(thread_.get(), INFINITE);
}

void TAnalysisThread::SetTargets(InventoryRowSink* listView, TSoftInfoList* records,
                                 HIMAGELIST smallImages, HIMAGELIST largeImages,
                                 HIMAGELIST spareImages, std::wstring cacheFile) {
  listView_ = listView;
  records_ = records;
  smallImages_ = smallImages;
  largeImages_ = largeImages;
  spareImages_ = spareImages;
  cacheFile_ = std::move(cacheFile);
  stopping_ = false;
  SetEvent(idleEvent_.get());
}

bool TAnalysisThread::Resume() {
  if (resumed_) return thread_.operator bool();
  resumed_ = true;
  if (!wake_ || !idleEvent_) return false;
  thread_.reset(reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, &TAnalysisThread::ThreadMain, this, 0, nullptr)));
  // A pass asked for before would never end: the request is dropped.
  if (!thread_) SetEvent(idleEvent_.get());
  return thread_.operator bool();
}

void TAnalysisThread::StartPass() {
  // A pass that runs absorbs the request; so does a worker that could not be started, since a
  // pass asked of it would never end.
  if (!Idle() || (resumed_ && !thread_)) return;
  stopping_ = false;
  // Only the worker sets the event again, at the end of the pass this asks for.
  ResetEvent(idleEvent_.get());
  SetEvent(wake_.get());
}

void TAnalysisThread::AbortPass() { stopping_ = true; }

bool TAnalysisThread::WaitUntilIdle(DWORD timeoutMs) {
  if (Idle()) return true;
  // Without a worker no pass can end.
  if (!thread_) return false;
  return WaitServingHandOvers(idleEvent_.get(), timeoutMs);
}

void TAnalysisThread::Terminate() {
  terminated_ = true;
  SetEvent(wake_.get());
}

unsigned __stdcall TAnalysisThread::ThreadMain(void* self) {
  static_cast<TAnalysisThread*>(self)->Execute();
  return 0;
}

void TAnalysisThread::Execute() {
  while (!terminated_.load()) {
    WaitForSingleObject(wake_.get(), kPollMilliseconds);
    if (terminated_.load()) break;
    if (Idle()) continue;
    try {
      RunPass();
    } catch (...) {
      // Out of memory: the pass ends here, and the next request starts a new one.
    }
    smallIcon_.reset();
    largeIcon_.reset();
    SetEvent(idleEvent_.get());
  }
}

void TAnalysisThread::RunPass() {
  cache_.Clear();
  const CacheFileLoad load = LoadCacheFile(cacheFile_, cache_);
  currentIndex_ = -1;
  result_ = AnalysisResult();

  if (records_ && listView_) {
    const size_t count = records_->size();
    for (size_t index = 0; index < count; ++index) {
      if (stopping_.load()) break;
      currentIndex_ = int(index);
      const TSoftInfo& record = *(*records_)[index];
      if (record.Hidden || !NeedsAnalysis(record)) continue;
      AnalyseRecord(record);
      if (!stopping_.load()) handOver_.Run([this] { ApplyResult(); });
      smallIcon_.reset();
      largeIcon_.reset();
    }
  }
  // A cache that is there but could not be read is left as it is: saving would replace every
  // other program's entry with this pass's. The folders are made again for each save, so a data
  // folder deleted while the program runs comes back.
  if (load != CacheFileLoad::Unreadable && MakeCacheFolder(cacheFile_))
    cache_.SaveToFile(cacheFile_);
  cache_.Clear();
}

void TAnalysisThread::AnalyseRecord(const TSoftInfo& record) {
  result_ = AnalysisResult();
  if (record.InstallLocation.empty()) result_.Location = UninstallerFolder(record);
  if (record.Size <= 0)
    result_.MeasuredSize = MeasureProgramSize(record, result_.Location, &stopping_);
  smallIcon_.reset();
  largeIcon_.reset();
  if (record.ImageIndex <= 0) {
    IconFile icon = IconFileOf(record);
    result_.IconFile = icon.file;
    result_.IconFileIndex = icon.index;
    if (FileExists(icon.file) &&
        ExtractProgramIcons(icon.file, icon.index, largeIcon_, smallIcon_) != 0) {
      smallIcon_.reset();
      largeIcon_.reset();
    }
  }
  GuessedDate guess = GuessInstallDate(record);
  result_.InstallDateText = guess.text;
  result_.InstallDateValue = guess.date;
  result_.LastAccessValue = LastUseDate(record);
}

void TAnalysisThread::ApplyResult() {
  if (stopping_.load() || !records_ || currentIndex_ < 0 ||
      size_t(currentIndex_) >= records_->size())
    return;
  try {
    TSoftInfo& record = *(*records_)[size_t(currentIndex_)];
    const int32_t newImageIndex =
        AddProgramIcons(smallImages_, largeImages_, smallIcon_.get(), largeIcon_.get());
    if (StoreAnalysisResult(record, result_, newImageIndex, cache_, UserDecimalSeparator())) {
      Md5Hasher hasher;
      cache_.WriteString(record.DisplayName, cache_key::kMD5,
                         hasher.CacheDigest(record.InstallDate, record.UninstallString));
    }
    if (listView_)
      RefreshRecordRows(*listView_, size_t(currentIndex_), record,
                        [this] { return stopping_.load(); });
  } catch (...) {
    // A result that cannot be stored is dropped; the record is analysed again next pass.
  }
}

}  // namespace tavik
