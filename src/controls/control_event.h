// The one way a control talks to the window that owns it: it raises a TControlEvent, and the
// owner runs the handler bound to that component and kind of event in its event table
// (TEventTable). The owner of a control is the top-level window that holds it (its root
// ancestor), so a control placed on a page or inside another control still reaches the window
// whose component table names it. Windowless components (pictures and labels that a window
// paints itself) raise their events through the window's own hit testing, by name.
//
// Events run synchronously on the interface thread, before the control goes on; a handler may
// set `handled` (the list's wheel) or change `image` (the list's sort marker).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

enum class TEvent : std::uint8_t {
  // Mouse over a component (image buttons, labels, windowless pictures).
  MouseEnter,
  MouseLeave,
  MouseDown,  // the left button went down on it (x, y; key: MK_ flags)
  MouseUp,    // the left button came up after going down on it
  Click,      // down and up on it, or Enter or Space on a focused command control
  DblClick,
  // Keys and focus of edits and other focusable controls.
  KeyDown,  // key: the virtual key
  KeyUp,
  Enter,  // took the focus
  Exit,   // lost the focus
  Change,
  // The grouped list view. Rows are the row source's rows (-1: none).
  ColumnClick,         // column
  SelectItem,          // row: the focused selected row after a change of the selection
  RowCheck,            // row, flag: the user toggled the row's check box; the model holds it
  CheckBoxClick,       // flag: the header's check box, its new CheckAll value
  ButtonClick,         // row: a button cell
  LabelClick,          // row: a link cell
  IconLabelClick,      // row: an icon-label cell
  StarCaptionClick,    // row: a star cell's caption
  MouseWheel,          // delta; set handled to keep the list from scrolling
  DrawSortColumnIcon,  // column, image: the marker's image index, which the handler may change
  ContextPopup,        // x, y in screen coordinates; row: the row under the mouse
  // A window's own timers (TWindowTimer).
  Timer,
};

// A short English name of the event, for diagnostics and test messages.
const wchar_t* EventName(TEvent kind);

struct TControlEvent {
  TEvent kind = TEvent::Click;
  HWND sender = nullptr;       // the control's window; nullptr for a windowless component
  std::wstring_view name;      // the component's name, filled in by the owner
  int x = 0, y = 0;            // mouse events: in the sender's client area (the window's for
                               // windowless components)
  int row = -1, column = -1;
  unsigned key = 0;            // key events: the virtual key; mouse events: MK_ flags
  bool flag = false;
  int delta = 0;
  int* image = nullptr;
  bool handled = false;
};

// Raises `event` from the control `sender` to its owner (the root window holding it, when that
// is a window of this program); false when no owner ran a handler for it. Defined beside the
// window base, which receives it.
bool RaiseEvent(HWND sender, TControlEvent& event);

// A window's handlers, by component name and event kind. Names compare with ASCII letters
// folded, as component names do.
class TEventTable {
 public:
  using Handler = std::function<void(TControlEvent&)>;

  // Binds a handler; a later binding of the same name and kind replaces the earlier one.
  void Bind(std::wstring name, TEvent kind, Handler handler);
  void Unbind(std::wstring_view name, TEvent kind);
  bool IsBound(std::wstring_view name, TEvent kind) const;
  // Whether any handler is bound to the name.
  bool AnyBound(std::wstring_view name) const;
  // Runs the handler of `event.name` and `event.kind`; false when none is bound.
  bool Dispatch(TControlEvent& event) const;

 private:
  struct Binding {
    std::wstring name;
    TEvent kind;
    Handler handler;
  };
  const Binding* Find(std::wstring_view name, TEvent kind) const;

  std::vector<Binding> bindings_;
};

}  // namespace tavik
