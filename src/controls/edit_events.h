// TEditEvents: the events of a standard EDIT control (the main window's search box), raised to
// the window that holds it (control_event.h) under the edit's component name:
// - Enter when it takes the focus (WM_SETFOCUS), Exit when it loses it (WM_KILLFOCUS), each
//   after the edit has handled the message;
// - KeyDown and KeyUp with the virtual key (WM_KEYDOWN, WM_KEYUP; also their WM_SYS forms),
//   before the edit handles them;
// - Change whenever its text changed, by typing, pasting or SetWindowText alike. The edit tells
//   that only to its parent (EN_CHANGE in WM_COMMAND); the holder asks the parent to send that
//   notification back to the edit (TWindowBase::SetReflectNotify), so the parent must be a
//   window of this program (TWindowBase) that passes WM_COMMAND of controls on to
//   TWindowBase::OnMessage.
// The holder subclasses the edit (TWindowSubclass) and lets go when it is destroyed or when the
// edit goes.
#pragma once

#include <windows.h>

#include "controls/window_subclass.h"

namespace tavik {

class TEditEvents {
 public:
  TEditEvents() = default;
  ~TEditEvents() { Detach(); }
  TEditEvents(const TEditEvents&) = delete;
  TEditEvents& operator=(const TEditEvents&) = delete;

  // False when it holds an edit already or the edit cannot be subclassed.
  bool Attach(HWND edit);
  void Detach();
  HWND Edit() const { return subclass_.Window(); }

 private:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);

  TWindowSubclass subclass_;
};

}  // namespace tavik
