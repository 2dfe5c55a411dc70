// TComponentTable: a window's components by name and kind, in ownership order. Each window builds
// its table in code when it creates its controls; the translation walk goes through it, and tests
// find controls by name through it. The table only refers to the controls: the window owns them.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "controls/component_kind.h"

namespace tavik {

struct Component {
  std::wstring name;
  ComponentKind kind = ComponentKind::Other;
  HWND window = nullptr;  // the control; nullptr for menu items and window-less components
  HMENU menu = nullptr;   // menu items: the menu that holds the item
  UINT commandId = 0;     // menu items: the item's command id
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

  // The first component of that name, ASCII letters folded; nullptr when there is none.
  const Component* Find(std::wstring_view name) const;
  // The component whose control is `window`; nullptr when none is.
  const Component* FindByWindow(HWND window) const;
  // The control of that name; nullptr when there is none or it has no window.
  HWND Control(std::wstring_view name) const;

  const std::vector<Component>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::wstring name_;
  HWND window_ = nullptr;
  std::vector<Component> entries_;
};

}  // namespace tavik
