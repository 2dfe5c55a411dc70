// ParallelFor under Wine, with real threads: every step runs exactly once whatever the number of
// threads, and a step's exception reaches the caller after the other threads have stopped.
#include "sys/parallel_for.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

namespace tavik {
namespace {

TEST(ParallelFor, EveryStepRunsOnce) {
  struct Case { size_t count; unsigned threads; } cases[] = {
      {0, 4}, {1, 4}, {3, 8}, {1000, 4}, {1000, 1}, {1000, 0}, {57, 3},
  };
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> runs(c.count);
    std::atomic<DWORD> otherThread{0};
    const DWORD caller = GetCurrentThreadId();
    ParallelFor(c.count, c.threads, [&](size_t i) {
      ++runs[i];
      if (GetCurrentThreadId() != caller) otherThread = GetCurrentThreadId();
      // Steps that wait, as registry calls do, so that the helpers get some of them.
      if (i % 50 == 0) Sleep(1);
    });
    size_t once = 0;
    for (const auto& r : runs) once += r.load() == 1 ? 1 : 0;
    EXPECT_EQ(once, c.count) << c.count << " steps on " << c.threads << " threads";
    if (c.threads <= 1) EXPECT_EQ(otherThread.load(), 0u) << c.count << " steps on one thread";
  }
}

TEST(ParallelFor, AStepsExceptionReachesTheCaller) {
  for (unsigned threads : {1u, 4u}) {
    std::atomic<int> running{0};
    try {
      ParallelFor(400, threads, [&](size_t i) {
        ++running;
        Sleep(i % 7 == 0 ? 1 : 0);
        if (i == 20) throw std::runtime_error("step 20");
        --running;
      });
      ADD_FAILURE() << "no exception on " << threads << " threads";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "step 20");
    }
    // Every other step had ended when the exception arrived: only the thrower is counted.
    EXPECT_EQ(running.load(), 1) << threads << " threads";
  }
}

}  // namespace
}  // namespace tavik
