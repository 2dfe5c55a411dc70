// The message loop of the program's top-level windows. They are windows of their own classes,
// not dialogs, yet their controls work from the keyboard as in a dialog: each keyboard message
// for a window of the thread's active top-level window goes through IsDialogMessage of that
// window, which moves the focus with Tab and Shift+Tab (over the WS_TABSTOP controls, into
// WS_EX_CONTROLPARENT children) and hands Space and Enter to the focused command control
// (command_keys.h). A control that wants every key (an in-place editor, whose WM_GETDLGCODE
// says DLGC_WANTALLKEYS for the message) gets its keys as they come, and so do windows of
// other threads and windows outside the active one. Every other message is translated and
// dispatched as usual.
//
//   int main(...) { ...create the main window...; return RunMessageLoop(); }
//
// A loop of its own (a modal window's, a test's) handles each message with DispatchLoopMessage.
#pragma once

#include <windows.h>

namespace tavik {

// Translates and dispatches one message, through IsDialogMessage when it is a keyboard message
// for the active window's controls; true when the dialog manager took it.
bool DispatchLoopMessage(MSG& message);

// Whether a keyboard message goes through IsDialogMessage of `active`: it is one (WM_KEYFIRST to
// WM_KEYLAST), it is addressed to `active` or a window inside it, and that window does not want
// all keys.
bool GoesThroughDialogKeys(const MSG& message, HWND active);

// Handles every message waiting in the thread's queue (translated and dispatched), for a long
// loop on the interface thread that keeps the windows alive. A WM_QUIT found there is posted
// again for the main loop and ends the handling: false then, true otherwise.
bool DispatchPendingMessages();

// Runs the thread's loop until WM_QUIT; its exit code (-1 when GetMessage fails).
int RunMessageLoop();

}  // namespace tavik
