// Window tests that drive a modal run from a second thread: finding the program's own message
// boxes and dialogs by their owner, and pressing a button of another process's dialog (an
// uninstaller's wizard) as a user would.
#pragma once

#include <windows.h>

#include <string>

namespace tavik::test {

namespace own_windows_detail {

struct Search {
  const wchar_t* className;
  HWND owner;
  HWND found = nullptr;
};

inline BOOL CALLBACK MatchOwnWindow(HWND window, LPARAM data) {
  auto* s = reinterpret_cast<Search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[64] = {};
  GetClassNameW(window, kind, 64);
  if (process == GetCurrentProcessId() && IsWindowVisible(window) &&
      wcscmp(kind, s->className) == 0 && GetWindow(window, GW_OWNER) == s->owner) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

inline BOOL CALLBACK PressDialogButton(HWND window, LPARAM id) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[32] = {};
  GetClassNameW(window, kind, 32);
  HWND button = GetDlgItem(window, int(id));
  if (process != GetCurrentProcessId() && IsWindowVisible(window) && wcscmp(kind, L"#32770") == 0 &&
      button != nullptr && IsWindowEnabled(button))
    PostMessageW(button, BM_CLICK, 0, 0);
  return TRUE;
}

}  // namespace own_windows_detail

// A visible window of this process with that class and owner (a message box: "#32770").
inline HWND FindOwnWindow(const wchar_t* className, HWND owner) {
  own_windows_detail::Search search{className, owner};
  EnumWindows(own_windows_detail::MatchOwnWindow, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Waits up to `milliseconds` for a message box owned by `owner`; nullptr when none came.
inline HWND WaitForOwnDialog(HWND owner, DWORD milliseconds) {
  HWND box = nullptr;
  for (DWORD waited = 0; box == nullptr && waited < milliseconds; waited += 10, Sleep(10))
    box = FindOwnWindow(L"#32770", owner);
  return box;
}

// The message text of a message box.
inline std::wstring DialogText(HWND box) {
  wchar_t text[1024] = {};
  GetDlgItemTextW(box, 0xFFFF, text, 1024);
  return text;
}

// Presses the button `id` (IDOK: the default, IDCANCEL) of every visible dialog of the other
// processes, such as an uninstaller's wizard.
inline void PressOtherProcessesButton(int id) {
  EnumWindows(own_windows_detail::PressDialogButton, LPARAM(id));
}

}  // namespace tavik::test
