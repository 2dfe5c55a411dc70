// The synchronous hand-over from a worker thread to the interface thread: the worker has a piece
// of work run on the interface thread and waits until it has run, so that records, image lists
// and rows are only ever changed there. It rides on a message-only window of the interface
// thread and a sent message, which every message loop of that thread serves (GetMessage,
// PeekMessage, modal loops); a thread that waits for the worker must wait with
// WaitServingHandOvers, never with a bare wait.
#pragma once

#include <windows.h>

#include <functional>

namespace tavik {

class InterfaceThreadHandOver {
 public:
  // Made on the interface thread: that thread runs the work.
  InterfaceThreadHandOver();
  ~InterfaceThreadHandOver();
  InterfaceThreadHandOver(const InterfaceThreadHandOver&) = delete;
  InterfaceThreadHandOver& operator=(const InterfaceThreadHandOver&) = delete;

  // From any thread: runs `work` on the interface thread and returns once it has run (at once
  // when called there). An exception that `work` raises is dropped. False when the work could
  // not be handed over (the window could not be made, or is gone).
  bool Run(const std::function<void()>& work) const;

 private:
  HWND window_ = nullptr;
  DWORD threadId_ = 0;
};

// Waits until `handle` is signalled or `timeoutMs` (INFINITE: no limit) has passed, serving the
// hand-overs that arrive meanwhile; true when the handle was signalled.
bool WaitServingHandOvers(HANDLE handle, DWORD timeoutMs);

}  // namespace tavik
