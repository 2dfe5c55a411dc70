// Windowless components under Wine: a window paints its pictures and labels itself in table
// order, the same for WM_PAINT and WM_PRINTCLIENT (so a child that paints its parent behind it
// shows the picture under a label), repaints only what a setter changed, and routes presses and
// hovering to the topmost component with a handler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/decoration.h"
#include "controls/image_note.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/print_client.h"
#include "test_support/surface_window.h"

namespace tavik {
namespace {

using test::CountColour;
using test::PrintClientRgb;
using test::Rgb;
using test::SolidPicture;
using test::TSurfaceWindow;

constexpr int kWidth = 200, kHeight = 120;
constexpr COLORREF kBackground = RGB(0, 128, 0);
constexpr std::uint32_t kGreen = 0x008000, kRed = 0xFF0000, kBlue = 0x0000FF,
                        kYellow = 0xFFFF00, kMagenta = 0xFF00FF, kWhite = 0xFFFFFF;
const RECT kBack = {10, 10, 110, 70};    // red, stretched from 4 x 4
const RECT kOver = {50, 40, 100, 90};    // blue 20 x 20, at its size
const RECT kBig = {130, 10, 160, 40};    // yellow 60 x 60, clipped to 30 x 30
const RECT kHidden = {150, 80, 190, 110};
const RECT kTitle = {15, 15, 105, 38};   // white text over the red picture

// The window of these tests: a background picture, a picture over it, a picture larger than its
// bounds, a hidden one and a label over the background.
class DecorationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    font_ = test::SharpFont();
    TComponentTable& table = window_.Components();
    table.AddPicture(L"Image_Back", kBack, SolidPicture(4, 4, kRed), true);
    table.AddPicture(L"Image_Over", kOver, SolidPicture(20, 20, kBlue));
    table.AddPicture(L"Image_Big", kBig, SolidPicture(60, 60, kYellow));
    table.AddPicture(L"Image_Hidden", kHidden, SolidPicture(40, 30, kMagenta), true);
    table.Find(L"Image_Hidden")->decoration->visible = false;
    TTextStyle style;
    style.font = font_.get();
    style.color = RGB(255, 255, 255);
    style.format = DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX;
    table.AddText(L"Label_Title", kTitle, L"WWWWWWWW", style);
    window_.SetBackgroundColor(kBackground);
    ASSERT_TRUE(window_.Create(40, 40, kWidth, kHeight));
  }

  // Clears every pending repaint of the window and its children.
  void Validate() {
    RedrawWindow(window_.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    RedrawWindow(window_.Handle(), nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
  }

  UniqueFont font_;
  TSurfaceWindow window_;
};

TEST_F(DecorationTest, PaintsPicturesAndLabelsInTableOrder) {
  const std::vector<std::uint32_t> pixels = PrintClientRgb(window_.Handle());
  ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight));
  struct Case { const char* what; int x, y; std::uint32_t rgb; } cases[] = {
      {"background", 2, 2, kGreen},
      {"stretched picture", 12, 60, kRed},
      {"stretched picture, last pixel", 109, 69, kRed},
      {"right of the stretched picture", 110, 50, kGreen},
      {"picture over it, drawn later", 55, 45, kBlue},
      {"picture at its size, last pixel", 69, 59, kBlue},
      {"bounds beyond the picture show what is under them", 75, 45, kRed},
      {"bounds beyond both pictures", 75, 80, kGreen},
      {"large picture inside its bounds", 159, 39, kYellow},
      {"large picture beyond its bounds", 165, 20, kGreen},
      {"large picture below its bounds", 140, 45, kGreen},
      {"hidden picture", 170, 95, kGreen},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pixels[size_t(c.y) * kWidth + c.x], c.rgb)
        << c.what << " at " << c.x << "," << c.y << ": " << std::hex
        << pixels[size_t(c.y) * kWidth + c.x];
  // The label shows its text over the picture behind it, never the window's background.
  const int area = (kTitle.right - kTitle.left) * (kTitle.bottom - kTitle.top);
  const int text = CountColour(pixels, kWidth, kTitle, kWhite);
  const int picture = CountColour(pixels, kWidth, kTitle, kRed);
  EXPECT_GT(text, 50);
  EXPECT_GT(picture, area / 4);
  EXPECT_EQ(text + picture, area) << "other colours under the label";
}

TEST_F(DecorationTest, ScreenPaintIsThePrintedOne) {
  Validate();
  RedrawWindow(window_.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // What WM_PAINT put on the screen, read back from the window.
  DibSection screen = DibSection::Create(kWidth, kHeight);
  ASSERT_TRUE(screen);
  {
    WindowDc source(window_.Handle());
    MemoryDc target(source.get(), screen.Handle());
    BitBlt(target.get(), 0, 0, kWidth, kHeight, source.get(), 0, 0, SRCCOPY);
  }
  GdiFlush();
  const std::vector<std::uint32_t> printed = PrintClientRgb(window_.Handle());
  int differing = 0;
  for (int i = 0; i < kWidth * kHeight; ++i)
    if ((screen.Pixels()[i] & 0xFFFFFF) != printed[i]) ++differing;
  EXPECT_EQ(differing, 0);
}

TEST_F(DecorationTest, AChildPaintingItsParentBehindItShowsThePictureUnderTheLabel) {
  // An image button without a picture over the label's left part and the picture's edge.
  TImageNote note;
  const RECT at = {5, 20, 45, 50};
  ASSERT_TRUE(note.Create(window_.Handle(), at.left, at.top, at.right - at.left,
                          at.bottom - at.top));
  note.SetTransparent(true);
  const std::vector<std::uint32_t> parent = PrintClientRgb(window_.Handle());
  const std::vector<std::uint32_t> child = PrintClientRgb(note.Handle());
  const int width = at.right - at.left, height = at.bottom - at.top;
  ASSERT_EQ(child.size(), size_t(width * height));
  int differing = 0, text = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t behind = parent[size_t(at.top + y) * kWidth + at.left + x];
      const std::uint32_t shown = child[size_t(y) * width + x];
      if (shown != behind) ++differing;
      if (shown == kWhite) ++text;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(text, 0) << "the label's text behind the button";
  EXPECT_EQ(child[size_t(25) * width + 20], kRed) << "the picture under the label";
  EXPECT_EQ(child[0], kGreen) << "the background left of the picture";
}

// The region a window has to repaint now.
std::vector<RECT> Rectangles(HRGN region) {
  std::vector<RECT> rects;
  const DWORD size = GetRegionData(region, 0, nullptr);
  if (size == 0) return rects;
  std::vector<char> bytes(size);
  auto* data = reinterpret_cast<RGNDATA*>(bytes.data());
  if (!GetRegionData(region, size, data)) return rects;
  const RECT* r = reinterpret_cast<const RECT*>(data->Buffer);
  rects.assign(r, r + data->rdh.nCount);
  return rects;
}

std::string Describe(HRGN region) {
  std::string text;
  for (const RECT& r : Rectangles(region))
    text += " (" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
            std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
  return text.empty() ? " nothing" : text;
}

TEST_F(DecorationTest, SettersRepaintOnlyTheComponent) {
  // A transparent image button over the label paints the window behind it: it repaints too.
  TImageNote note;
  ASSERT_TRUE(note.Create(window_.Handle(), 80, 20, 20, 10));
  note.SetTransparent(true);
  const RECT moved = {120, 50, 150, 70};
  struct Case {
    const char* what;
    bool (*change)(TWindowBase&);
    bool result;
    std::vector<RECT> repainted;
    bool buttonRepainted;
  } cases[] = {
      {"show what is shown", [](TWindowBase& w) { return w.SetDecorationVisible(L"Image_Over", true); },
       true, {}, false},
      {"hide", [](TWindowBase& w) { return w.SetDecorationVisible(L"image_over", false); }, true,
       {kOver}, false},
      {"show", [](TWindowBase& w) { return w.SetDecorationVisible(L"Image_Hidden", true); }, true,
       {kHidden}, false},
      {"same text", [](TWindowBase& w) { return w.SetDecorationText(L"Label_Title", L"WWWWWWWW"); },
       true, {}, false},
      {"text", [](TWindowBase& w) { return w.SetDecorationText(L"Label_Title", L"Other"); }, true,
       {kTitle}, true},
      {"picture",
       [](TWindowBase& w) { return w.SetDecorationPicture(L"Image_Big", SolidPicture(5, 5, 0)); },
       true, {kBig}, false},
      {"bounds", [](TWindowBase& w) { return w.SetComponentBounds(L"Image_Big", {120, 50, 150, 70}); },
       true, {kBig, moved}, false},
      {"unknown name", [](TWindowBase& w) { return w.SetDecorationText(L"Label_None", L"x"); },
       false, {}, false},
      {"timer, not windowless", [](TWindowBase& w) {
         w.AddTimer(L"Timer_Tick", 1000, TTimerMode::Repeating);
         return w.SetDecorationVisible(L"Timer_Tick", false);
       }, false, {}, false},
  };
  for (const Case& c : cases) {
    Validate();
    EXPECT_EQ(c.change(window_), c.result) << c.what;
    UniqueRegion expected(CreateRectRgn(0, 0, 0, 0));
    for (const RECT& r : c.repainted) {
      UniqueRegion part(CreateRectRgnIndirect(&r));
      CombineRgn(expected.get(), expected.get(), part.get(), RGN_OR);
    }
    UniqueRegion pending(CreateRectRgn(0, 0, 0, 0));
    GetUpdateRgn(window_.Handle(), pending.get(), FALSE);
    EXPECT_TRUE(EqualRgn(pending.get(), expected.get()))
        << c.what << ": repaints" << Describe(pending.get()) << ", expected"
        << Describe(expected.get());
    RECT button = {};
    EXPECT_EQ(GetUpdateRect(note.Handle(), &button, FALSE) != FALSE, c.buttonRepainted) << c.what;
  }
  // What the setters changed is painted.
  const std::vector<std::uint32_t> pixels = PrintClientRgb(window_.Handle());
  EXPECT_EQ(pixels[size_t(45) * kWidth + 55], kRed) << "hidden picture";
  EXPECT_EQ(pixels[size_t(95) * kWidth + 170], kMagenta) << "shown picture";
  EXPECT_EQ(pixels[size_t(20) * kWidth + 140], kGreen) << "moved picture, old place";
  EXPECT_EQ(pixels[size_t(52) * kWidth + 122], 0u) << "moved picture, new place, new picture";
}

// ---- Mouse -----------------------------------------------------------------------------------

class DecorationMouseTest : public DecorationTest {
 protected:
  // Records the event with its component and position.
  void Record(const wchar_t* name, TEvent kind) {
    window_.Bind(name, kind, [this](TControlEvent& e) {
      events_.push_back(ToUtf8(EventName(e.kind)) + " " + ToUtf8(e.name) + " " +
                        std::to_string(e.x) + "," + std::to_string(e.y) +
                        (e.sender != nullptr ? " with a window" : ""));
    });
  }
  void Send(UINT message, int x, int y, WPARAM keys = MK_LBUTTON) {
    SendMessageW(window_.Handle(), message, keys, MAKELPARAM(x, y));
  }
  std::vector<std::string> Take() { return std::exchange(events_, {}); }

  std::vector<std::string> events_;
};

using Events = std::vector<std::string>;

TEST_F(DecorationMouseTest, APressGoesToTheTopmostComponentWithAPressHandler) {
  // The background picture drags the window on MouseDown; the label over it may have handlers
  // of its own.
  struct Case {
    const char* what;
    std::vector<TEvent> labelHandlers;
    Events expected;
  } cases[] = {
      {"label without handlers", {}, {"MouseDown Image_Back 30,25"}},
      {"label with hover handlers only", {TEvent::MouseEnter, TEvent::MouseLeave},
       {"MouseDown Image_Back 30,25"}},
      {"label with a click handler", {TEvent::Click}, {"Click Label_Title 30,25"}},
      {"label with its own press handler", {TEvent::MouseDown}, {"MouseDown Label_Title 30,25"}},
  };
  for (const Case& c : cases) {
    window_.Events() = TEventTable();
    Record(L"Image_Back", TEvent::MouseDown);
    for (TEvent kind : c.labelHandlers) Record(L"Label_Title", kind);
    Send(WM_LBUTTONDOWN, 30, 25);
    Send(WM_LBUTTONUP, 30, 25, 0);
    EXPECT_EQ(Take(), c.expected) << c.what;
  }
  // Outside the label the picture takes it whatever the label binds; nothing takes a press on
  // the bare background or on a hidden component.
  Record(L"Image_Hidden", TEvent::MouseDown);
  for (POINT at : {POINT{12, 60}, POINT{5, 100}, POINT{170, 95}}) {
    Send(WM_LBUTTONDOWN, at.x, at.y);
    Send(WM_LBUTTONUP, at.x, at.y, 0);
  }
  EXPECT_EQ(Take(), Events({"MouseDown Image_Back 12,60"}));
}

TEST_F(DecorationMouseTest, ClickNeedsDownAndUpOnTheSameComponent) {
  for (const wchar_t* name : {L"Image_Back", L"Image_Over"})
    for (TEvent kind : {TEvent::MouseDown, TEvent::MouseUp, TEvent::Click}) Record(name, kind);
  struct Case { const char* what; POINT down, up; Events expected; } cases[] = {
      {"same component", {20, 20}, {100, 30},
       {"MouseDown Image_Back 20,20", "MouseUp Image_Back 100,30", "Click Image_Back 100,30"}},
      {"onto another component", {20, 20}, {60, 50},
       {"MouseDown Image_Back 20,20", "MouseUp Image_Back 60,50"}},
      {"off the window's components", {60, 50}, {180, 100},
       {"MouseDown Image_Over 60,50", "MouseUp Image_Over 180,100"}},
      {"from nothing onto a component", {180, 100}, {20, 20}, {}},
  };
  for (const Case& c : cases) {
    Send(WM_LBUTTONDOWN, c.down.x, c.down.y);
    EXPECT_EQ(GetCapture() == window_.Handle(), !c.expected.empty()) << c.what;
    Send(WM_LBUTTONUP, c.up.x, c.up.y, 0);
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
    EXPECT_EQ(Take(), c.expected) << c.what;
  }
}

TEST_F(DecorationMouseTest, ADoubleClickIsNoSecondClick) {
  for (TEvent kind : {TEvent::MouseDown, TEvent::MouseUp, TEvent::Click, TEvent::DblClick})
    Record(L"Image_Back", kind);
  Send(WM_LBUTTONDOWN, 20, 20);
  Send(WM_LBUTTONUP, 20, 20, 0);
  Send(WM_LBUTTONDBLCLK, 21, 20);
  Send(WM_LBUTTONUP, 21, 20, 0);
  EXPECT_EQ(Take(), Events({"MouseDown Image_Back 20,20", "MouseUp Image_Back 20,20",
                            "Click Image_Back 20,20", "DblClick Image_Back 21,20",
                            "MouseDown Image_Back 21,20", "MouseUp Image_Back 21,20"}));
  // A component with only a double-click handler takes the double click.
  window_.Events() = TEventTable();
  Record(L"Image_Over", TEvent::DblClick);
  Send(WM_LBUTTONDBLCLK, 55, 45);
  Send(WM_LBUTTONUP, 55, 45, 0);
  EXPECT_EQ(Take(), Events({"DblClick Image_Over 55,45"}));
}

TEST_F(DecorationMouseTest, ReleasingTheCaptureInMouseDownEndsThePress) {
  // What the main window's background pictures do before they drag the window.
  window_.Bind(L"Image_Back", TEvent::MouseDown, [this](TControlEvent& e) {
    events_.push_back("drag from " + std::to_string(e.x) + "," + std::to_string(e.y));
    ReleaseCapture();
  });
  Record(L"Image_Back", TEvent::MouseUp);
  Record(L"Image_Back", TEvent::Click);
  Send(WM_LBUTTONDOWN, 40, 30);
  Send(WM_LBUTTONUP, 40, 30, 0);
  EXPECT_EQ(Take(), Events({"drag from 40,30"}));
}

TEST_F(DecorationMouseTest, EnterAndLeaveFollowTheMouse) {
  for (const wchar_t* name : {L"Image_Back", L"Image_Over"}) {
    Record(name, TEvent::MouseEnter);
    Record(name, TEvent::MouseLeave);
  }
  // The real mouse goes where the messages say, so that the leave tracking agrees.
  RECT frame = {};
  GetWindowRect(window_.Handle(), &frame);
  auto move = [&](int x, int y) {
    SetCursorPos(frame.left + x, frame.top + y);
    Send(WM_MOUSEMOVE, x, y, 0);
  };
  move(20, 20);
  move(25, 20);
  move(60, 50);
  move(120, 100);  // beyond both pictures, still in the window
  move(60, 50);
  EXPECT_EQ(Take(), Events({"MouseEnter Image_Back 0,0", "MouseLeave Image_Back 0,0",
                            "MouseEnter Image_Over 0,0", "MouseLeave Image_Over 0,0",
                            "MouseEnter Image_Over 0,0"}));
  // Leaving the window: the tracking tells, once.
  SetCursorPos(frame.right + 50, frame.bottom + 50);
  const DWORD start = GetTickCount();
  while (events_.empty() && GetTickCount() - start < 5000) test::PumpMessagesFor(20);
  test::PumpMessagesFor(50);
  EXPECT_EQ(Take(), Events({"MouseLeave Image_Over 0,0"}));
}

}  // namespace
}  // namespace tavik
