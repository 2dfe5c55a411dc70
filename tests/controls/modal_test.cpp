// Modal windows under Wine: centred on the main window with truncating division, the main window
// disabled while the window's own loop runs and enabled and active afterwards, the result of
// EndModal returned, and closing or hiding the window ending the loop.
// Each window shown modally is activated; on the virtual display (no window manager) Wine then
// waits two seconds when it hides or destroys it, so these tests show as few as they can.
#include "controls/modal.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/window_base.h"

namespace tavik {
namespace {

constexpr UINT kStep = WM_APP + 7;

// A top-level window that runs the next of its steps for each kStep posted to it, from inside
// the modal loop.
class TScriptWindow : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikModalTestWindow";
  bool Create(int x, int y, int width, int height) {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"modal", WS_POPUP, 0, x, y, width, height, nullptr, 0) !=
           nullptr;
  }
  // Queues a step and posts its message.
  void Then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    PostMessageW(Handle(), kStep, 0, 0);
  }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kStep) {
      // A copy: a step may queue the next one, which moves the others.
      if (next_ < steps_.size()) {
        const std::function<void()> step = steps_[next_++];
        step();
      }
      return 0;
    }
    return TWindowBase::OnMessage(message, wParam, lParam);
  }

 private:
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

TEST(Modal, CentresOnTheMainWindowTruncatingTowardZero) {
  // The main window at (100, 80), 400 x 300.
  struct Case { int width, height; POINT expected; } cases[] = {
      {200, 100, {200, 180}},   // even differences
      {201, 101, {199, 179}},   // odd: 199 / 2 = 99, 199 / 2 = 99
      {400, 300, {100, 80}},    // the same size
      {401, 301, {100, 80}},    // one larger: -1 / 2 = 0
      {403, 305, {99, 78}},     // larger: -3 / 2 = -1, -5 / 2 = -2
      {600, 500, {0, -20}},     // much larger: to the left of and above the main window
  };
  TScriptWindow main;
  ASSERT_TRUE(main.Create(100, 80, 400, 300));
  for (const auto& c : cases) {
    const POINT origin = CentredOrigin({100, 80, 500, 380}, c.width, c.height);
    EXPECT_EQ(origin.x, c.expected.x) << c.width << " x " << c.height;
    EXPECT_EQ(origin.y, c.expected.y) << c.width << " x " << c.height;
    // The same with real windows.
    TScriptWindow window;
    ASSERT_TRUE(window.Create(5, 5, c.width, c.height));
    EXPECT_TRUE(CentreOn(window.Handle(), main.Handle()));
    RECT at = {};
    GetWindowRect(window.Handle(), &at);
    const RECT expected = {c.expected.x, c.expected.y, c.expected.x + c.width,
                           c.expected.y + c.height};
    EXPECT_TRUE(EqualRect(&at, &expected))
        << c.width << " x " << c.height << ": at " << Text(at) << ", expected "
        << Text(expected);
  }
  // Shown modally, a window is centred before it shows.
  TScriptWindow window;
  ASSERT_TRUE(window.Create(0, 0, 403, 101));
  RECT shownAt = {};
  window.Then([&] {
    GetWindowRect(window.Handle(), &shownAt);
    EndModal(window.Handle(), 1);
  });
  EXPECT_EQ(ShowModal(window.Handle(), main.Handle()), 1);
  const RECT expected = {99, 179, 502, 280};
  EXPECT_TRUE(EqualRect(&shownAt, &expected)) << "at " << Text(shownAt);
  EXPECT_FALSE(CentreOn(window.Handle(), nullptr));
}

struct LoopSeen {
  bool visible = false, mainEnabled = true, modal = false;
};

TEST(Modal, TheMainWindowIsDisabledWhileTheLoopRuns) {
  TScriptWindow main, window;
  ASSERT_TRUE(main.Create(100, 80, 400, 300));
  ShowWindow(main.Handle(), SW_SHOW);
  ASSERT_TRUE(window.Create(0, 0, 200, 100));
  struct Case { const char* what; std::function<void(HWND)> end; INT_PTR result; } cases[] = {
      {"EndModal", [](HWND w) { EndModal(w, 42); }, 42},
      {"hidden", [](HWND w) { ShowWindow(w, SW_HIDE); }, IDCANCEL},
  };
  for (const auto& c : cases) {
    LoopSeen seen;
    window.Then([&] {
      seen.visible = IsWindowVisible(window.Handle()) != FALSE;
      seen.mainEnabled = IsWindowEnabled(main.Handle()) != FALSE;
      seen.modal = IsShownModally(window.Handle());
      c.end(window.Handle());
    });
    EXPECT_EQ(ShowModal(window.Handle(), main.Handle()), c.result) << c.what;
    EXPECT_TRUE(seen.visible) << c.what;
    EXPECT_FALSE(seen.mainEnabled) << c.what;
    EXPECT_TRUE(seen.modal) << c.what;
    EXPECT_TRUE(IsWindowEnabled(main.Handle())) << c.what;
    EXPECT_FALSE(IsWindowVisible(window.Handle())) << c.what;
    EXPECT_FALSE(IsShownModally(window.Handle())) << c.what;
    EXPECT_EQ(GetActiveWindow(), main.Handle()) << c.what;
  }
  // Not shown modally: nothing to end.
  EXPECT_FALSE(EndModal(window.Handle(), 5));
}

TEST(Modal, ClosingTheWindowEndsTheLoop) {
  TScriptWindow main, window;
  ASSERT_TRUE(main.Create(100, 80, 400, 300));
  ASSERT_TRUE(window.Create(0, 0, 200, 100));
  window.Then([&] { PostMessageW(window.Handle(), WM_CLOSE, 0, 0); });
  EXPECT_EQ(ShowModal(window.Handle(), main.Handle()), IDCANCEL);
  EXPECT_FALSE(IsWindow(window.Handle()));
  EXPECT_TRUE(IsWindowEnabled(main.Handle()));
}

TEST(Modal, AMainWindowDisabledBeforeStaysDisabled) {
  // A window shown modally from inside another modal loop over the same main window.
  TScriptWindow main, first, second;
  ASSERT_TRUE(main.Create(100, 80, 400, 300));
  ASSERT_TRUE(first.Create(0, 0, 300, 200));
  ASSERT_TRUE(second.Create(0, 0, 200, 100));
  bool enabledBetween = true;
  INT_PTR inner = 0;
  first.Then([&] {
    second.Then([&] { EndModal(second.Handle(), 7); });
    inner = ShowModal(second.Handle(), main.Handle());
    enabledBetween = IsWindowEnabled(main.Handle()) != FALSE;
    EndModal(first.Handle(), 8);
  });
  EXPECT_EQ(ShowModal(first.Handle(), main.Handle()), 8);
  EXPECT_EQ(inner, 7);
  EXPECT_FALSE(enabledBetween);
  EXPECT_TRUE(IsWindowEnabled(main.Handle()));
  // The same window cannot be shown modally twice at once.
  INT_PTR twice = -1;
  first.Then([&] {
    twice = ShowModal(first.Handle(), main.Handle());
    EndModal(first.Handle(), 9);
  });
  EXPECT_EQ(ShowModal(first.Handle(), main.Handle()), 9);
  EXPECT_EQ(twice, 0);
}

TEST(Modal, TabMovesTheFocusAmongTheWindowsControls) {
  TScriptWindow main, window;
  ASSERT_TRUE(main.Create(100, 80, 400, 300));
  ASSERT_TRUE(window.Create(0, 0, 200, 100));
  HWND first = CreateWindowExW(0, L"BUTTON", L"One", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10,
                               60, 20, window.Handle(), nullptr, GetModuleHandleW(nullptr),
                               nullptr);
  HWND second = CreateWindowExW(0, L"BUTTON", L"Two", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 80,
                                10, 60, 20, window.Handle(), nullptr, GetModuleHandleW(nullptr),
                                nullptr);
  HWND focused = nullptr;
  window.Then([&] {
    SetFocus(first);
    // A key as the keyboard queues it, which the loop hands to IsDialogMessage.
    PostMessageW(first, WM_KEYDOWN, VK_TAB, 0x000F0001);
    window.Then([&] {
      focused = GetFocus();
      EndModal(window.Handle(), 1);
    });
  });
  EXPECT_EQ(ShowModal(window.Handle(), main.Handle()), 1);
  EXPECT_EQ(focused, second);
}

TEST(Modal, AQuitMessageEndsTheLoopAndIsKeptForTheOuterLoop) {
  TScriptWindow main, window;
  ASSERT_TRUE(main.Create(100, 80, 400, 300));
  ASSERT_TRUE(window.Create(0, 0, 200, 100));
  window.Then([] { PostQuitMessage(3); });
  EXPECT_EQ(ShowModal(window.Handle(), main.Handle()), IDCANCEL);
  EXPECT_TRUE(IsWindowEnabled(main.Handle()));
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

}  // namespace
}  // namespace tavik
