#include "controls/window_subclass.h"

#include <utility>

namespace tavik {

namespace {

// The window properties that carry the holder and the procedure that was there before ours;
// the second outlives the holder when another subclass sits in front of ours.
const wchar_t kHolderProperty[] = L"TavikSubclassHolder";
const wchar_t kOriginalProperty[] = L"TavikSubclassOriginal";

}  // namespace

bool TWindowSubclass::Attach(HWND window, Handler handler) {
  if (window_ != nullptr || window == nullptr || !IsWindow(window)) return false;
  if (GetPropW(window, kOriginalProperty) != nullptr) return false;
  const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
  if (original == nullptr) return false;
  if (!SetPropW(window, kOriginalProperty, reinterpret_cast<HANDLE>(original))) return false;
  if (!SetPropW(window, kHolderProperty, this)) {
    RemovePropW(window, kOriginalProperty);
    return false;
  }
  window_ = window;
  original_ = original;
  handler_ = std::move(handler);
  SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procedure));
  return true;
}

void TWindowSubclass::Detach() {
  if (window_ == nullptr) return;
  const HWND window = std::exchange(window_, nullptr);
  RemovePropW(window, kHolderProperty);
  if (reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &Procedure) {
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
    RemovePropW(window, kOriginalProperty);
  }
  handler_ = nullptr;
}

LRESULT TWindowSubclass::CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (window_ == nullptr || original_ == nullptr) return 0;
  return CallWindowProcW(original_, window_, message, wParam, lParam);
}

LRESULT CALLBACK TWindowSubclass::Procedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
  auto* self = static_cast<TWindowSubclass*>(GetPropW(window, kHolderProperty));
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(window, kOriginalProperty));
  if (self == nullptr || !self->handler_) {
    if (message == WM_NCDESTROY) RemovePropW(window, kOriginalProperty);
    return original != nullptr ? CallWindowProcW(original, window, message, wParam, lParam)
                               : DefWindowProcW(window, message, wParam, lParam);
  }
  LRESULT result = 0;
  try {
    result = self->handler_(message, wParam, lParam);
  } catch (...) {
    result = CallWindowProcW(original, window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) self->Detach();
  return result;
}

}  // namespace tavik
