// The running system: its version name, its file-system settings, its processes, and the
// message filter of elevated windows.
#pragma once

#include <string>

namespace tavik {

// The name of the Windows version (GetVersionExW, NT platform only): "Windows NT" (3.x, 4.x),
// "Windows 2000", "Windows XP", "Windows 2003 Server", "Windows Vista", "Windows 7"; the empty
// string for any other version, later ones included, and off the NT platform.
std::wstring WindowsVersionName();

// Whether NTFS keeps last-access times up to date: the value "NtfsDisableLastAccessUpdate" of
// HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\FileSystem (the 64-bit view under WOW64)
// exists and its lowest bit is clear. Before Windows 10 the value is 0 or 1; from Windows 10 on
// its top bit marks a system-managed setting (0x80000002: tracked, 0x80000003: not tracked).
bool IsLastAccessTracked();

// Lets files be dropped from a non-elevated Explorer onto the elevated windows: allows the
// messages WM_COPYGLOBALDATA (0x49), WM_DROPFILES and WM_COPYDATA through the message filter when
// the system has ChangeWindowMessageFilter. A failure writes its error code to the debugger
// output and the next message is tried.
void AllowDropMessages();

// The executable file name of the running process with that id (a process snapshot); the empty
// string when there is none.
std::wstring ProcessNameById(unsigned long processId);

}  // namespace tavik
