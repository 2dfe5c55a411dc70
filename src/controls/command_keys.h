// TCommandKeys: how the program's command controls (image buttons, link labels) work from the
// keyboard, the way a push button does in a dialog. A control made with WS_TABSTOP keeps one and
// passes it its messages:
// - WM_GETDLGCODE: answer DialogCode(message), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, with
//   DLGC_WANTMESSAGE for the WM_KEYDOWN of Enter, so that IsDialogMessage hands the control
//   Space and Enter instead of treating Enter as the dialog's default button;
// - WM_KEYDOWN and WM_KEYUP: OnKey says what the key means: Space down shows the pressed look
//   (Pressed), Space up after that clicks (Click), Enter down clicks (Click; not again while the
//   key repeats); anything else means nothing;
// - WM_KILLFOCUS: OnFocusLost cancels a Space press (Cancelled): the key comes up elsewhere;
// - WM_UPDATEUISTATE: OnUiState keeps whether focus marks are hidden (UISF_HIDEFOCUS), as the
//   system's buttons do; the control draws its focus mark (DrawFocusMark) while it has the focus
//   and they are not hidden.
#pragma once

#include <windows.h>

namespace tavik {

class TCommandKeys {
 public:
  enum class Step { None, Pressed, Click, Cancelled };

  // Takes the UI state the window starts with (WM_QUERYUISTATE).
  void Start(HWND window);

  static LRESULT DialogCode(const MSG* message);
  Step OnKey(UINT message, WPARAM key, LPARAM flags);
  Step OnFocusLost();
  // True when it showed or hid the focus marks.
  bool OnUiState(HWND window, WPARAM wParam);

  bool SpaceHeld() const { return spaceHeld_; }
  bool FocusMarksHidden() const { return hideFocus_; }
  // Whether `window` draws its focus mark now.
  bool ShowsFocusMark(HWND window) const;

 private:
  bool spaceHeld_ = false;
  bool hideFocus_ = false;
};

// The dotted focus rectangle of a control `width` x `height`, a little inside its edge (at the
// edge of a small one).
void DrawFocusMark(HDC dc, int width, int height);

}  // namespace tavik
