// The gallery's scripted mouse and the demo instances it drives.
//
// The script sends a control the messages that a user's mouse sends (WM_MOUSEMOVE,
// WM_LBUTTONDOWN, WM_LBUTTONUP, with the button flags in wParam), one instance after another.
// A demo instance (THeld<Control>) is a control of the program that stays in the state the script
// left it in: the real mouse is elsewhere, so the notices that would end that state are kept from
// it (the WM_MOUSELEAVE that TrackMouseEvent posts, the WM_CAPTURECHANGED when the next instance
// takes the capture), and so is the input of the real mouse. Everything else reaches the control
// unchanged, and the control draws every state itself. A control that is no window class of the
// gallery's own (the list view holds the system's list and header windows) is held the same way
// by HoldWindow.
#pragma once

#include <windows.h>

namespace tavik {

// True for a message of the mouse (input, leave and hover notices, capture changes) that does
// not come from the script to `window`.
bool HeldAway(HWND window, UINT message);

// The script's mouse: the message with the client coordinates and the button flags.
void MouseMove(HWND window, int x, int y, bool leftDown = false);
void MouseDown(HWND window, int x, int y);
void MouseUp(HWND window, int x, int y);
// A press and a release at the same place.
void MouseClick(HWND window, int x, int y);

// Holds a window of any class as THeld holds its control: puts a window procedure in front of
// the window's present one (after the control's own subclasses) that keeps the real mouse away.
// It lets go when the window is destroyed. False when the window is missing or held already.
bool HoldWindow(HWND window);

template <class Control>
class THeld : public Control {
 public:
  using Control::Control;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (HeldAway(this->Handle(), message)) return 0;
    return Control::OnMessage(message, wParam, lParam);
  }
};

}  // namespace tavik
