/*
 * Names event kinds for diagnostics and keeps a window's handlers as a flat list of name, kind and
 * handler, searched linearly with names compared with ASCII letters folded. Bind keeps at most one
 * handler per name and kind by removing earlier ones first. Dispatch looks up the pair and runs
 * the handler synchronously.
 */
#include "controls/control_event.h"

#include <algorithm>
#include <utility>

#include "sys/text.h"

namespace tavik {

const wchar_t* EventName(TEvent kind) {
  switch (kind) {
    case TEvent::MouseEnter: return L"MouseEnter";
    case TEvent::MouseLeave: return L"MouseLeave";
    case TEvent::MouseDown: return L"MouseDown";
    case TEvent::MouseUp: return L"MouseUp";
    case TEvent::Click: return L"Click";
    case TEvent::DblClick: return L"DblClick";
    case TEvent::KeyDown: return L"KeyDown";
    case TEvent::KeyUp: return L"KeyUp";
    case TEvent::Enter: return L"Enter";
    case TEvent::Exit: return L"Exit";
    case TEvent::Change: return L"Change";
    case TEvent::ColumnClick: return L"ColumnClick";
    case TEvent::SelectItem: return L"SelectItem";
    case TEvent::RowCheck: return L"RowCheck";
    case TEvent::CheckBoxClick: return L"CheckBoxClick";
    case TEvent::ButtonClick: return L"ButtonClick";
    case TEvent::LabelClick: return L"LabelClick";
    case TEvent::IconLabelClick: return L"IconLabelClick";
    case TEvent::StarCaptionClick: return L"StarCaptionClick";
    case TEvent::MouseWheel: return L"MouseWheel";
    case TEvent::DrawSortColumnIcon: return L"DrawSortColumnIcon";
    case TEvent::ContextPopup: return L"ContextPopup";
    case TEvent::Timer: return L"Timer";
  }
  // Reached only for a value outside the enumerators, such as one cast from an arbitrary integer.
  return L"?";
}

void TEventTable::Bind(std::wstring name, TEvent kind, Handler handler) {
  // Removing first keeps at most one binding per name and kind, so binding an empty handler just
  // unbinds.
  Unbind(name, kind);
  if (handler) bindings_.push_back({std::move(name), kind, std::move(handler)});
}

void TEventTable::Unbind(std::wstring_view name, TEvent kind) {
  // Erase-remove drops every matching binding and keeps the others in their order.
  bindings_.erase(std::remove_if(bindings_.begin(), bindings_.end(),
                                 [&](const Binding& b) {
                                   return b.kind == kind && EqualsIgnoreCase(b.name, name);
                                 }),
                  bindings_.end());
}

const TEventTable::Binding* TEventTable::Find(std::wstring_view name, TEvent kind) const {
  for (const Binding& binding : bindings_)
    if (binding.kind == kind && EqualsIgnoreCase(binding.name, name)) return &binding;
  return nullptr;
}

bool TEventTable::IsBound(std::wstring_view name, TEvent kind) const {
  return Find(name, kind) != nullptr;
}

// Counts a binding of any kind, so it tells whether a component reacts to anything at all.
bool TEventTable::AnyBound(std::wstring_view name) const {
  return std::any_of(bindings_.begin(), bindings_.end(),
                     [&](const Binding& b) { return EqualsIgnoreCase(b.name, name); });
}

bool TEventTable::Dispatch(TControlEvent& event) const {
  const Binding* binding = Find(event.name, event.kind);
  if (binding == nullptr) return false;
  // A copy: the handler may bind or unbind, which moves the table's entries.
  const Handler handler = binding->handler;
  // The event is passed by reference, so handled or an image index set by the handler reaches the
  // caller.
  handler(event);
  // True means a handler ran, not that it set handled.
  return true;
}

}  // namespace tavik
