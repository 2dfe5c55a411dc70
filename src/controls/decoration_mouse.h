// TDecorationMouse: mouse input on a window's own client area (not on a child window) for its
// windowless components. It finds the topmost visible windowless component under the mouse and
// raises, by that component's name, through the window's event table:
// - MouseDown (WM_LBUTTONDOWN; the window takes the mouse capture until the button comes up),
//   MouseUp (the button came up after going down on it, wherever the mouse is then), Click
//   (down and up on the same component), DblClick (WM_LBUTTONDBLCLK, which needs CS_DBLCLKS in
//   the window class; it is followed by MouseDown, and the release that ends it raises MouseUp
//   but no Click);
// - MouseEnter and MouseLeave as the mouse goes from one component to another, and MouseLeave
//   when it leaves the client area (TrackMouseEvent).
// x and y are in the window's client area; key holds the MK_ flags of the message.
//
// Only components with a handler bound take part: presses go to the topmost component with a
// MouseDown, MouseUp, Click or DblClick handler, hovering to the topmost with a MouseEnter or
// MouseLeave handler. So a label over a background picture lets the picture's drag press
// through, unless the label has press handlers of its own. A handler that releases the capture
// (to drag the window by WM_SYSCOMMAND) ends the press: no MouseUp or Click follows.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controls/component_table.h"
#include "controls/control_event.h"

namespace tavik {

class TDecorationMouse {
 public:
  using Raise = std::function<void(TControlEvent&)>;

  // Takes a mouse message of `window` (WM_MOUSEMOVE, WM_MOUSELEAVE, WM_LBUTTONDOWN,
  // WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_CAPTURECHANGED; others are ignored) and raises what it
  // means through `raise`, which gets events with `name` set.
  void OnMessage(HWND window, const TComponentTable& table, const TEventTable& events,
                 UINT message, WPARAM wParam, LPARAM lParam, const Raise& raise);

  // The component pressed, and the one under the mouse, by name; empty when none.
  const std::wstring& Pressed() const { return pressed_; }
  const std::wstring& Hovered() const { return hovered_; }

 private:
  void Move(HWND window, const std::wstring& target, const Raise& raise);
  void Down(HWND window, const std::wstring& target, TControlEvent event, bool dblClick,
            const Raise& raise);
  void Up(HWND window, const std::wstring& target, TControlEvent event, const Raise& raise);

  std::wstring pressed_;
  std::wstring hovered_;
  bool pressIsDblClick_ = false;
  bool tracking_ = false;
};

}  // namespace tavik
