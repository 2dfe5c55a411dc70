#include <windows.h>

#include <utility>

#include "controls/message_loop.h"
#include "uninstall/registry_backup.h"

namespace tavik {

namespace {

constexpr DWORD kPollMs = 10;

void Show(const TStepLabel* label, const std::wstring& text) {
  if (label && label->setText) label->setText(text);
}

}  // namespace

TRegbackupThread::TRegbackupThread(TRegistryBackupRequest request)
    : request_(std::move(request)), worker_([this] { result_ = BackupRegistry(request_); }) {
  result_.reason = L"The registry backup ended before it was made.";
  worker_.Resume();
}

TRegistryBackupResult TRegbackupThread::Finish() {
  worker_.Wait();
  if (!worker_.Done()) return {false, {}, 0, L"The registry backup could not be started."};
  return result_;
}

TRegistryBackupResult WaitForRegistryBackup(const TStepLabel* label, const std::wstring& finishText,
                                            const std::wstring& failedText) {
  TRegistryBackupRequest request;
  request.root = RegistryBackupRoot();
  return WaitForRegistryBackup(label, finishText, failedText, request);
}

TRegistryBackupResult WaitForRegistryBackup(const TStepLabel* label, const std::wstring& finishText,
                                            const std::wstring& failedText,
                                            const TRegistryBackupRequest& request) {
  const std::wstring text = label ? label->text : std::wstring();
  TRegbackupThread thread(request);
  int counter = 0;
  while (thread.Running()) {
    DispatchPendingMessages();
    Sleep(kPollMs);
    if (!text.empty()) Show(label, DottedText(text, counter, kRegistryBackupDots));
    counter = NextDotCounter(counter, kRegistryBackupDots);
  }
  TRegistryBackupResult result = thread.Finish();
  Show(label, result.made ? finishText : failedText);
  return result;
}

}  // namespace tavik
