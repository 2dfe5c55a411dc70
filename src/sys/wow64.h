// WOW64: whether this 32-bit process runs on 64-bit Windows, and its file-system redirection.
#pragma once

namespace tavik {

// IsWow64Process of the current process, looked up at run time; false when the system has no
// such function or it fails.
bool IsWow64();

// Switches the file-system redirection of WOW64 off (`off`, Wow64DisableWow64FsRedirection) or
// back on (Wow64RevertWow64FsRedirection with the value the switch-off saved); both looked up at
// run time in kernel32.dll. False when the system lacks them or they fail.
//
// The system keeps redirection per thread, so the saved value is kept per thread as well: each
// thread switches its own redirection off and back on, and a second thread that switches off
// while the first has it off neither overwrites the first thread's saved value nor changes its
// redirection. Switching off on a thread that already has it off keeps the first saved value and
// is true (switch-offs are not counted: one switch-on ends them); switching on where this thread
// did not switch it off is true and does nothing.
bool SetWow64Redirection(bool off);

}  // namespace tavik
