#include "app/single_instance.h"

#include <windows.h>

#include "app/main_form.h"

namespace tavik {

bool TakeSingleInstance() {
  // Owned by this process until it ends: the handle is never closed.
  CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  const HWND running = FindWindowW(kMainWindowClass, nullptr);
  if (running != nullptr) {
    if (IsIconic(running)) PostMessageW(running, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(running);
    SendMessageW(running, kActivationMessage, kActivationWParam, kActivationLParam);
  }
  return false;
}

}  // namespace tavik
