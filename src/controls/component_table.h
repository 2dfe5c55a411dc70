// TComponentTable: a window's components by name and kind, in ownership order. Each window builds
// its table in code when it creates its controls; the translation walk goes through it, and tests
// find controls by name through it. The table only refers to the controls: the window owns them.
//
// Pure decoration (background and header pictures, static labels) has no window of its own: it
// is a windowless component of kind Image or Label that carries what the window needs to paint
// it (decoration.h): its bounds in the client area, its picture or text, and whether it is
// visible. The window paints those in table order and routes mouse input on them to its named
// handlers.
//
// Anchoring: a component with anchors other than left and top follows the client area when the
// window is resized (anchor_rules.h). Each such component keeps its bounds together with the
// client size they were given at (at first the design size the table records), so that any
// number of resizes gives the same result as one.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controls/anchor_rules.h"
#include "controls/component_kind.h"
#include "controls/dib_section.h"

namespace tavik {

// How a windowless label draws its text.
struct TTextStyle {
  HFONT font = nullptr;  // not owned: the window keeps its fonts while it lives; nullptr: the
                         // system's GUI font
  COLORREF color = RGB(0, 0, 0);
  UINT format = DT_LEFT | DT_TOP | DT_NOPREFIX;  // DrawText flags
};

// What the window paints for a windowless component.
struct TDecoration {
  bool visible = true;
  DibSection picture;    // pictures: drawn at its size (clipped to the bounds) or stretched
  bool stretch = false;
  std::wstring text;     // labels: drawn into the bounds, over what was painted before
  TTextStyle style;
};

struct Component {
  std::wstring name;
  ComponentKind kind = ComponentKind::Other;
  HWND window = nullptr;  // the control; nullptr for menu items and window-less components
  HMENU menu = nullptr;   // menu items: the menu that holds the item
  UINT commandId = 0;     // menu items: the item's command id
  // Placement, for windowless components and anchored controls, in the window's client area:
  // the bounds now, and the bounds they were given at the client size `base` (0 x 0 until
  // known), from which anchoring places them at any other size.
  TBounds bounds;
  TBounds placed;
  TExtent base;
  unsigned anchors = kAnchorDefault;
  std::unique_ptr<TDecoration> decoration;  // windowless pictures and labels only

  bool IsDecoration() const { return window == nullptr && decoration != nullptr; }
};

class TComponentTable {
 public:
  TComponentTable() = default;
  // The window's own component name ("UninstallForm_Main") and its handle.
  TComponentTable(std::wstring name, HWND window) : name_(std::move(name)), window_(window) {}

  const std::wstring& Name() const { return name_; }
  HWND Window() const { return window_; }
  void SetWindow(std::wstring name, HWND window) {
    name_ = std::move(name);
    window_ = window;
  }

  // Appends a component; the window keeps ownership of the control.
  void Add(std::wstring name, ComponentKind kind, HWND window = nullptr);
  // Appends a menu item, addressed by its menu and command id.
  void AddMenuItem(std::wstring name, HMENU menu, UINT commandId);
  // Appends a windowless picture (kind Image) or label (kind Label) that the window paints, at
  // `bounds` in its client area; visible.
  void AddPicture(std::wstring name, const RECT& bounds, DibSection picture, bool stretch = false);
  void AddText(std::wstring name, const RECT& bounds, std::wstring text, const TTextStyle& style);

  // The first component of that name, ASCII letters folded; nullptr when there is none.
  const Component* Find(std::wstring_view name) const;
  Component* Find(std::wstring_view name);
  // The component whose control is `window`; nullptr when none is.
  const Component* FindByWindow(HWND window) const;
  // The control of that name; nullptr when there is none or it has no window.
  HWND Control(std::wstring_view name) const;
  bool HasDecorations() const;

  // The client size the components were placed for. Components added or anchored before it is
  // known take it when it is set; until then the first resize sets it.
  void SetDesignSize(int width, int height);
  TExtent ClientSize() const { return client_; }
  // Anchors a component (anchor_rules.h). A control's bounds are read from its window now; it
  // must be a child of the table's window. False when there is no such component, or it has no
  // place (menu items, timers, image lists), or its control is not a child of the window.
  bool SetAnchors(std::wstring_view name, unsigned anchors);
  // Records new bounds of a component at the current client size. A control is not moved here:
  // the window moves it (TWindowBase::SetComponentBounds).
  bool SetBounds(std::wstring_view name, const RECT& bounds);
  // Where the anchored components go now that the client is `client`: each one whose bounds
  // change, with its old and new bounds, in table order. The table records the new size.
  struct TMove {
    Component* component;
    TBounds from, to;
  };
  std::vector<TMove> Resize(TExtent client);

  const std::vector<Component>& Entries() const { return entries_; }
  std::vector<Component>& Entries() { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  // A windowless component at `bounds`, placed for the present client size; its decoration.
  TDecoration& AddWindowless(std::wstring name, ComponentKind kind, const RECT& bounds);

  std::wstring name_;
  HWND window_ = nullptr;
  TExtent client_;
  std::vector<Component> entries_;
};

// Conversions between a RECT and bounds.
TBounds BoundsOf(const RECT& rect);
RECT RectOf(const TBounds& bounds);

}  // namespace tavik
