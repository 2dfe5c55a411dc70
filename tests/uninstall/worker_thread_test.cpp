// The worker of the restore point and backup waits: the work runs once, on another thread, only
// after Resume; the done flag follows the work's end also when the work throws.
#include "uninstall/worker_thread.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <stdexcept>

namespace tavik {
namespace {

TEST(WorkerThread, RunsTheWorkOnceOnAnotherThreadAfterResume) {
  std::atomic<int> runs{0};
  std::atomic<DWORD> thread{0};
  TWorkerThread worker([&] {
    ++runs;
    thread = GetCurrentThreadId();
  });
  EXPECT_FALSE(worker.Done());
  EXPECT_FALSE(worker.Running()) << "not running before Resume";
  ASSERT_TRUE(worker.Resume());
  worker.Wait();
  EXPECT_TRUE(worker.Done());
  EXPECT_FALSE(worker.Running());
  EXPECT_EQ(runs.load(), 1);
  EXPECT_NE(thread.load(), 0u);
  EXPECT_NE(thread.load(), GetCurrentThreadId());
}

TEST(WorkerThread, IsRunningUntilTheWorkEnds) {
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(release, nullptr);
  TWorkerThread worker([&] { WaitForSingleObject(release, INFINITE); });
  ASSERT_TRUE(worker.Resume());
  EXPECT_TRUE(worker.Running());
  EXPECT_FALSE(worker.Done());
  SetEvent(release);
  worker.Wait();
  EXPECT_TRUE(worker.Done());
  CloseHandle(release);
}

TEST(WorkerThread, AThrowingWorkEndsAsDone) {
  TWorkerThread worker([] { throw std::runtime_error("broken"); });
  ASSERT_TRUE(worker.Resume());
  worker.Wait();
  EXPECT_TRUE(worker.Done());
}

TEST(WorkerThread, ANeverResumedWorkerNeverRunsItsWork) {
  std::atomic<int> runs{0};
  {
    TWorkerThread worker([&] { ++runs; });
    worker.Wait();  // returns at once: nothing runs
    EXPECT_FALSE(worker.Done());
  }
  EXPECT_EQ(runs.load(), 0);
}

}  // namespace
}  // namespace tavik
