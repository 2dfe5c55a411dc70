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

}  // namespace
}  // namespace tavik
