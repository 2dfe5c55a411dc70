// Window tests: handle what is posted (mouse leave, paint, timers) for a while, waiting for
// messages instead of sleeping.
#pragma once

#include <windows.h>

namespace tavik::test {

inline void PumpMessagesFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < milliseconds) {
    if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

}  // namespace tavik::test
