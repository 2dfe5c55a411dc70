// Window tests of the waits: a real top-level window with a static label, a TStepLabel that sets
// the label's text and writes down every text it was given, and a message posted to the window
// that shows whether a wait handled the thread's messages.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/window_base.h"
#include "uninstall/step_label.h"

namespace tavik::test {

class TStepLabelWindow : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikStepLabelTest";
  static constexpr UINT kPing = WM_APP + 17;

  std::vector<std::wstring> texts;  // every text the label was given, in order
  int pings = 0;                    // kPing messages handled

  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    if (!CreateWindowFor(kClass, L"wait", WS_OVERLAPPEDWINDOW, 0, 0, 0, 400, 120, nullptr, 0))
      return false;
    label_ = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 360, 20, Handle(),
                             nullptr, GetModuleHandleW(nullptr), nullptr);
    return label_ != nullptr;
  }

  // A label for a wait, starting with `text` on the window.
  TStepLabel Label(const std::wstring& text) {
    SetWindowTextW(label_, text.c_str());
    return TStepLabel{text, [this](const std::wstring& shown) {
                        texts.push_back(shown);
                        SetWindowTextW(label_, shown.c_str());
                      }};
  }

  std::wstring Shown() const { return WindowText(label_); }
  void PostPing() { PostMessageW(Handle(), kPing, 0, 0); }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kPing) {
      ++pings;
      return 0;
    }
    return TWindowBase::OnMessage(message, wParam, lParam);
  }

 private:
  HWND label_ = nullptr;
};

// Checks that `texts` is a run of dotted label texts, counter 0, 1, 2 ... of `cycle`, followed
// by `last`; the failure names the first text out of place.
inline ::testing::AssertionResult DotsThen(const std::vector<std::wstring>& texts,
                                           const std::wstring& text, TDotCycle cycle,
                                           const std::wstring& last) {
  if (texts.empty() || texts.back() != last)
    return ::testing::AssertionFailure()
           << "the last text is \"" << (texts.empty() ? L"(none)" : texts.back())
           << "\", expected \"" << last << "\"";
  int counter = 0;
  for (size_t i = 0; i + 1 < texts.size(); ++i) {
    const std::wstring expected = DottedText(text, counter, cycle);
    if (texts[i] != expected)
      return ::testing::AssertionFailure()
             << "text " << i << " is \"" << texts[i] << "\", expected \"" << expected << "\"";
    counter = NextDotCounter(counter, cycle);
  }
  return ::testing::AssertionSuccess();
}

}  // namespace tavik::test
