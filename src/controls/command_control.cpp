/*
 * Implements the behaviour shared by clickable controls. It keeps colour, transparency, font and
 * hover state, and repaints after each change that affects the look. Keyboard and focus messages
 * go to TCommandKeys, whose steps become OnPressChanged calls and Click events. Painting goes
 * through PaintBuffered into the derived control's Draw, which starts from PaintBackground. Events
 * go out through RaiseEvent on the control's own window handle.
 */
#include "controls/command_control.h"

#include "controls/buffered_paint.h"
#include "controls/control_event.h"
#include "controls/parent_background.h"
#include "sys/handles.h"

namespace tavik {

std::wstring TCommandControl::Caption() const { return WindowText(Handle()); }

void TCommandControl::SetCaption(const std::wstring& caption) {
  if (Handle() != nullptr) SetWindowTextW(Handle(), caption.c_str());
}

void TCommandControl::SetColor(COLORREF color) {
  // An unchanged value returns early, so setting the same colour does not repaint.
  if (color == color_) return;
  color_ = color;
  Redraw();
}

void TCommandControl::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  Redraw();
}

bool TCommandControl::Inside(int x, int y) const {
  RECT client = {};
  GetClientRect(Handle(), &client);
  const POINT point = {x, y};
  return PtInRect(&client, point) != FALSE;
}

void TCommandControl::SetHover(bool hover) {
  if (hover == hover_) return;
  hover_ = hover;
  TControlEvent event;
  event.kind = hover ? TEvent::MouseEnter : TEvent::MouseLeave;
  RaiseEvent(Handle(), event);
}

void TCommandControl::TrackMouseLeave() {
  if (tracking_) return;
  // TrackMouseEvent posts a single WM_MOUSELEAVE and must then be asked again. tracking_ prevents
  // a second request while one is pending and is cleared when the message arrives.
  TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, Handle(), 0};
  tracking_ = TrackMouseEvent(&track) != FALSE;
}

void TCommandControl::RaiseClick() {
  TControlEvent event;
  event.kind = TEvent::Click;
  RaiseEvent(Handle(), event);
}

void TCommandControl::Redraw() {
  // FALSE skips erasing the background, because the buffered paint covers the whole client area.
  if (Handle() != nullptr) InvalidateRect(Handle(), nullptr, FALSE);
}

bool TCommandControl::TakesKeys() const {
  return (GetWindowLongW(Handle(), GWL_STYLE) & WS_TABSTOP) != 0;
}

LRESULT TCommandControl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      keys_.Start(Handle());
      break;
    case WM_SETTEXT: {
      // The default procedure stores the new text first, so OnCaptionChanged already sees it in
      // Caption().
      const LRESULT result = DefaultMessage(message, wParam, lParam);
      OnCaptionChanged();
      return result;
    }
    case WM_SETFONT:
      // A null wParam means the system GUI font. The low word of lParam asks for a repaint.
      font_ = wParam != 0 ? reinterpret_cast<HFONT>(wParam)
                          : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      OnFontChanged();
      if (LOWORD(lParam) != 0) Redraw();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_ENABLE:
      Redraw();
      return 0;
    case WM_MOUSELEAVE:
      tracking_ = false;
      OnMouseLeave();
      return 0;
    case WM_GETDLGCODE:
      // Answering 0 without WS_TABSTOP leaves Space and Enter to the dialog manager.
      if (!TakesKeys()) return 0;
      return TCommandKeys::DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_KEYDOWN:
    case WM_KEYUP:
      if (!TakesKeys()) break;
      switch (keys_.OnKey(message, wParam, lParam)) {
        case TCommandKeys::Step::Pressed:
          OnPressChanged();
          return 0;
        case TCommandKeys::Step::Click:
          OnPressChanged();
          RaiseClick();  // last: the handler may destroy this control
          return 0;
        case TCommandKeys::Step::None:
        case TCommandKeys::Step::Cancelled:
          break;
      }
      break;
    case WM_SETFOCUS:
      Redraw();
      return 0;
    case WM_KILLFOCUS:
      // Only a Space press that was cancelled changes the pressed look.
      if (keys_.OnFocusLost() == TCommandKeys::Step::Cancelled) OnPressChanged();
      Redraw();
      return 0;
    case WM_UPDATEUISTATE:
      DefaultMessage(message, wParam, lParam);
      // The default procedure updates the stored UI state before OnUiState reads it. A repaint is
      // needed only when the hide-focus state changed while this control has the focus, since only
      // then is a mark drawn.
      if (keys_.OnUiState(Handle(), wParam) && GetFocus() == Handle()) Redraw();
      return 0;
    case BM_CLICK:
      // A disabled control ignores BM_CLICK.
      if (IsWindowEnabled(Handle())) RaiseClick();
      return 0;
  }
  // Key messages that meant nothing also fall through to the base handler.
  return TWindowBase::OnMessage(message, wParam, lParam);
}

bool TCommandControl::OnPaint(HDC dc, const RECT& area) {
  PaintBuffered(Handle(), dc, area, [this](HDC target, int width, int height) {
    Draw(target, width, height);
  });
  return true;
}

void TCommandControl::PaintBackground(HDC dc, int width, int height) {
  // When the parent's painting cannot be drawn, the control falls back to its solid colour.
  if (transparent_ && DrawParentBackground(Handle(), dc)) return;
  const UniqueBrush brush(CreateSolidBrush(color_));
  const RECT all = {0, 0, width, height};
  FillRect(dc, &all, brush.get());
}

}  // namespace tavik
