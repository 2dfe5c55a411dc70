#include "controls/edit_events.h"

#include "controls/control_event.h"
#include "controls/window_base.h"

namespace tavik {

namespace {

void Raise(HWND edit, TEvent kind, unsigned key = 0) {
  TControlEvent event;
  event.kind = kind;
  event.key = key;
  RaiseEvent(edit, event);
}

}  // namespace

bool TEditEvents::Attach(HWND edit) {
  if (!subclass_.Attach(edit, [this](UINT message, WPARAM wParam, LPARAM lParam) {
        return OnMessage(message, wParam, lParam);
      }))
    return false;
  TWindowBase::SetReflectNotify(edit, true);
  return true;
}

void TEditEvents::Detach() {
  const HWND edit = subclass_.Window();
  if (edit == nullptr) return;
  TWindowBase::SetReflectNotify(edit, false);
  subclass_.Detach();
}

LRESULT TEditEvents::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND edit = subclass_.Window();
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      const LRESULT result = subclass_.CallOriginal(message, wParam, lParam);
      Raise(edit, message == WM_SETFOCUS ? TEvent::Enter : TEvent::Exit);
      return result;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      Raise(edit, TEvent::KeyDown, unsigned(wParam));
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      Raise(edit, TEvent::KeyUp, unsigned(wParam));
      break;
    case TWindowBase::kReflectedCommand:
      if (HIWORD(wParam) == EN_CHANGE) Raise(edit, TEvent::Change);
      return 0;
    case WM_NCDESTROY:
      TWindowBase::SetReflectNotify(edit, false);
      break;
  }
  return subclass_.CallOriginal(message, wParam, lParam);
}

}  // namespace tavik
