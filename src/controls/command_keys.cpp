#include "controls/command_keys.h"

namespace tavik {

namespace {

// lParam of WM_KEYDOWN: the key was down before (an auto-repeat).
constexpr LPARAM kRepeatFlag = LPARAM(1) << 30;

}  // namespace

void TCommandKeys::Start(HWND window) {
  if (window == nullptr) return;
  hideFocus_ = (SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
}

LRESULT TCommandKeys::DialogCode(const MSG* message) {
  LRESULT code = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (message != nullptr && message->message == WM_KEYDOWN && message->wParam == VK_RETURN)
    code |= DLGC_WANTMESSAGE;
  return code;
}

TCommandKeys::Step TCommandKeys::OnKey(UINT message, WPARAM key, LPARAM flags) {
  if (message == WM_KEYDOWN && key == VK_SPACE) {
    if (spaceHeld_) return Step::None;
    spaceHeld_ = true;
    return Step::Pressed;
  }
  if (message == WM_KEYUP && key == VK_SPACE) {
    if (!spaceHeld_) return Step::None;  // pressed on another control, released here
    spaceHeld_ = false;
    return Step::Click;
  }
  if (message == WM_KEYDOWN && key == VK_RETURN && (flags & kRepeatFlag) == 0 && !spaceHeld_)
    return Step::Click;
  return Step::None;
}

TCommandKeys::Step TCommandKeys::OnFocusLost() {
  if (!spaceHeld_) return Step::None;
  spaceHeld_ = false;
  return Step::Cancelled;
}

bool TCommandKeys::OnUiState(HWND window, WPARAM wParam) {
  if ((HIWORD(wParam) & UISF_HIDEFOCUS) == 0) return false;
  const bool before = hideFocus_;
  switch (LOWORD(wParam)) {
    case UIS_SET: hideFocus_ = true; break;
    case UIS_CLEAR: hideFocus_ = false; break;
    case UIS_INITIALIZE:
      // Decided by the system from the last input; the default procedure has stored it.
      hideFocus_ = (SendMessageW(window, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS) != 0;
      break;
  }
  return hideFocus_ != before;
}

bool TCommandKeys::ShowsFocusMark(HWND window) const {
  return window != nullptr && !hideFocus_ && GetFocus() == window;
}

void DrawFocusMark(HDC dc, int width, int height) {
  const int inset = (width >= 20 && height >= 20) ? 2 : 0;
  RECT mark = {inset, inset, width - inset, height - inset};
  if (mark.right <= mark.left || mark.bottom <= mark.top) return;
  // DrawFocusRect combines a dotted pattern with the pixels by XOR, in the DC's text and
  // background colours: black and white invert every other pixel, so the mark shows on light and
  // dark pictures alike.
  const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF back = SetBkColor(dc, RGB(255, 255, 255));
  DrawFocusRect(dc, &mark);
  SetTextColor(dc, text);
  SetBkColor(dc, back);
}

}  // namespace tavik
