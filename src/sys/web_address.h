// Opening a web address in the user's browser.
#pragma once

#include <windows.h>

#include <string>

namespace tavik {

// Opens the address with the shell (ShellExecuteW, verb "open", shown normally), which hands it
// to the user's default browser, or to whatever program the system registers for its scheme.
// Only when the shell fails (a result of 32 or less) is "iexplore.exe" started with the address
// as its parameter. True when either started; nothing is shown to the user on failure. `owner`
// may be nullptr.
bool OpenWebAddress(HWND owner, const std::wstring& address);

}  // namespace tavik
