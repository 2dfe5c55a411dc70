// TImageNote: a picture control that keeps several pictures and shows one of them, the program's
// image buttons and state indicators. Each picture is an item named "Picture_" + its index when
// added. The shown picture is drawn at the top left (or stretched over the control) with its
// alpha over the background colour, or over the parent's own painting when transparent.
//
// It is also a button: a left click (the button pressed and released over the control) sends
// WM_COMMAND with BN_CLICKED and the control's id to the parent, as a push button does. With
// button pictures set (SetButtonImages) it shows them by itself as the mouse moves over it and
// presses it; without them the owner chooses the picture (SetImageIndex).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "controls/note_rules.h"
#include "controls/window_base.h"

namespace tavik {

struct TPictureItem {
  DibSection picture;
  std::wstring name;  // "Picture_0", "Picture_1", …
};

// Paints what the parent of `child` shows behind it into `dc` (its client origin at the child's
// top left), through the parent's WM_PRINTCLIENT; false when there is no parent.
bool DrawParentBackground(HWND child, HDC dc);

class TImageNote : public TWindowBase {
 public:
  static constexpr const wchar_t* kClassName = L"TavikImageNote";

  // A child of `parent`, hidden unless `style` says WS_VISIBLE; false on failure.
  bool Create(HWND parent, int x, int y, int width, int height, UINT id = 0,
              DWORD style = WS_CHILD | WS_VISIBLE);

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
  bool Hover() const { return hover_; }
  bool Pressed() const { return pressed_; }

  // While locked, the bounds that the control has when locked are kept: moves and resizes are
  // undone.
  bool Locked() const { return locked_; }
  void SetLocked(bool locked);

  void SetStretch(bool stretch);
  // The background under transparent pixels, 0xBBGGRR; white at first.
  void SetColor(COLORREF color);
  // Draws the parent's painting under the picture instead of the colour.
  void SetTransparent(bool transparent);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnPaint(HDC dc, const RECT& area) override;
  bool PaintsWholeClient() const override { return true; }

 private:
  void OnMouseDown(int x, int y);
  void OnMouseMove(int x, int y);
  void OnMouseUp(int x, int y);
  void OnMouseLeave();
  void OnCaptureLost();
  bool Inside(int x, int y) const;
  void SetState(bool hover, bool pressed);
  void Draw(HDC dc, int width, int height) const;
  void Redraw();

  std::vector<TPictureItem> items_;
  int imageIndex_ = -1;
  ButtonImages buttonImages_;
  bool hover_ = false, pressed_ = false, holding_ = false, tracking_ = false;
  bool locked_ = false;
  RECT lockedBounds_ = {};
  bool stretch_ = false;
  bool transparent_ = false;
  COLORREF color_ = RGB(255, 255, 255);
};

}  // namespace tavik
