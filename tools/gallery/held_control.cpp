#include "held_control.h"

namespace tavik {

namespace {

HWND g_scripted = nullptr;  // the window the script is sending to now

void Send(HWND window, UINT message, WPARAM keys, int x, int y) {
  const HWND before = g_scripted;
  g_scripted = window;
  SendMessageW(window, message, keys, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
  g_scripted = before;
}

}  // namespace

bool HeldAway(HWND window, UINT message) {
  const bool mouse = (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                     message == WM_MOUSELEAVE || message == WM_MOUSEHOVER ||
                     message == WM_CAPTURECHANGED;
  return mouse && window != g_scripted;
}

void MouseMove(HWND window, int x, int y, bool leftDown) {
  Send(window, WM_MOUSEMOVE, leftDown ? MK_LBUTTON : 0, x, y);
}

void MouseDown(HWND window, int x, int y) { Send(window, WM_LBUTTONDOWN, MK_LBUTTON, x, y); }

void MouseUp(HWND window, int x, int y) { Send(window, WM_LBUTTONUP, 0, x, y); }

void MouseClick(HWND window, int x, int y) {
  MouseDown(window, x, y);
  MouseUp(window, x, y);
}

}  // namespace tavik
