// TGlowLabel: the label of every window, a TCommandControl (command_control.h). It draws its
// caption plainly in its font and font colour, over its colour or, when transparent, over its
// parent's painting, with the usual label
// options: alignment, vertical layout, word wrap, auto size (on at first: the label takes the
// size of its text, a right-aligned one keeping its right edge), an accelerator sign that can be
// turned off, an ellipsis position, a focus control for its accelerator, and a glow size that
// is kept for the windows that set it but changes nothing in the drawing. A disabled label draws
// its text embossed (highlight one pixel down and right, shadow in place).
// The caption is the window text (SetWindowText / WM_SETTEXT), the font WM_SETFONT.
//
// What it tells its owner (control_event.h; the top-level window holding it, by the label's
// component name): MouseEnter when the mouse comes over it, MouseLeave when the mouse has left
// it, and Click when the left button went down and came up on it (the last thing it does for
// that release, so the handler may destroy the label). The mouse does not take the focus.
//
// A link label (the main window's "Online help") is a command: made with WS_TABSTOP it works
// from the keyboard as a push button does in a dialog (command_control.h). A label without
// WS_TABSTOP takes no keys: its accelerator is the owner's to pass to Accelerate.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controls/command_control.h"

namespace tavik {

enum class LabelAlignment { Left, Right, Center };
enum class LabelLayout { Top, Center, Bottom };
enum class LabelEllipsis { None, Path, End, Word };

class TGlowLabel : public TCommandControl {
 public:
  static constexpr const wchar_t* kClassName = L"TavikLabel";
  static constexpr int kDefaultWidth = 65, kDefaultHeight = 17;

  // Draws or measures (DT_CALCRECT) text into a device context as DrawText does; it may change
  // the rectangle. The default is the system's DrawTextW.
  using DrawTextProcedure = std::function<int(HDC dc, std::wstring& text, RECT& rect, UINT format)>;

  TGlowLabel();

  // A child of `parent`, hidden unless `style` says WS_VISIBLE; false on failure. An auto-sized
  // label takes the size of its caption at once.
  bool Create(HWND parent, int x, int y, const wchar_t* caption, UINT id = 0,
              int width = kDefaultWidth, int height = kDefaultHeight,
              DWORD style = WS_CHILD | WS_VISIBLE);

  LabelAlignment Alignment() const { return alignment_; }
  void SetAlignment(LabelAlignment alignment);
  LabelLayout Layout() const { return layout_; }
  void SetLayout(LabelLayout layout);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  bool AutoSize() const { return autoSize_; }
  // Turning it on sets the ellipsis position to none.
  void SetAutoSize(bool autoSize);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool show);
  LabelEllipsis EllipsisPosition() const { return ellipsis_; }
  // Any position but none turns auto size off.
  void SetEllipsisPosition(LabelEllipsis ellipsis);
  int GlowSize() const { return glowSize_; }
  void SetGlowSize(int size);
  // 0xBBGGRR; the background (Color) is the system's face colour, the text the window-text
  // colour.
  COLORREF FontColor() const { return fontColor_; }
  void SetFontColor(COLORREF color);

  // The control that the caption's accelerator focuses; none once that window is gone.
  HWND FocusControl() const;
  void SetFocusControl(HWND control) { focusControl_ = control; }
  // The owner passes the key of an Alt+key (WM_SYSCHAR) or dialog mnemonic: when it is this
  // label's accelerator, the focus control gets the focus; false otherwise.
  bool Accelerate(wchar_t key);

  void SetDrawTextProcedure(DrawTextProcedure procedure);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Draw(HDC dc, int width, int height) override;
  void OnCaptionChanged() override;
  void OnFontChanged() override { AdjustBounds(); }
  void OnMouseLeave() override;

 private:
  UINT TextFormat() const;
  // The caption as drawn into `client`: shortened word by word for a word-wrapped label with end
  // or word ellipsis.
  std::wstring ShownText(HDC dc, const RECT& client, UINT format);
  void AdjustBounds();
  void OnMouseDown();
  void OnMouseUp(int x, int y);

  LabelAlignment alignment_ = LabelAlignment::Left;
  LabelLayout layout_ = LabelLayout::Top;
  LabelEllipsis ellipsis_ = LabelEllipsis::None;
  bool wordWrap_ = false, autoSize_ = true, showAccelChar_ = true;
  int glowSize_ = 0;
  COLORREF fontColor_;
  HWND focusControl_ = nullptr;
  DrawTextProcedure drawText_;
  bool holding_ = false;
};

}  // namespace tavik
