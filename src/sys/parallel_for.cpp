#include "sys/parallel_for.h"

#include <windows.h>
#include <process.h>

#include <atomic>
#include <exception>
#include <mutex>
#include <vector>

#include "sys/handles.h"

namespace tavik {

namespace {

struct Loop {
  size_t count = 0;
  const std::function<void(size_t)>* work = nullptr;
  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  std::exception_ptr error;
};

void TakeSteps(Loop& loop) {
  while (!loop.failed.load()) {
    const size_t index = loop.next.fetch_add(1);
    if (index >= loop.count) return;
    try {
      (*loop.work)(index);
    } catch (...) {
      std::lock_guard<std::mutex> lock(loop.errorLock);
      if (!loop.error) loop.error = std::current_exception();
      loop.failed = true;
    }
  }
}

unsigned __stdcall Worker(void* loop) {
  TakeSteps(*static_cast<Loop*>(loop));
  return 0;
}

}  // namespace

void ParallelFor(size_t count, unsigned threads, const std::function<void(size_t)>& work) {
  Loop loop;
  loop.count = count;
  loop.work = &work;
  const size_t helpers = threads > 1 && count > 1 ? std::min<size_t>(threads, count) - 1 : 0;
  // Reserved before any thread starts: nothing may throw while one runs over `loop`.
  std::vector<UniqueKernelHandle> started;
  started.reserve(helpers);
  for (size_t i = 0; i < helpers; ++i) {
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Worker, &loop, 0, nullptr));
    if (!thread) break;
    started.emplace_back(thread);
  }
  TakeSteps(loop);
  for (const auto& thread : started) WaitForSingleObject(thread.get(), INFINITE);
  if (loop.error) std::rethrow_exception(loop.error);
}

}  // namespace tavik
