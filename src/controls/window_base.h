// TWindowBase: one object per window. Each window class registers the one static window procedure
// of this class; it takes `this` from the creation parameters at WM_NCCREATE, forwards every
// message to the object's virtual handlers and lets go of the object at WM_NCDESTROY. No exception
// leaves a handler: one that throws answers 0 (FALSE at WM_NCCREATE, so creation fails).
// The object owns the window's component table and its event table: controls raise their events
// (control_event.h) to the top-level window that holds them, which runs the handler bound to the
// component's name.
//
// Notifications that a child control sends to its parent go back to that control when the
// control asked for it (SetReflectNotify): WM_NOTIFY as kReflectedNotify, WM_COMMAND
// notifications (EN_CHANGE of an edit) as kReflectedCommand. So a control built on a window of
// the common controls (the grouped list view, an edit with its events) answers its own
// notifications wherever it is placed. A derived window that handles WM_COMMAND passes those of
// controls (lParam not 0) on to OnMessage.
//
// Windowless components (component_table.h): when the table has any, the window paints them
// itself by default, over its background colour, in one buffered paint for WM_PAINT and
// WM_PRINTCLIENT alike (a derived window with a paint of its own calls PaintSurface), routes
// mouse input on them to its handlers (decoration_mouse.h), and the setters below change them,
// repainting only their rectangles (with the child controls over them, which may paint this
// window's surface behind them).
//
// On WM_SIZE (not when minimised) anchored components follow the client area: controls move in
// one deferred batch, windowless components repaint where they were and where they go.
//
// Timers (window_timer.h) belong to the window by name and stop when it is destroyed.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

#include "controls/component_table.h"
#include "controls/control_event.h"
#include "controls/decoration_mouse.h"
#include "controls/window_timer.h"

namespace tavik {

// A window's text (its caption); empty for no window.
std::wstring WindowText(HWND window);

class TWindowBase {
 public:
  // A WM_NOTIFY of a control that asked for its own notifications, sent back to it by its parent
  // (wParam and lParam as they came); the control's answer is the parent's.
  static constexpr UINT kReflectedNotify = WM_APP + 0x3E0;
  // A WM_COMMAND notification of such a control, sent back to it (wParam and lParam as they
  // came); the control's answer is the parent's.
  static constexpr UINT kReflectedCommand = WM_APP + 0x3E1;
  // Asks (or stops asking) that the parent of `control` send its notifications back to it.
  static void SetReflectNotify(HWND control, bool reflect);
  // Where CreateForClientSize puts a top-level window.
  enum class TPlacement { SystemDefault, ScreenCentre };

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
  // Raises `kind` for the component whose window is `control`; false when it is none.
  bool RaiseFromControl(TEvent kind, HWND control);
  // A WM_COMMAND of a dialog-like window: the dialog manager's Escape (IDCANCEL, with or without
  // a window) raises the click of the component named `cancel`, and a child button's BN_CLICKED
  // the click of the button's component. True when the command was one of these.
  bool RaiseButtonCommand(WPARAM wParam, LPARAM lParam, std::wstring_view cancel);

  // Destroys the window now; false when there was none.
  bool Destroy();

  // Windowless components by name; false when there is no such windowless component. Each
  // repaints the component's rectangle when something changed.
  bool SetDecorationVisible(std::wstring_view name, bool visible);
  bool SetDecorationText(std::wstring_view name, std::wstring text);
  bool SetDecorationPicture(std::wstring_view name, DibSection picture);
  // The ink of a windowless label.
  bool SetDecorationColor(std::wstring_view name, COLORREF color);
  // New bounds for a windowless component (repainting the old and new rectangles) or a child
  // control (moved), kept for anchoring at the current client size.
  bool SetComponentBounds(std::wstring_view name, const RECT& bounds);
  // The colour under the windowless components; the system's window colour unless set.
  COLORREF BackgroundColor() const;
  void SetBackgroundColor(COLORREF color);

  // A timer of this window, disabled, its component added to the table (kind Timer); a name
  // already present gives that timer.
  TWindowTimer& AddTimer(std::wstring name, UINT interval, TTimerMode mode);
  TWindowTimer* FindTimer(std::wstring_view name) { return timers_.Find(name); }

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
  // Creates a top-level window (owned by `owner`) whose client area is clientWidth by
  // clientHeight: the frame that `style` and `exStyle` draw is added around it. Placed where the
  // system places new windows, or centred on the primary screen. As CreateWindowFor on failure.
  HWND CreateForClientSize(const wchar_t* className, const wchar_t* title, DWORD style,
                           DWORD exStyle, int clientWidth, int clientHeight, HWND owner,
                           TPlacement placement);

  // Every message; the default forwards the common ones to the handlers below and the rest to
  // DefaultMessage. Derived classes keep their own switch short and call this for the rest.
  virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT DefaultMessage(UINT message, WPARAM wParam, LPARAM lParam);

  virtual bool OnCreate(const CREATESTRUCTW&) { return true; }  // false: creation fails
  virtual void OnDestroy() {}
  // After the anchored components have followed the new size.
  virtual void OnSize(int /*width*/, int /*height*/) {}
  // Paints the area of the client into `dc`, for WM_PAINT and WM_PRINTCLIENT; false leaves the
  // message to the default procedure. The default paints the surface (PaintSurface) when the
  // table has windowless components.
  virtual bool OnPaint(HDC dc, const RECT& area);
  // WM_ERASEBKGND: windows that paint everything themselves return true (nothing to erase). The
  // default: when the table has windowless components.
  virtual bool PaintsWholeClient() const;

  // The background colour and the windowless components, in one buffered paint of the part of
  // `area` that `dc` lets through.
  void PaintSurface(HDC dc, const RECT& area);

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam);
  LRESULT Paint();
  LRESULT PrintClient(HDC dc);

  LRESULT ReflectNotify(WPARAM wParam, LPARAM lParam);
  LRESULT ReflectCommand(WPARAM wParam, LPARAM lParam);
  void FollowAnchors(int width, int height);
  void OnTimer(UINT_PTR id);
  void OnDecorationMouse(UINT message, WPARAM wParam, LPARAM lParam);
  Component* FindDecoration(std::wstring_view name);
  // Repaints a rectangle of the client with the child controls over it.
  void Repaint(const TBounds& bounds);

  HWND window_ = nullptr;
  TComponentTable components_;
  TEventTable events_;
  TDecorationMouse decorationMouse_;
  TWindowTimers timers_;
  COLORREF background_ = CLR_INVALID;
};

}  // namespace tavik
