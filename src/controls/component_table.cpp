#include "controls/component_table.h"

#include "sys/text.h"

namespace tavik {

void TComponentTable::Add(std::wstring name, ComponentKind kind, HWND window) {
  Component component;
  component.name = std::move(name);
  component.kind = kind;
  component.window = window;
  entries_.push_back(std::move(component));
}

void TComponentTable::AddMenuItem(std::wstring name, HMENU menu, UINT commandId) {
  Component component;
  component.name = std::move(name);
  component.kind = ComponentKind::MenuItem;
  component.menu = menu;
  component.commandId = commandId;
  entries_.push_back(std::move(component));
}

const Component* TComponentTable::Find(std::wstring_view name) const {
  for (const Component& component : entries_)
    if (EqualsIgnoreCase(component.name, name)) return &component;
  return nullptr;
}

const Component* TComponentTable::FindByWindow(HWND window) const {
  if (window == nullptr) return nullptr;
  for (const Component& component : entries_)
    if (component.window == window) return &component;
  return nullptr;
}

HWND TComponentTable::Control(std::wstring_view name) const {
  const Component* component = Find(name);
  return component ? component->window : nullptr;
}

}  // namespace tavik
