// The program's windows for a test that goes on after them. The main window ends the thread's
// message loop when it goes (it posts WM_QUIT): the quit is taken off the queue when the windows
// go, or the thread's next wait that pumps messages (RunAndWait) would take it for a cancel.
#pragma once

#include <memory>
#include <utility>

#include "app/program_windows.h"
#include "test_support/message_pump.h"

namespace tavik::test {

class TestProgramWindows {
 public:
  explicit TestProgramWindows(TProgramOptions options)
      : windows_(std::make_unique<TProgramWindows>(std::move(options))) {}
  ~TestProgramWindows() {
    windows_.reset();
    PumpMessagesFor(50);
  }
  TestProgramWindows(const TestProgramWindows&) = delete;
  TestProgramWindows& operator=(const TestProgramWindows&) = delete;

  TProgramWindows& operator*() { return *windows_; }

 private:
  std::unique_ptr<TProgramWindows> windows_;
};

}  // namespace tavik::test
