// TCommandControl: what the program's clickable controls (TImageNote, TGlowLabel) have in common.
// A child window whose caption is its window text, painted whole in one buffered paint (Draw)
// that starts from its colour or, when transparent, from its parent's painting (PaintBackground);
// its font is the one of WM_SETFONT, the system's GUI font until one is set (the control does not
// own it).
//
// What it tells its owner (control_event.h; the top-level window holding it, which finds the
// handler by the control's component name): MouseEnter and MouseLeave as the derived control
// finds the mouse over it or gone (SetHover), and Click (RaiseClick); the mouse does not take the
// focus.
//
// Made with WS_TABSTOP it is a command and works from the keyboard as a push button does in a
// dialog (command_keys.h); without it, it answers WM_GETDLGCODE with 0 and takes no keys:
// - WM_GETDLGCODE answers DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON and asks for the WM_KEYDOWN of Enter
//   (DLGC_WANTMESSAGE), so that IsDialogMessage hands it Space and Enter;
// - Space down presses it, the release of Space raises Click, Enter raises Click (not again while
//   the key repeats); losing the focus in between cancels the press. OnPressChanged follows every
//   change of the press;
// - while it has the focus it draws a dotted focus rectangle (ShowsFocusMark), unless its
//   WM_UPDATEUISTATE said to hide focus marks (UISF_HIDEFOCUS).
// BM_CLICK raises Click with or without WS_TABSTOP, as it clicks a push button; a disabled control
// raises nothing. WM_ENABLE repaints.
#pragma once

#include <windows.h>

#include <string>

#include "controls/command_keys.h"
#include "controls/window_base.h"

namespace tavik {

class TCommandControl : public TWindowBase {
 public:
  // The window text.
  std::wstring Caption() const;
  void SetCaption(const std::wstring& caption);

  HFONT Font() const { return font_; }
  // 0xBBGGRR: the background where the control is not transparent.
  COLORREF Color() const { return color_; }
  void SetColor(COLORREF color);
  // Draws the parent's painting under the control instead of the colour.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

  // Whether the mouse is over the control (between MouseEnter and MouseLeave).
  bool Hover() const { return hover_; }
  // Whether a focus mark is drawn now: the control has the focus and focus marks are not hidden.
  bool ShowsFocusMark() const { return keys_.ShowsFocusMark(Handle()); }

 protected:
  explicit TCommandControl(COLORREF color) : color_(color) {}

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

  // The whole client area, `width` x `height`, into the paint buffer `dc`.
  virtual void Draw(HDC dc, int width, int height) = 0;
  // After the window text changed.
  virtual void OnCaptionChanged() { Redraw(); }
  // After WM_SETFONT set Font(), before the repaint it asked for.
  virtual void OnFontChanged() {}
  // After Space pressed the control, clicked it or lost its press, and after Enter clicked it.
  virtual void OnPressChanged() {}
  // WM_MOUSELEAVE, after which TrackMouseLeave asks again.
  virtual void OnMouseLeave() {}

  bool Inside(int x, int y) const;
  // Raises MouseEnter or MouseLeave when the hover state changes.
  void SetHover(bool hover);
  // Asks for one WM_MOUSELEAVE when the mouse leaves the control, unless asked already.
  void TrackMouseLeave();
  void RaiseClick();
  void Redraw();
  void PaintBackground(HDC dc, int width, int height);
  bool SpaceHeld() const { return keys_.SpaceHeld(); }

 private:
  bool TakesKeys() const;

  TCommandKeys keys_;
  HFONT font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  COLORREF color_;
  bool transparent_ = false;
  bool hover_ = false, tracking_ = false;
};

}  // namespace tavik
