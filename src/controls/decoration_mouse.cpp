/*
 * Turns a window's raw left-button and hover messages into named events for its windowless
 * components. Each message is hit-tested against the table, keeping only components with a handler
 * of the matching sort, and the resulting name goes to Move, Down or Up, which compare it with the
 * hovered and pressed names they keep. Names are copied rather than kept as pointers, because
 * handlers may change the table while an event runs. Down takes the mouse capture so that Up still
 * arrives outside the component, and a capture taken by another window drops the press.
 */
#include "controls/decoration_mouse.h"

#include <windowsx.h>

#include "controls/decoration.h"

namespace tavik {

namespace {

bool TakesPresses(const TEventTable& events, const Component& component) {
  // Any one of the four press kinds makes a component a press target, so a component with only a
  // Click handler still takes the capture.
  for (TEvent kind : {TEvent::MouseDown, TEvent::MouseUp, TEvent::Click, TEvent::DblClick})
    if (events.IsBound(component.name, kind)) return true;
  return false;
}

bool TakesHover(const TEventTable& events, const Component& component) {
  return events.IsBound(component.name, TEvent::MouseEnter) ||
         events.IsBound(component.name, TEvent::MouseLeave);
}

// The name of the component that takes the event at `point`; empty when none does. A copy: a
// handler may change the table.
std::wstring Target(const TComponentTable& table, const TEventTable& events, POINT point,
                     bool (*takes)(const TEventTable&, const Component&)) {
  const Component* component = DecorationAt(
      table, point, [&](const Component& c) { return takes(events, c); });
  return component != nullptr ? component->name : std::wstring();
}

void RaiseNamed(const std::wstring& name, TControlEvent event, TEvent kind,
                const TDecorationMouse::Raise& raise) {
  event.kind = kind;
  // The name views the caller's string, which outlives the synchronous raise.
  event.name = name;
  raise(event);
}

}  // namespace

void TDecorationMouse::OnMessage(HWND window, const TComponentTable& table,
                                 const TEventTable& events, UINT message, WPARAM wParam,
                                 LPARAM lParam, const Raise& raise) {
  TControlEvent event;
  event.x = GET_X_LPARAM(lParam);
  // Signed extraction keeps coordinates left of or above the client area negative while the
  // capture is held.
  event.y = GET_Y_LPARAM(lParam);
  event.key = unsigned(wParam);
  const POINT point = {event.x, event.y};
  switch (message) {
    case WM_MOUSEMOVE:
      Move(window, Target(table, events, point, &TakesHover), raise);
      break;
    case WM_MOUSELEAVE:
      // Windows ends tracking once it posts WM_MOUSELEAVE, so the next hover must ask for it
      // again.
      tracking_ = false;
      Move(window, std::wstring(), raise);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      Down(window, Target(table, events, point, &TakesPresses), event,
           message == WM_LBUTTONDBLCLK, raise);
      break;
    case WM_LBUTTONUP:
      Up(window, Target(table, events, point, &TakesPresses), event, raise);
      break;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse (a drag by the caption, a menu): the press is over.
      if (reinterpret_cast<HWND>(lParam) != window) pressed_.clear();
      break;
  }
}

void TDecorationMouse::Move(HWND window, const std::wstring& target, const Raise& raise) {
  // hovered_ is updated before the events are raised, and leave comes before enter, so handlers
  // see the new state.
  if (target != hovered_) {
    const std::wstring left = hovered_;
    hovered_ = target;
    if (!left.empty()) RaiseNamed(left, TControlEvent(), TEvent::MouseLeave, raise);
    if (!target.empty()) RaiseNamed(target, TControlEvent(), TEvent::MouseEnter, raise);
  }
  // Tracking is asked for only while something is hovered and once per stay; if TrackMouseEvent
  // fails, tracking_ stays false and the next move retries.
  if (!hovered_.empty() && !tracking_ && IsWindow(window)) {
    TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, window, 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
  }
}

void TDecorationMouse::Down(HWND window, const std::wstring& target, TControlEvent event,
                            bool dblClick, const Raise& raise) {
  pressed_.clear();
  if (target.empty()) return;
  // A double click raises DblClick before MouseDown, on the same component.
  if (dblClick) RaiseNamed(target, event, TEvent::DblClick, raise);
  // A DblClick handler may have destroyed the window; then no capture and no MouseDown follow.
  if (!IsWindow(window)) return;
  pressed_ = target;
  pressIsDblClick_ = dblClick;
  SetCapture(window);
  RaiseNamed(target, event, TEvent::MouseDown, raise);
}

void TDecorationMouse::Up(HWND window, const std::wstring& target, TControlEvent event,
                          const Raise& raise) {
  if (pressed_.empty()) return;
  const std::wstring pressed = pressed_;
  pressed_.clear();
  // pressed_ is already empty here, so the WM_CAPTURECHANGED that releasing sends changes nothing.
  if (GetCapture() == window) ReleaseCapture();
  RaiseNamed(pressed, event, TEvent::MouseUp, raise);
  // Click needs the release over the pressed component and a press that was not the second of a
  // double click.
  if (!pressIsDblClick_ && target == pressed) RaiseNamed(pressed, event, TEvent::Click, raise);
}

}  // namespace tavik
