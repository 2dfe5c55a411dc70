// Modal windows. The program's windows other than the main one live hidden until the main
// window shows one of them modally:
//   INT_PTR result = ShowModal(uninstallWindow, mainWindow);
// centres it on the main window (CentredOrigin), disables the main window, shows the window and
// runs a message loop of its own, with IsDialogMessage on the modal window so that Tab, Enter
// and Escape work among its controls, until
// - the window calls EndModal(window, result): the window is hidden and `result` returned;
// - or the window is closed (destroyed) or hidden: IDCANCEL is returned.
// Then the main window is enabled again (unless it was disabled before) and activated. A
// WM_QUIT that arrives meanwhile ends the loop and is posted again for the outer loop.
#pragma once

#include <windows.h>

namespace tavik {

// Where a window of `width` x `height` goes to sit in the middle of `main` (screen
// coordinates): main top + (main height - height) / 2, left likewise, the division truncating
// toward zero (a window larger than the main one gets a negative offset).
POINT CentredOrigin(const RECT& main, int width, int height);

// Moves `window` (keeping its size) to the middle of `mainWindow`; false without either.
bool CentreOn(HWND window, HWND mainWindow);

// Shows `window` modally over `mainWindow` (which may be nullptr: nothing is centred or
// disabled). 0 at once when the window is missing or already shown modally.
INT_PTR ShowModal(HWND window, HWND mainWindow);

// Ends the modal loop of `window` with `result`; false when the window is not shown modally.
bool EndModal(HWND window, INT_PTR result);

// Whether `window` is shown modally now.
bool IsShownModally(HWND window);

}  // namespace tavik
