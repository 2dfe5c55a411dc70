#include "controls/modal.h"

#include "controls/message_loop.h"

namespace tavik {

namespace {

// The loop's state lives on ShowModal's stack; the window carries its address while the loop
// runs.
const wchar_t kModalProperty[] = L"TavikModalState";

struct ModalState {
  bool ended = false;
  INT_PTR result = 0;
};

ModalState* StateOf(HWND window) {
  return window != nullptr ? static_cast<ModalState*>(GetPropW(window, kModalProperty)) : nullptr;
}

// Runs until the window ends the loop, goes or hides; false when WM_QUIT came.
bool RunLoop(HWND window, const ModalState& state, WPARAM& quitCode) {
  while (!state.ended && IsWindow(window) && IsWindowVisible(window)) {
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == -1) return true;
    if (got == 0) {
      quitCode = msg.wParam;
      return false;
    }
    DispatchLoopMessage(msg);  // the modal window is the active one: its keys as a dialog's
  }
  return true;
}

}  // namespace

POINT CentredOrigin(const RECT& main, int width, int height) {
  // C++ division truncates toward zero.
  return {main.left + (main.right - main.left - width) / 2,
          main.top + (main.bottom - main.top - height) / 2};
}

bool CentreOn(HWND window, HWND mainWindow) {
  RECT main = {}, own = {};
  if (window == nullptr || mainWindow == nullptr || !GetWindowRect(mainWindow, &main) ||
      !GetWindowRect(window, &own))
    return false;
  const POINT origin = CentredOrigin(main, own.right - own.left, own.bottom - own.top);
  return SetWindowPos(window, nullptr, origin.x, origin.y, 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) != FALSE;
}

bool IsShownModally(HWND window) { return StateOf(window) != nullptr; }

bool EndModal(HWND window, INT_PTR result) {
  ModalState* state = StateOf(window);
  if (state == nullptr) return false;
  state->ended = true;
  state->result = result;
  // Wakes the loop when it waits for a message.
  PostMessageW(window, WM_NULL, 0, 0);
  return true;
}

INT_PTR ShowModal(HWND window, HWND mainWindow) {
  if (window == nullptr || !IsWindow(window) || IsShownModally(window)) return 0;
  ModalState state;
  if (!SetPropW(window, kModalProperty, &state)) return 0;

  const bool disableMain = mainWindow != nullptr && IsWindow(mainWindow) &&
                           IsWindowEnabled(mainWindow);
  if (mainWindow != nullptr) CentreOn(window, mainWindow);
  if (disableMain) EnableWindow(mainWindow, FALSE);
  ShowWindow(window, SW_SHOW);
  SetActiveWindow(window);

  WPARAM quitCode = 0;
  const bool quit = !RunLoop(window, state, quitCode);

  if (IsWindow(window)) RemovePropW(window, kModalProperty);
  // The main window first, so that hiding the modal one hands the activation back to it.
  if (disableMain && IsWindow(mainWindow)) EnableWindow(mainWindow, TRUE);
  if (IsWindow(window) && IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
  if (mainWindow != nullptr && IsWindow(mainWindow)) SetActiveWindow(mainWindow);
  if (quit) PostQuitMessage(int(quitCode));
  return state.ended ? state.result : IDCANCEL;
}

}  // namespace tavik
