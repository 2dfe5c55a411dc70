// TWindowBase under Wine: the object is reachable from its first message to its last, handlers
// receive what the window receives, no exception escapes, and the window goes with its object.
#include "controls/window_base.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace tavik {
namespace {

constexpr UINT kThrowMessage = WM_APP + 1;
constexpr UINT kAnswerMessage = WM_APP + 2;

class TRecorder : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikWindowBaseTest";
  bool failCreate = false;
  bool paintsItself = false;
  std::vector<UINT> seen;
  HWND handleAtNcCreate = nullptr;
  HWND handleAtNcDestroy = nullptr;
  bool destroyed = false;

  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"recorder", WS_OVERLAPPEDWINDOW, 0, 0, 0, 200, 100, nullptr,
                           0) != nullptr;
  }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    seen.push_back(message);
    switch (message) {
      case WM_NCCREATE: handleAtNcCreate = Handle(); break;
      case WM_NCDESTROY: handleAtNcDestroy = Handle(); break;
      case kThrowMessage: throw std::runtime_error("handler failed");
      case kAnswerMessage: return static_cast<LRESULT>(wParam) + 1;
    }
    return TWindowBase::OnMessage(message, wParam, lParam);
  }
  bool OnCreate(const CREATESTRUCTW&) override { return !failCreate; }
  void OnDestroy() override { destroyed = true; }
  bool PaintsWholeClient() const override { return paintsItself; }
};

bool Saw(const std::vector<UINT>& seen, UINT message) {
  for (UINT m : seen)
    if (m == message) return true;
  return false;
}

TEST(WindowBase, ObjectLivesFromNcCreateToNcDestroy) {
  TRecorder recorder;
  ASSERT_TRUE(recorder.Create());
  const HWND window = recorder.Handle();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(recorder.handleAtNcCreate, window);
  EXPECT_TRUE(Saw(recorder.seen, WM_CREATE));
  EXPECT_EQ(TWindowBase::FromHandle(window), &recorder);
  EXPECT_EQ(TWindowBase::FromHandle(GetDesktopWindow()), nullptr);

  EXPECT_TRUE(recorder.Destroy());
  EXPECT_FALSE(IsWindow(window));
  EXPECT_TRUE(recorder.destroyed);
  EXPECT_EQ(recorder.handleAtNcDestroy, window);
  EXPECT_EQ(recorder.Handle(), nullptr);
  EXPECT_EQ(TWindowBase::FromHandle(window), nullptr);
  EXPECT_FALSE(recorder.Destroy());
}

TEST(WindowBase, MessagesReachTheHandlersAndNoExceptionEscapes) {
  struct Case { const char* what; UINT message; WPARAM wParam; bool paintsItself; LRESULT result; }
  cases[] = {
      {"own message", kAnswerMessage, 41, false, 42},
      {"throwing handler", kThrowMessage, 0, false, 0},
      {"erase, painting itself", WM_ERASEBKGND, 0, true, TRUE},
  };
  for (const auto& c : cases) {
    TRecorder recorder;
    recorder.paintsItself = c.paintsItself;
    ASSERT_TRUE(recorder.Create()) << c.what;
    HDC dc = GetDC(recorder.Handle());
    const WPARAM wParam = c.message == WM_ERASEBKGND ? reinterpret_cast<WPARAM>(dc) : c.wParam;
    EXPECT_EQ(SendMessageW(recorder.Handle(), c.message, wParam, 0), c.result) << c.what;
    ReleaseDC(recorder.Handle(), dc);
    EXPECT_TRUE(Saw(recorder.seen, c.message)) << c.what;
    EXPECT_TRUE(IsWindow(recorder.Handle())) << c.what << ": the window survives";
  }
}

TEST(WindowBase, RefusedCreationLeavesNoWindow) {
  TRecorder recorder;
  recorder.failCreate = true;
  EXPECT_FALSE(recorder.Create());
  EXPECT_EQ(recorder.Handle(), nullptr);
  EXPECT_TRUE(Saw(recorder.seen, WM_NCDESTROY));
}

TEST(WindowBase, WindowGoesWithItsObject) {
  HWND window = nullptr;
  {
    TRecorder recorder;
    ASSERT_TRUE(recorder.Create());
    window = recorder.Handle();
    recorder.Components().SetWindow(L"Recorder", window);
    recorder.Components().Add(L"Label_Title", ComponentKind::Label, window);
    EXPECT_EQ(recorder.Components().Control(L"label_title"), window);
  }
  EXPECT_FALSE(IsWindow(window));
}

// A framed top-level window of a fixed client size, as the program's dialogs make theirs.
class TFramed : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikWindowBaseFramedTest";
  bool Create(DWORD style, DWORD exStyle, int width, int height, TPlacement placement) {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateForClientSize(kClass, L"framed", style, exStyle, width, height, nullptr,
                               placement) != nullptr;
  }
};

TEST(WindowBase, ClientSizeIsTheAskedOneAroundAnyFrame) {
  struct Case { const char* what; DWORD style, exStyle; int width, height;
                TWindowBase::TPlacement placement; }
  cases[] = {
      {"dialog frame, centred", WS_POPUP | WS_CAPTION | WS_SYSMENU,
       WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, 600, 480, TWindowBase::TPlacement::ScreenCentre},
      {"sizing frame, system's place", WS_OVERLAPPEDWINDOW, 0, 517, 323,
       TWindowBase::TPlacement::SystemDefault},
      {"no frame, centred", WS_POPUP, 0, 301, 199, TWindowBase::TPlacement::ScreenCentre},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TFramed window;
    ASSERT_TRUE(window.Create(c.style, c.exStyle, c.width, c.height, c.placement));
    RECT client = {}, outer = {};
    GetClientRect(window.Handle(), &client);
    GetWindowRect(window.Handle(), &outer);
    EXPECT_EQ(client.right - client.left, c.width);
    EXPECT_EQ(client.bottom - client.top, c.height);
    if (c.placement == TWindowBase::TPlacement::ScreenCentre) {
      // The outer rectangle, frame and all, is what is centred.
      EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - (outer.right - outer.left)) / 2);
      EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - (outer.bottom - outer.top)) / 2);
    }
    // A second window for the same object is refused.
    EXPECT_FALSE(window.Create(c.style, c.exStyle, c.width, c.height, c.placement));
  }
}

}  // namespace
}  // namespace tavik
