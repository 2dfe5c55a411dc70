// TWorkerThread: one piece of work run once on a thread of its own, polled for its end by the
// interface thread (the restore point and registry backup waits).
//
// The thread is created suspended and runs after Resume. It first pauses 100 ms, so that the
// window that started it is painted, then clears the done flag, runs the work and sets the done
// flag; an exception thrown by the work ends the work and is swallowed. The owner polls Done()
// (or Running(), which is false also when the thread never started) and reads the work's results
// once it is done: the flag is set after the work's last write. The destructor waits for the
// thread to end; a thread that was never resumed ends without running the work.
#pragma once

#include <atomic>
#include <functional>

#include "sys/handles.h"

namespace tavik {

class TWorkerThread {
 public:
  explicit TWorkerThread(std::function<void()> work);
  ~TWorkerThread();
  TWorkerThread(const TWorkerThread&) = delete;
  TWorkerThread& operator=(const TWorkerThread&) = delete;

  // Starts the thread; false when it could not be created or started (the work never runs).
  bool Resume();
  // True once the work has ended.
  bool Done() const { return done_.load(); }
  // True while a started thread has not ended its work.
  bool Running() const { return resumed_ && !done_.load(); }
  // Waits for the thread to end (returns at once when it was never resumed).
  void Wait();

 private:
  static unsigned __stdcall ThreadMain(void* self);
  void Execute();

  std::function<void()> work_;
  std::atomic<bool> done_{false};
  std::atomic<bool> dropped_{false};  // the thread ends without the work
  bool resumed_ = false;
  UniqueKernelHandle thread_;
};

}  // namespace tavik
