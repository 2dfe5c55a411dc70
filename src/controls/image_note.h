// TImageNote: a picture control that keeps several pictures and shows one of them, the program's
// image buttons and state indicators; a TCommandControl (command_control.h). Each picture is an item named "Picture_" + its index when
// added. The shown picture is drawn at the top left (or stretched over the control) with its
// alpha over the background colour, or over the parent's own painting when transparent.
//
// Its window text is its caption ("Uninstall", "All Programs", "Close"): screen readers and
// automation tools find it by class and text. With SetCaptionShown it also draws the caption over
// the picture, in the font given by WM_SETFONT, in its caption colour (grey when disabled),
// aligned in its caption rectangle and centred vertically, on one line, "&" marking an
// accelerator as on a push button; so a button needs no label window over it.
//
// What it tells its owner (control_event.h; the owner is the top-level window holding it, which
// finds the handler by the control's component name):
// - MouseEnter when the mouse comes over it, MouseLeave when the mouse has left it (also while
//   the left button is held on it and the mouse moves off);
// - MouseDown (x, y, key: MK_ flags) when the left button goes down on it, MouseUp when that
//   button comes up again (wherever the mouse is);
// - Click when the left button went down and came up on it; the last thing it does for that
//   release, so the handler may destroy the control;
// - DblClick on the second press of a double click, which then raises MouseDown and MouseUp
//   but no second Click.
// The mouse does not take the focus.
//
// A command control is made with WS_TABSTOP (picture-only indicators are made without it; they
// answer WM_GETDLGCODE with 0 and take no keys). It then works from the keyboard as a push
// button does in a dialog (command_control.h): Space shows the pressed look while it is held,
// and its release raises Click; Enter raises Click; while it has the focus it draws a dotted
// focus rectangle over the picture. BM_CLICK raises Click, as it clicks a push button (the
// dialog manager sends it for a caption's accelerator; automation tools send it too), with or
// without WS_TABSTOP, as a mouse click does. A disabled control raises nothing.
//
// With button pictures set (SetButtonImages) it shows them by itself as the mouse moves over it
// and presses it, and as Space presses it; without them the owner chooses the picture
// (SetImageIndex).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controls/command_control.h"
#include "controls/dib_section.h"
#include "controls/note_rules.h"

namespace tavik {

struct TPictureItem {
  DibSection picture;
  std::wstring name;  // "Picture_0", "Picture_1", …
};

enum class CaptionAlignment { Left, Center, Right };

class TImageNote : public TCommandControl {
 public:
  static constexpr const wchar_t* kClassName = L"TavikImageNote";

  // The background under transparent pixels (Color) is white at first.
  TImageNote() : TCommandControl(RGB(255, 255, 255)) {}

  // A child of `parent` with `caption` as its window text, hidden unless `style` says
  // WS_VISIBLE; false on failure.
  bool Create(HWND parent, int x, int y, int width, int height, UINT id = 0,
              DWORD style = WS_CHILD | WS_VISIBLE, const wchar_t* caption = nullptr);

  // Adds a picture at the end; its index.
  int AddPicture(DibSection picture);
  // Adds the program's skin picture of that name; -1 when the program has none.
  int AddSkinPicture(const wchar_t* name, HMODULE module = nullptr);
  int Count() const { return static_cast<int>(items_.size()); }
  const TPictureItem& Item(int index) const { return items_.at(index); }

  int ImageIndex() const { return imageIndex_; }
  // An index of a picture shows it; -1 shows nothing; any other index changes nothing.
  void SetImageIndex(int index);

  // The pictures that the control shows by itself for normal, hover and pressed (see
  // ButtonImageFor); the one for the present state is shown at once.
  void SetButtonImages(ButtonImages images);
  // Held down by the mouse (over it) or by Space.
  bool Pressed() const { return mousePressed_ || SpaceHeld(); }

  // Whether the caption is drawn over the picture; not at first.
  bool CaptionShown() const { return captionShown_; }
  void SetCaptionShown(bool shown);
  // 0xBBGGRR; black at first.
  COLORREF CaptionColor() const { return captionColor_; }
  void SetCaptionColor(COLORREF color);
  CaptionAlignment Alignment() const { return alignment_; }
  void SetCaptionAlignment(CaptionAlignment alignment);
  // Where the caption goes, in client coordinates; an empty rectangle (the default) is the
  // whole client area.
  void SetCaptionRect(const RECT& rect);

  // While locked, the bounds that the control has when locked are kept: moves and resizes are
  // undone.
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);

  void SetStretch(bool stretch);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Draw(HDC dc, int width, int height) override;
  void OnCaptionChanged() override;
  void OnPressChanged() override { ShowState(); }
  void OnMouseLeave() override;

 private:
  LRESULT OnMouse(UINT message, WPARAM wParam, int x, int y);
  void OnMouseDown(WPARAM keys, int x, int y, bool second);
  void OnMouseMove(int x, int y);
  void OnMouseUp(WPARAM keys, int x, int y);
  void OnCaptureLost();
  // Raises a mouse event; false when the control's window went meanwhile.
  bool RaiseMouse(TEvent kind, WPARAM keys, int x, int y);
  void ShowState();
  void DrawCaption(HDC dc, int width, int height) const;

  std::vector<TPictureItem> items_;
  int imageIndex_ = -1;
  ButtonImages buttonImages_;
  bool mousePressed_ = false;
  bool holding_ = false, secondPress_ = false;
  bool locked_ = false;
  RECT lockedBounds_ = {};
  bool stretch_ = false;
  bool captionShown_ = false;
  COLORREF captionColor_ = RGB(0, 0, 0);
  CaptionAlignment alignment_ = CaptionAlignment::Center;
  RECT captionRect_ = {};
};

}  // namespace tavik
