#include "uninstall/restore_point.h"

#include <windows.h>
#include <objbase.h>
#include <srrestoreptapi.h>

#include <cwchar>
#include <utility>

#include "controls/message_loop.h"
#include "sys/handles.h"

namespace tavik {

namespace {

using SetRestorePointFn = BOOL(WINAPI*)(PRESTOREPOINTINFOW, PSTATEMGRSTATUS);

constexpr DWORD kPollMs = 100;

// COM for the calling thread, for as long as the scope lasts.
class TComScope {
 public:
  TComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) {}
  ~TComScope() {
    if (initialised_) CoUninitialize();
  }
  TComScope(const TComScope&) = delete;
  TComScope& operator=(const TComScope&) = delete;

 private:
  bool initialised_;
};

void Show(const TStepLabel* label, const std::wstring& text) {
  if (label && label->setText) label->setText(text);
}

}  // namespace

std::wstring SystemRestoreLibrary() {
  wchar_t folder[MAX_PATH] = {};
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  // Never a bare name: the search order would look in the program's own folder first.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(folder, length) + L"\\SrClient.dll";
}

RestorePointOutcome CreateRestorePoint(const std::wstring& libraryPath) {
  try {
    if (libraryPath.empty()) return RestorePointOutcome::NotAvailable;
    UniqueModule library(LoadLibraryW(libraryPath.c_str()));
    if (!library) return RestorePointOutcome::NotAvailable;
    const auto setRestorePoint = reinterpret_cast<SetRestorePointFn>(
        reinterpret_cast<void*>(GetProcAddress(library.get(), "SRSetRestorePointW")));
    if (!setRestorePoint) return RestorePointOutcome::NotAvailable;

    RESTOREPOINTINFOW request = {};
    request.dwEventType = BEGIN_SYSTEM_CHANGE;
    request.dwRestorePtType = APPLICATION_INSTALL;
    request.llSequenceNumber = 0;
    wcsncpy(request.szDescription, L"Tavik Uninstaller restore point", MAX_DESC_W - 1);
    STATEMGRSTATUS status = {};
    TComScope com;
    return setRestorePoint(&request, &status) ? RestorePointOutcome::Created
                                              : RestorePointOutcome::Failed;
  } catch (...) {
    return RestorePointOutcome::Failed;
  }
}

TCreateRestorePointThread::TCreateRestorePointThread(std::wstring libraryPath)
    : library_(std::move(libraryPath)),
      worker_([this] { outcome_ = CreateRestorePoint(library_); }) {}

RestorePointOutcome TCreateRestorePointThread::Finish() {
  worker_.Wait();
  return worker_.Done() ? outcome_ : RestorePointOutcome::Failed;
}

RestorePointOutcome WaitForRestorePoint(const TStepLabel* label, const std::wstring& finishText,
                                        const std::wstring& failedText) {
  return WaitForRestorePoint(label, finishText, failedText, SystemRestoreLibrary());
}

RestorePointOutcome WaitForRestorePoint(const TStepLabel* label, const std::wstring& finishText,
                                        const std::wstring& failedText,
                                        const std::wstring& libraryPath) {
  const std::wstring text = label ? label->text : std::wstring();
  TCreateRestorePointThread thread(libraryPath);
  thread.Resume();
  int counter = 0;
  while (thread.Running()) {
    if (!text.empty()) Show(label, DottedText(text, counter, kRestorePointDots));
    DispatchPendingMessages();
    Sleep(kPollMs);
    counter = NextDotCounter(counter, kRestorePointDots);
  }
  const RestorePointOutcome outcome = thread.Finish();
  Show(label, outcome == RestorePointOutcome::Created ? finishText : failedText);
  return outcome;
}

}  // namespace tavik
