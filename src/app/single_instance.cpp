/*
 * Implements the single-instance check and the hand-over to a running instance.
 */
#include "app/single_instance.h"

#include <windows.h>

#include "app/main_form.h"
#include "sys/text.h"

namespace tavik {

bool TakeSingleInstance(const std::vector<std::wstring>& arguments) {
  // Owned by this process until it ends: the handle is never closed.
  CreateMutexW(nullptr, TRUE, kInstanceMutexName);
  // Any outcome other than ERROR_ALREADY_EXISTS lets this start run, including a failed
  // CreateMutexW.
  if (GetLastError() != ERROR_ALREADY_EXISTS) return true;
  const HWND running = FindWindowW(kMainWindowClass, nullptr);
  if (running != nullptr) {
    if (IsIconic(running)) PostMessageW(running, WM_SYSCOMMAND, SC_RESTORE, 0);
    SetForegroundWindow(running);
    SendMessageW(running, kActivationMessage, kActivationWParam, kActivationLParam);
    // Only "/rightmenu" followed by a non-empty name shorter than 32768 characters is passed on.
    if (arguments.size() >= 2 && EqualsIgnoreCase(arguments[0], L"/rightmenu") &&
        !arguments[1].empty() && arguments[1].size() < 32768) {
      COPYDATASTRUCT data{kHandOverCopyData, DWORD(arguments[1].size() * sizeof(wchar_t)),
                          const_cast<wchar_t*>(arguments[1].data())};
      DWORD_PTR answer = 0;
      // The 10-second limit and SMTO_ABORTIFHUNG keep this start from waiting on a hung window;
      // the answer is ignored.
      SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data),
                          SMTO_ABORTIFHUNG, 10000, &answer);
    }
  }
  return false;
}

}  // namespace tavik
