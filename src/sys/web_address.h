// Opening a web address in the user's browser.
#pragma once

#include <windows.h>

#include <string>

namespace tavik {

// Opens the address with the shell (ShellExecuteW, verb "open", shown normally), which hands it
// to the user's default browser or mail program. Only an address IsOpenableAddress accepts
// (http, https, mailto) is opened: for any other (a program's path in an entry's HelpLink) the
// result is false and nothing starts; the window shows the text. Only when the shell fails (a
// result of 32 or less) is "iexplore.exe" started with the address as its parameter. True when
// either started; nothing is shown to the user on failure. `owner` may be nullptr.
bool OpenWebAddress(HWND owner, const std::wstring& address);

}  // namespace tavik
