// TWindowBase: one object per window. Each window class registers the one static window procedure
// of this class; it takes `this` from the creation parameters at WM_NCCREATE, forwards every
// message to the object's virtual handlers and lets go of the object at WM_NCDESTROY. No exception
// leaves a handler: one that throws answers 0 (FALSE at WM_NCCREATE, so creation fails).
// The object owns the window's component table and its event table: controls raise their events
// (control_event.h) to the top-level window that holds them, which runs the handler bound to the
// component's name.
//
// Notifications (WM_NOTIFY) that a child control sends to its parent go back to that control as
// kReflectedNotify when the control asked for it (SetReflectNotify), so that a control built on a
// window of the common controls (the grouped list view) answers its own notifications wherever
// it is placed.
#pragma once

#include <windows.h>

#include <utility>

#include "controls/component_table.h"
#include "controls/control_event.h"

namespace tavik {

class TWindowBase {
 public:
  // A WM_NOTIFY of a control that asked for its own notifications, sent back to it by its parent
  // (wParam and lParam as they came); the control's answer is the parent's.
  static constexpr UINT kReflectedNotify = WM_APP + 0x3E0;
  // Asks (or stops asking) that the parent of `control` send its notifications back to it.
  static void SetReflectNotify(HWND control, bool reflect);

  TWindowBase() = default;
  // Destroys a window that is still there; its last messages go to the default procedure.
  virtual ~TWindowBase();
  TWindowBase(const TWindowBase&) = delete;
  TWindowBase& operator=(const TWindowBase&) = delete;

  HWND Handle() const { return window_; }
  TComponentTable& Components() { return components_; }
  const TComponentTable& Components() const { return components_; }
  TEventTable& Events() { return events_; }
  const TEventTable& Events() const { return events_; }

  // Binds a handler of this window to a component's event: `Bind(L"ImageNote_Uninstall",
  // TEvent::Click, &TMainForm::ImageNote_UninstallClick)` with a member taking the event, or
  // any callable taking it.
  template <class Window>
  void Bind(std::wstring name, TEvent kind, void (Window::*handler)(TControlEvent&)) {
    Window* self = static_cast<Window*>(this);
    events_.Bind(std::move(name), kind, [self, handler](TControlEvent& e) { (self->*handler)(e); });
  }
  void Bind(std::wstring name, TEvent kind, TEventTable::Handler handler) {
    events_.Bind(std::move(name), kind, std::move(handler));
  }

  // Runs the handler bound to the event's component (named by `event.name`, or found in the
  // component table by `event.sender`); false when none is bound.
  virtual bool HandleEvent(TControlEvent& event);

  // Destroys the window now; false when there was none.
  bool Destroy();

  // The object of a window made by this class; nullptr for other windows and after WM_NCDESTROY.
  static TWindowBase* FromHandle(HWND window);

 protected:
  // Registers a window class of this program that runs the shared window procedure (once per
  // name; later calls only check it). False when the system refuses it.
  static bool RegisterWindowClass(const wchar_t* className, UINT classStyle, HCURSOR cursor);
  // Creates the window with this object behind it; nullptr on failure, and when this object
  // has a window already.
  HWND CreateWindowFor(const wchar_t* className, const wchar_t* title, DWORD style,
                       DWORD exStyle, int x, int y, int width, int height, HWND parent,
                       UINT_PTR id);

  // Every message; the default forwards the common ones to the handlers below and the rest to
  // DefaultMessage. Derived classes keep their own switch short and call this for the rest.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);

  virtual bool OnCreate(const CREATESTRUCTW&) { return true; }  // false: creation fails
  virtual void OnDestroy() {}
  virtual void OnSize(int /*width*/, int /*height*/) {}
  // Paints the area of the client into `dc`, for WM_PAINT and WM_PRINTCLIENT; false leaves the
  // message to the default procedure.
  virtual bool OnPaint(HDC /*dc*/, const RECT& /*area*/) { return false; }
  // WM_ERASEBKGND: windows that paint everything themselves return true (nothing to erase).
  virtual bool PaintsWholeClient() const { return false; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam);
  LRESULT Paint();
  LRESULT PrintClient(HDC dc);

  LRESULT ReflectNotify(WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  TComponentTable components_;
  TEventTable events_;
};

}  // namespace tavik
