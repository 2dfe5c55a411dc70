// Looking into other processes, as automation tools do. Messages that carry a pointer are not
// carried across processes, so a control's structure and text buffer are placed in the other
// process's memory (VirtualAllocEx), filled and read back there; a 64-bit process gets the
// 64-bit layout of the structure. A process's command line is read from its memory (its PEB).
#pragma once

#include <windows.h>

#include <optional>
#include <set>
#include <string>

namespace tavik::test {

// The process that owns the window, opened for what the readers below need; nullptr when it
// cannot be opened.
HANDLE OpenWindowProcess(HWND window);

// The text of an item of a list view (SysListView32) of another process; nothing when the
// memory cannot be set up or read.
std::optional<std::wstring> RemoteListItemText(HWND list, int item, int subItem = 0);

// The window text (WM_GETTEXT, which the system carries across processes), at most 1023
// characters.
std::wstring WindowText(HWND window);

// Ends the process that owns the window (TerminateProcess) and waits for it; false when it
// cannot be ended.
bool EndWindowProcess(HWND window);

// The ids of the running processes whose executable file has this name.
std::set<DWORD> ProcessIds(const wchar_t* exeName);

// The command line of a 32-bit process (this one's own kind); nothing for another kind or when
// its memory cannot be read.
std::optional<std::wstring> ProcessCommandLine(DWORD processId);

// Ends the process (TerminateProcess) and waits for it; false when it cannot be ended.
bool EndProcess(DWORD processId);

}  // namespace tavik::test
