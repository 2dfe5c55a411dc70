/*
 * Chooses, for each message, whether the active window's dialog manager sees it, and runs the
 * thread's main loop on that choice. DispatchPendingMessages skips the dialog step and only
 * translates and dispatches.
 */
#include "controls/message_loop.h"

namespace tavik {

bool GoesThroughDialogKeys(const MSG& message, HWND active) {
  if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
  if (active == nullptr || message.hwnd == nullptr) return false;
  if (message.hwnd != active && IsChild(active, message.hwnd) == FALSE) return false;
  // The control gets a copy in lParam, so nothing it does to that copy changes the message that is
  // dispatched.
  MSG asked = message;
  const LRESULT code = SendMessageW(message.hwnd, WM_GETDLGCODE, message.wParam,
                                    reinterpret_cast<LPARAM>(&asked));
  return (code & DLGC_WANTALLKEYS) == 0;
}

bool DispatchLoopMessage(MSG& message) {
  const HWND active = GetActiveWindow();
  if (GoesThroughDialogKeys(message, active) && IsDialogMessageW(active, &message) != FALSE)
    return true;
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return false;
}

bool DispatchPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    // The quit is put back rather than swallowed, so the outer GetMessage loop still ends.
    if (message.message == WM_QUIT) {
      PostQuitMessage(int(message.wParam));
      return false;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return true;
}

int RunMessageLoop() {
  MSG message = {};
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    // GetMessage gives -1 on failure; that ends the loop rather than spinning on an error.
    if (got == -1) return -1;
    DispatchLoopMessage(message);
  }
}

}  // namespace tavik
