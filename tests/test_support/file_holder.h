// Another process (tests/fixtures/file-holder, built beside the test programs) that keeps a
// file open, sharing reading only, until it is let go.
#pragma once

#include <windows.h>

#include <string>

#include "sys/folders.h"
#include "sys/handles.h"

namespace tavik::test {

class FileHolder {
 public:
  explicit FileHolder(const std::wstring& file) {
    // The process id in the event names keeps test programs running at the same time from sharing
    // events.
    const std::wstring id = std::to_wstring(GetCurrentProcessId());
    const std::wstring readyName = L"TavikHolderReady" + id;
    const std::wstring releaseName = L"TavikHolderRelease" + id;
    // Both are manual-reset and start unsignalled; the helper receives their names on its command
    // line.
    ready_.reset(CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    release_.reset(CreateEventW(nullptr, TRUE, FALSE, releaseName.c_str()));
    std::wstring command = L"\"" + ProgramFolder() + L"file_holder.exe\" \"" + file + L"\" " +
                           readyName + L" " + releaseName;
    STARTUPINFOW startup = {sizeof(startup)};
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started))
      return;
    CloseHandle(started.hThread);
    process_.reset(started.hProcess);
    const HANDLE waits[2] = {ready_.get(), process_.get()};
    // Waits up to 30 seconds for the helper to signal ready or to exit; holding_ is true only when
    // ready came first.
    holding_ = WaitForMultipleObjects(2, waits, FALSE, 30000) == WAIT_OBJECT_0;
  }
  ~FileHolder() {
    // Nothing to release when the helper never started.
    if (!process_) return;
    SetEvent(release_.get());
    // Signals release, then gives the helper 10 seconds to exit before ending it by force.
    if (WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0)
      TerminateProcess(process_.get(), 1);
  }
  bool Holding() const { return holding_; }

 private:
  UniqueKernelHandle ready_, release_, process_;
  bool holding_ = false;
};

}  // namespace tavik::test
