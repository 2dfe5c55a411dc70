#include "uninstall/worker_thread.h"

#include <windows.h>
#include <process.h>

#include <utility>

namespace tavik {

namespace {

// Gives the window that started the work time to paint before the work begins.
constexpr DWORD kStartPauseMs = 100;

}  // namespace

TWorkerThread::TWorkerThread(std::function<void()> work) : work_(std::move(work)) {
  thread_.reset(reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, 0, &TWorkerThread::ThreadMain, this, CREATE_SUSPENDED, nullptr)));
}

TWorkerThread::~TWorkerThread() {
  // A thread that was never resumed is let go without its work (ending it from outside is not
  // reliable: under Wine a suspended thread cannot be terminated until it runs).
  if (thread_ && !resumed_) {
    dropped_ = true;
    ResumeThread(thread_.get());
  }
  if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
}

bool TWorkerThread::Resume() {
  if (resumed_) return thread_.operator bool();
  if (!thread_ || ResumeThread(thread_.get()) == DWORD(-1)) return false;
  resumed_ = true;
  return true;
}

void TWorkerThread::Wait() {
  if (thread_ && resumed_) WaitForSingleObject(thread_.get(), INFINITE);
}

unsigned __stdcall TWorkerThread::ThreadMain(void* self) {
  static_cast<TWorkerThread*>(self)->Execute();
  return 0;
}

void TWorkerThread::Execute() {
  if (dropped_) return;
  Sleep(kStartPauseMs);
  done_ = false;
  try {
    if (work_) work_();
  } catch (...) {
    // The work's own result tells what became of it; nothing leaves the thread.
  }
  done_ = true;
}

}  // namespace tavik
