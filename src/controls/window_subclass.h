// TWindowSubclass: a control's hold on a window of another class (the grouped list view holds
// the list-view control, its header and its in-place editor; TEditEvents holds a standard edit).
// It puts its own window procedure in
// front of the window's, hands every message to a handler, and gives the original procedure
// back when it lets go or the window is destroyed. No exception leaves the handler: one that
// throws answers with the original procedure.
#pragma once

#include <windows.h>

#include <functional>

namespace tavik {

class TWindowSubclass {
 public:
  // Answers a message; CallOriginal passes it on.
  using Handler = std::function<LRESULT(UINT message, WPARAM wParam, LPARAM lParam)>;

  TWindowSubclass() = default;
  ~TWindowSubclass() { Detach(); }
  TWindowSubclass(const TWindowSubclass&) = delete;
  TWindowSubclass& operator=(const TWindowSubclass&) = delete;

  // False when it holds a window already, the window is missing or held by another subclass.
  bool Attach(HWND window, Handler handler);
  // Lets go of the window: its original procedure returns when nobody subclassed it after us;
  // otherwise ours stays in the chain and passes every message on.
  void Detach();

  HWND Window() const { return window_; }
  LRESULT CallOriginal(UINT message, WPARAM wParam, LPARAM lParam) const;

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  WNDPROC original_ = nullptr;
  Handler handler_;
};

}  // namespace tavik
