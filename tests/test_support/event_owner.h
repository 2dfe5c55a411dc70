// Window tests: a top-level window that owns controls and writes down the events they raise to
// it (control_event.h), through handlers bound in its event table as a window of the program
// binds them.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/control_event.h"
#include "controls/window_base.h"

namespace tavik::test {

class TEventOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikEventOwnerTest";

  struct Seen {
    std::wstring name;
    TEvent kind;
  };

  bool Create(int width = 300, int height = 200) {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, width, height,
                           nullptr, 0) != nullptr;
  }

  // Names `control` in the component table and writes down each of `kinds` that it raises.
  void Watch(const std::wstring& name, HWND control, const std::vector<TEvent>& kinds) {
    Components().Add(name, ComponentKind::Other, control);
    for (TEvent kind : kinds)
      Bind(name, kind, [this, name](TControlEvent& event) {
        seen.push_back({name, event.kind});
        last = event;
        last.name = {};
      });
  }

  // The kinds seen, by their names, separated by blanks: "MouseDown MouseUp Click".
  std::string Kinds() const {
    std::string text;
    for (const Seen& s : seen) {
      if (!text.empty()) text += ' ';
      for (const wchar_t* c = EventName(s.kind); *c != 0; ++c) text += static_cast<char>(*c);
    }
    return text;
  }
  int Count(TEvent kind) const {
    int n = 0;
    for (const Seen& s : seen) n += s.kind == kind;
    return n;
  }

  std::vector<Seen> seen;
  TControlEvent last;  // the last event seen, without its name
};

}  // namespace tavik::test
