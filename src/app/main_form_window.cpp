// The main window's own window handling: its buttons, maximising and restoring, dragging, the
// "More" menu, the action tabs' look, activation requests and dropped files.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "app/main_form.h"

namespace tavik {

namespace {

constexpr COLORREF kSelectedTabInk = RGB(0, 0, 0);
constexpr COLORREF kTabInk = RGB(0xFF, 0xFF, 0xFF);

}  // namespace

void TUninstallForm_Main::WindowButtonClick(int button) {
  switch (button) {
    case 0:
      ShowWindow(Handle(), SW_MINIMIZE);
      break;
    case 1: {
      // Maximised, the window fills the work area of its monitor; it keeps its normal bounds
      // for Reset. It is done here, not by the system's maximised state, so that the window
      // looks and behaves the same with any window manager.
      if (maximized_) break;
      GetWindowRect(Handle(), &normalBounds_);
      MONITORINFO monitor = {};
      monitor.cbSize = sizeof(monitor);
      RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
      if (GetMonitorInfoW(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
      maximized_ = true;
      ShowWindowButtons();
      SetWindowPos(Handle(), nullptr, work.left, work.top, work.right - work.left,
                   work.bottom - work.top, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case 2:
      if (!maximized_) break;
      maximized_ = false;
      ShowWindowButtons();
      SetWindowPos(Handle(), nullptr, normalBounds_.left, normalBounds_.top,
                   normalBounds_.right - normalBounds_.left,
                   normalBounds_.bottom - normalBounds_.top, SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case 3:
      PostMessageW(Handle(), WM_CLOSE, 0, 0);
      break;
  }
}

void TUninstallForm_Main::ShowWindowButtons() {
  if (max_) ShowWindow(max_->Handle(), maximized_ ? SW_HIDE : SW_SHOW);
  if (reset_) ShowWindow(reset_->Handle(), maximized_ ? SW_SHOW : SW_HIDE);
}

void TUninstallForm_Main::Image_TopMaxDblClick(TControlEvent&) {
  if (reset_ && IsWindowVisible(reset_->Handle())) {
    WindowButtonClick(2);
  } else if (max_ && IsWindowVisible(max_->Handle())) {
    WindowButtonClick(1);
  }
}

void TUninstallForm_Main::BackgroundMouseDown(TControlEvent& event) {
  if ((event.key & MK_LBUTTON) == 0 && event.key != 0) return;
  SetFocus(list_.Handle());
  if (maximized_) return;
  ReleaseCapture();
  SendMessageW(Handle(), WM_SYSCOMMAND, 0xF012, 0);  // move by the caption
}

void TUninstallForm_Main::Image_ManagerMainClick(TControlEvent&) {
  if (more_ == nullptr) return;
  RECT button = {};
  GetWindowRect(more_->Handle(), &button);
  POINT at = {};
  GetCursorPos(&at);
  // From the keyboard the mouse may be anywhere: the menu opens under the button then.
  if (!PtInRect(&button, at)) at = {button.left, button.bottom - 10};
  ShowPopupMenu(pmManager_.get(), {at.x, at.y + 10});
}

void TUninstallForm_Main::ShowPopupMenu(HMENU menu, POINT at) {
  SetForegroundWindow(Handle());
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(),
                 nullptr);
  PostMessageW(Handle(), WM_NULL, 0, 0);
}

void TUninstallForm_Main::SetActionTab(bool force) {
  forceTabActive_ = force;
  TImageNote* selected = force ? forceTab_ : uninstallTab_;
  TImageNote* other = force ? uninstallTab_ : forceTab_;
  if (selected) {
    selected->SetButtonImages({3, 4, 5});
    selected->SetCaptionColor(kSelectedTabInk);
  }
  if (other) {
    other->SetButtonImages({0, 1, 2});
    other->SetCaptionColor(kTabInk);
  }
}

void TUninstallForm_Main::OnDropFiles(HDROP drop) {
  // Only the first file counts, whole: a cut path could name another file.
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring file;
  if (length > 0 && length != 0xFFFFFFFF) {
    file.resize(length + 1);
    const UINT copied = DragQueryFileW(drop, 0, file.data(), length + 1);
    file.resize(copied);
  }
  DragFinish(drop);
  if (!file.empty()) OpenForcedUninstallForFile(file);
}

}  // namespace tavik
