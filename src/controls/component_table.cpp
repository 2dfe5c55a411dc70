/*
 * Keeps a window's components in a vector in the order they were added, and looks them up by
 * linear scans: by name with ASCII letters folded, or by control handle. Windowless pictures and
 * labels get a decoration held on the heap, with bounds recorded at the table's current client
 * size. Anchoring stores each component's placed bounds together with the client size they belong
 * to, and Resize recomputes every anchored component from those. Component pointers handed out
 * point into the vector, so adding entries can invalidate them.
 */
#include "controls/component_table.h"

#include "sys/text.h"

namespace tavik {

// Converts edges to origin and size: a RECT with left 10, top 20, right 110 and bottom 70 gives
// bounds 10, 20, 100 x 50, and RectOf turns that back.
TBounds BoundsOf(const RECT& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

RECT RectOf(const TBounds& bounds) {
  return {bounds.left, bounds.top, bounds.left + bounds.width, bounds.top + bounds.height};
}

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

TDecoration& TComponentTable::AddWindowless(std::wstring name, ComponentKind kind,
                                            const RECT& bounds) {
  Component component;
  component.name = std::move(name);
  component.kind = kind;
  // bounds and placed start equal, and base is the client size now; while that is still 0 x 0,
  // SetDesignSize fills it in later.
  component.bounds = component.placed = BoundsOf(bounds);
  component.base = client_;
  component.decoration = std::make_unique<TDecoration>();
  entries_.push_back(std::move(component));
  // The decoration lives on the heap, so this reference stays valid when later additions move the
  // vector's entries.
  return *entries_.back().decoration;
}

void TComponentTable::AddPicture(std::wstring name, const RECT& bounds, DibSection picture,
                                 bool stretch) {
  TDecoration& decoration = AddWindowless(std::move(name), ComponentKind::Image, bounds);
  decoration.picture = std::move(picture);
  decoration.stretch = stretch;
}

void TComponentTable::AddText(std::wstring name, const RECT& bounds, std::wstring text,
                              const TTextStyle& style) {
  TDecoration& decoration = AddWindowless(std::move(name), ComponentKind::Label, bounds);
  decoration.text = std::move(text);
  decoration.style = style;
}

const Component* TComponentTable::Find(std::wstring_view name) const {
  // The scan runs in table order, so with duplicate names the entry added earliest wins.
  for (const Component& component : entries_)
    if (EqualsIgnoreCase(component.name, name)) return &component;
  return nullptr;
}

Component* TComponentTable::Find(std::wstring_view name) {
  // The non-const overload reuses the const search; the cast is sound because the object it is
  // called on is non-const.
  return const_cast<Component*>(static_cast<const TComponentTable*>(this)->Find(name));
}

const Component* TComponentTable::FindByWindow(HWND window) const {
  // A null handle would otherwise match every menu item and windowless component, since their
  // window is nullptr.
  if (window == nullptr) return nullptr;
  for (const Component& component : entries_)
    if (component.window == window) return &component;
  return nullptr;
}

HWND TComponentTable::Control(std::wstring_view name) const {
  const Component* component = Find(name);
  return component ? component->window : nullptr;
}

bool TComponentTable::HasDecorations() const {
  for (const Component& component : entries_)
    if (component.IsDecoration()) return true;
  return false;
}

namespace {

// A size counts as known only when both sides are positive; the default 0 x 0 means not yet seen.
bool Known(TExtent extent) { return extent.width > 0 && extent.height > 0; }

}  // namespace

void TComponentTable::SetDesignSize(int width, int height) {
  client_ = {width, height};
  // Only entries whose base is still unknown take the design size; entries placed at a known size
  // keep theirs.
  for (Component& component : entries_)
    if (!Known(component.base)) component.base = client_;
}

bool TComponentTable::SetAnchors(std::wstring_view name, unsigned anchors) {
  Component* component = Find(name);
  if (component == nullptr) return false;
  if (component->window != nullptr) {
    // Reads the control's screen rectangle and maps its two corners into the parent's client
    // coordinates; while window_ is unset, any parent is accepted.
    const HWND parent = GetParent(component->window);
    if (parent == nullptr || (window_ != nullptr && parent != window_)) return false;
    RECT rect = {};
    if (!GetWindowRect(component->window, &rect)) return false;
    MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    component->bounds = BoundsOf(rect);
  } else if (component->decoration == nullptr) {
    return false;
  }
  // Anchoring restarts from the current bounds at the current client size, so a later Resize
  // measures from here.
  component->placed = component->bounds;
  component->base = client_;
  component->anchors = anchors;
  return true;
}

bool TComponentTable::SetBounds(std::wstring_view name, const RECT& bounds) {
  Component* component = Find(name);
  // Menu items, timers and image lists have neither a control nor a decoration, so they have no
  // place to record.
  if (component == nullptr || (component->window == nullptr && component->decoration == nullptr))
    return false;
  component->bounds = component->placed = BoundsOf(bounds);
  component->base = client_;
  return true;
}

std::vector<TComponentTable::TMove> TComponentTable::Resize(TExtent client) {
  std::vector<TMove> moves;
  // A size with a zero or negative side is ignored, and nothing moves.
  if (!Known(client)) return moves;
  if (!Known(client_)) {
    // The first size seen is the one the components were placed for.
    SetDesignSize(client.width, client.height);
    return moves;
  }
  client_ = client;
  for (Component& component : entries_) {
    // Left-and-top components keep their bounds; only components with other anchors move.
    if (component.anchors == kAnchorDefault) continue;
    if (component.window == nullptr && component.decoration == nullptr) continue;
    // The new bounds come from placed and base rather than the current bounds, so resizing from
    // 800 to 900 and then to 1000 ends where resizing straight to 1000 does.
    const TBounds to = AnchoredBounds(component.placed, component.anchors, component.base, client);
    if (to == component.bounds) continue;
    // The pointer refers into entries_ and stays valid only until the table next grows.
    moves.push_back({&component, component.bounds, to});
    component.bounds = to;
  }
  return moves;
}

}  // namespace tavik
