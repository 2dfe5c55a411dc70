// TWindowBase: the windowless components (painting, setters, mouse), anchoring and timers.
#include <algorithm>

#include "controls/decoration.h"
#include "controls/window_base.h"
#include "sys/handles.h"

namespace tavik {

bool TWindowBase::OnPaint(HDC dc, const RECT& area) {
  if (!components_.HasDecorations()) return false;
  PaintSurface(dc, area);
  return true;
}

bool TWindowBase::PaintsWholeClient() const { return components_.HasDecorations(); }

COLORREF TWindowBase::BackgroundColor() const {
  return background_ != CLR_INVALID ? background_ : GetSysColor(COLOR_WINDOW);
}

void TWindowBase::SetBackgroundColor(COLORREF color) {
  if (color == background_) return;
  background_ = color;
  if (window_ != nullptr) RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void TWindowBase::PaintSurface(HDC dc, const RECT& area) {
  // A child that paints this surface behind it prints through a device context clipped to
  // itself: only that part is drawn (a quarter of the time of a whole-client buffer for an
  // image button of the main window).
  RECT part = area;
  RECT box = {};
  const int clip = GetClipBox(dc, &box);
  if (clip == NULLREGION) return;
  if (clip != ERROR && !IntersectRect(&part, &area, &box)) return;
  const COLORREF background = BackgroundColor();
  // Drawn off screen at the size of the part only, then copied at once.
  const int width = part.right - part.left, height = part.bottom - part.top;
  UniqueBitmap buffer(CreateCompatibleBitmap(dc, width, height));
  MemoryDc memory(dc, buffer.get());
  if (!buffer || !memory) {
    DrawDecorations(dc, components_, part, background);
    return;
  }
  SetViewportOrgEx(memory.get(), -part.left, -part.top, nullptr);
  DrawDecorations(memory.get(), components_, part, background);
  BitBlt(dc, part.left, part.top, width, height, memory.get(), part.left, part.top, SRCCOPY);
}

void TWindowBase::Repaint(const TBounds& bounds) {
  if (window_ == nullptr || bounds.width <= 0 || bounds.height <= 0) return;
  const RECT rect = RectOf(bounds);
  RedrawWindow(window_, &rect, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

Component* TWindowBase::FindDecoration(std::wstring_view name) {
  Component* component = components_.Find(name);
  return component != nullptr && component->IsDecoration() ? component : nullptr;
}

bool TWindowBase::SetDecorationVisible(std::wstring_view name, bool visible) {
  Component* component = FindDecoration(name);
  if (component == nullptr) return false;
  if (component->decoration->visible != visible) {
    component->decoration->visible = visible;
    Repaint(component->bounds);
  }
  return true;
}

bool TWindowBase::SetDecorationText(std::wstring_view name, std::wstring text) {
  Component* component = FindDecoration(name);
  if (component == nullptr) return false;
  if (component->decoration->text != text) {
    component->decoration->text = std::move(text);
    Repaint(component->bounds);
  }
  return true;
}

bool TWindowBase::SetDecorationColor(std::wstring_view name, COLORREF color) {
  Component* component = FindDecoration(name);
  if (component == nullptr) return false;
  if (component->decoration->style.color != color) {
    component->decoration->style.color = color;
    Repaint(component->bounds);
  }
  return true;
}

bool TWindowBase::SetDecorationPicture(std::wstring_view name, DibSection picture) {
  Component* component = FindDecoration(name);
  if (component == nullptr) return false;
  component->decoration->picture = std::move(picture);
  Repaint(component->bounds);
  return true;
}

bool TWindowBase::SetComponentBounds(std::wstring_view name, const RECT& bounds) {
  Component* component = components_.Find(name);
  if (component == nullptr) return false;
  const TBounds old = component->bounds;
  if (!components_.SetBounds(name, bounds)) return false;
  const TBounds& now = component->bounds;
  if (component->window != nullptr)
    return MoveWindow(component->window, now.left, now.top, now.width, now.height, TRUE) != FALSE;
  if (old != now) {
    Repaint(old);
    Repaint(now);
  }
  return true;
}

void TWindowBase::FollowAnchors(int width, int height) {
  const std::vector<TComponentTable::TMove> moves = components_.Resize({width, height});
  if (moves.empty()) return;
  const int windows = int(std::count_if(moves.begin(), moves.end(), [](const auto& move) {
    return move.component->window != nullptr;
  }));
  HDWP batch = windows > 0 ? BeginDeferWindowPos(windows) : nullptr;
  for (const TComponentTable::TMove& move : moves) {
    const HWND control = move.component->window;
    if (control == nullptr) {
      Repaint(move.from);
      Repaint(move.to);
      continue;
    }
    const TBounds& to = move.to;
    const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // A batch that failed is gone; the controls left move one by one.
    if (batch != nullptr)
      batch = DeferWindowPos(batch, control, nullptr, to.left, to.top, to.width, to.height, flags);
    if (batch == nullptr)
      SetWindowPos(control, nullptr, to.left, to.top, to.width, to.height, flags);
  }
  if (batch != nullptr) EndDeferWindowPos(batch);
}

TWindowTimer& TWindowBase::AddTimer(std::wstring name, UINT interval, TTimerMode mode) {
  if (TWindowTimer* known = timers_.Find(name)) return *known;
  components_.Add(name, ComponentKind::Timer);
  return timers_.Add(window_, std::move(name), interval, mode);
}

void TWindowBase::OnTimer(UINT_PTR id) {
  TWindowTimer* timer = timers_.Fire(id);
  if (timer == nullptr) return;
  TControlEvent event;
  event.kind = TEvent::Timer;
  const std::wstring name = timer->Name();
  event.name = name;
  HandleEvent(event);
}

void TWindowBase::OnDecorationMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  // Nothing to do for windows without windowless components, unless a press or hover of one
  // that went away is still to be ended.
  if (!components_.HasDecorations() && decorationMouse_.Pressed().empty() &&
      decorationMouse_.Hovered().empty())
    return;
  decorationMouse_.OnMessage(window_, components_, events_, message, wParam, lParam,
                             [this](TControlEvent& event) { HandleEvent(event); });
}

}  // namespace tavik
