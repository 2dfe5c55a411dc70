/*
 * Keeps the real mouse away from held windows so scripted states last. Send records its target in
 * g_scripted while the message is sent synchronously. HeldAway, used by HeldProcedure and THeld,
 * drops mouse, leave, hover and capture messages bound for any other window. HoldWindow installs
 * HeldProcedure, keeping the previous procedure in a window property.
 */
#include "held_control.h"

namespace tavik {

namespace {

HWND g_scripted = nullptr;  // the window the script is sending to now

// The procedure that HoldWindow put in front of, kept on the window.
const wchar_t kHeldProperty[] = L"TavikGalleryHeldProcedure";

LRESULT CALLBACK HeldProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto next = reinterpret_cast<WNDPROC>(GetPropW(window, kHeldProperty));
  // Once the property is gone, the window gets default handling.
  if (next == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (HeldAway(window, message)) return 0;
  const LRESULT result = CallWindowProcW(next, window, message, wParam, lParam);
  // The property is removed only after forwarding, so WM_NCDESTROY still reaches the previous
  // procedure.
  if (message == WM_NCDESTROY) RemovePropW(window, kHeldProperty);
  return result;
}

void Send(HWND window, UINT message, WPARAM keys, int x, int y) {
  // Restoring the previous target keeps an outer Send valid when a handler sends in turn.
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

bool HoldWindow(HWND window) {
  // A second hold would store HeldProcedure as its own next procedure, so it fails.
  if (window == nullptr || !IsWindow(window) || GetPropW(window, kHeldProperty) != nullptr)
    return false;
  const auto next = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (next == nullptr || !SetPropW(window, kHeldProperty, reinterpret_cast<HANDLE>(next)))
    return false;
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HeldProcedure));
  return true;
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
