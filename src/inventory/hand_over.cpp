#include "inventory/hand_over.h"

namespace tavik {

namespace {

constexpr wchar_t kWindowClass[] = L"TavikHandOver";
constexpr UINT kRunMessage = WM_APP + 0x48;
// What the window answers when it ran the work; a window that is gone answers 0.
constexpr LRESULT kRan = 1;

void RunDroppingExceptions(const std::function<void()>& work) {
  try {
    work();
  } catch (...) {
    // Nothing may cross the window procedure; the work reports through its own state.
  }
}

LRESULT CALLBACK HandOverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunMessage) {
    RunDroppingExceptions(*reinterpret_cast<const std::function<void()>*>(lParam));
    return kRan;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterWindowClass() {
  // Registered once per process; a second registration attempt finds the class there.
  static const bool registered = [] {
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = HandOverWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  return registered;
}

}  // namespace

InterfaceThreadHandOver::InterfaceThreadHandOver() : threadId_(GetCurrentThreadId()) {
  if (!RegisterWindowClass()) return;
  window_ = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
}

InterfaceThreadHandOver::~InterfaceThreadHandOver() {
  if (window_) DestroyWindow(window_);
}

bool InterfaceThreadHandOver::Run(const std::function<void()>& work) const {
  if (GetCurrentThreadId() == threadId_) {
    RunDroppingExceptions(work);
    return true;
  }
  if (!window_) return false;
  return SendMessageW(window_, kRunMessage, 0, LPARAM(&work)) == kRan;
}

bool WaitServingHandOvers(HANDLE handle, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    // Serves the sent messages that are already waiting; MsgWaitForMultipleObjects only wakes
    // for those that arrive after this.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    DWORD remaining = INFINITE;
    if (timeoutMs != INFINITE) {
      DWORD elapsed = GetTickCount() - start;
      if (elapsed >= timeoutMs) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
      remaining = timeoutMs - elapsed;
    }
    DWORD result = MsgWaitForMultipleObjects(1, &handle, FALSE, remaining, QS_SENDMESSAGE);
    if (result == WAIT_OBJECT_0) return true;
    if (result != WAIT_OBJECT_0 + 1) return false;  // timed out, or a handle no longer valid
  }
}

}  // namespace tavik
