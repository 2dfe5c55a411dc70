// TImageNote under Wine: which picture it keeps showing, the clicks its owner is told of
// (WM_COMMAND / BN_CLICKED, recorded by a real owner window) and what it paints in each state.
#include "controls/image_note.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

class TOwner : public TWindowBase {
 public:
  static constexpr const wchar_t* kClass = L"TavikImageNoteOwnerTest";
  std::vector<WPARAM> commands;
  HWND from = nullptr;

  bool Create() {
    if (!RegisterWindowClass(kClass, 0, nullptr)) return false;
    return CreateWindowFor(kClass, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 0, 300, 200, nullptr,
                           0) != nullptr;
  }

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      commands.push_back(wParam);
      from = reinterpret_cast<HWND>(lParam);
      return 0;
    }
    return TWindowBase::OnMessage(message, wParam, lParam);
  }
};

// The control's client area as painted through WM_PRINTCLIENT, over a sentinel colour.
std::vector<std::uint32_t> Capture(HWND window, int width, int height) {
  return test::PrintClientRgb(window, width, height);
}

constexpr int kSize = 14;  // the caption buttons' pictures

TEST(ImageNote, SetImageIndexKeepsToThePictures) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kSize, kSize, 7));
  note.SetColor(RGB(0x35, 0x3F, 0x4A));  // the pictures are drawn for the slate title area
  EXPECT_EQ(note.ImageIndex(), -1) << "a new control";
  ASSERT_EQ(note.AddSkinPicture(L"caption_min_normal.png"), 0);
  ASSERT_EQ(note.AddSkinPicture(L"caption_min_pressed.png"), 1);
  EXPECT_EQ(note.Item(0).name, L"Picture_0");
  EXPECT_EQ(note.Item(1).name, L"Picture_1");

  struct Case { int start, requested, expected; } cases[] = {
      {0, 1, 1}, {1, 0, 0}, {1, -1, -1}, {1, 2, 1}, {0, 99, 0}, {1, -5, 1}, {-1, 2, -1},
  };
  for (const Case& c : cases) {
    note.SetImageIndex(c.start);
    ASSERT_EQ(note.ImageIndex(), c.start);
    const auto before = Capture(note.Handle(), kSize, kSize);
    note.SetImageIndex(c.requested);
    EXPECT_EQ(note.ImageIndex(), c.expected) << "from " << c.start << " asked " << c.requested;
    if (c.expected == c.start)
      EXPECT_EQ(Capture(note.Handle(), kSize, kSize), before)
          << "from " << c.start << " asked " << c.requested << ": the picture changed";
    else
      EXPECT_NE(Capture(note.Handle(), kSize, kSize), before)
          << "from " << c.start << " asked " << c.requested << ": the picture stayed";
  }
}

enum class Mouse { Down, Move, Up };
struct Step { Mouse what; int x, y; };

void Drive(HWND window, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(s.x), static_cast<WORD>(s.y));
    switch (s.what) {
      case Mouse::Down: SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at); break;
      case Mouse::Move: SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at); break;
      case Mouse::Up: SendMessageW(window, WM_LBUTTONUP, 0, at); break;
    }
  }
}

TEST(ImageNote, ClickTellsTheOwnerOnlyWhenReleasedInside) {
  using M = Mouse;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int clicks;
  } cases[] = {
      {"down and up inside", {{M::Down, 5, 5}, {M::Up, 6, 6}}, 1},
      {"released outside", {{M::Down, 5, 5}, {M::Move, 40, 5}, {M::Up, 40, 5}}, 0},
      {"out and back in", {{M::Down, 5, 5}, {M::Move, -3, 5}, {M::Move, 3, 5}, {M::Up, 3, 5}}, 1},
      {"up without a down", {{M::Up, 5, 5}}, 0},
      {"two clicks", {{M::Down, 1, 1}, {M::Up, 1, 1}, {M::Down, 13, 13}, {M::Up, 13, 13}}, 2},
      {"released at the edge outside", {{M::Down, 5, 5}, {M::Up, kSize, 5}}, 0},
  };
  for (const Case& c : cases) {
    TOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    TImageNote note;
    ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kSize, kSize, 42)) << c.what;
    Drive(note.Handle(), c.steps);
    EXPECT_EQ(static_cast<int>(owner.commands.size()), c.clicks) << c.what;
    for (WPARAM command : owner.commands) {
      EXPECT_EQ(LOWORD(command), 42) << c.what;
      EXPECT_EQ(HIWORD(command), BN_CLICKED) << c.what;
    }
    if (!owner.commands.empty()) EXPECT_EQ(owner.from, note.Handle()) << c.what;
    EXPECT_NE(GetCapture(), note.Handle()) << c.what << ": the capture stayed";
    EXPECT_FALSE(note.Pressed()) << c.what;
  }
}

TEST(ImageNote, ButtonPicturesFollowTheMouse) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kSize, kSize));
  ASSERT_EQ(note.AddSkinPicture(L"caption_close_normal.png"), 0);
  ASSERT_EQ(note.AddSkinPicture(L"caption_close_pressed.png"), 1);
  ASSERT_EQ(note.AddSkinPicture(L"caption_close_hover.png"), 2);
  note.SetButtonImages({0, 2, 1});

  using M = Mouse;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int index;
  } cases[] = {
      {"normal", {}, 0},
      {"hover", {{M::Move, 5, 5}}, 2},
      {"pressed", {{M::Down, 5, 5}}, 1},
      {"held outside", {{M::Move, 30, 5}}, 0},
      {"back inside", {{M::Move, 5, 5}}, 1},
      {"released inside", {{M::Up, 5, 5}}, 2},
  };
  std::vector<std::vector<std::uint32_t>> seen(3);
  for (const Case& c : cases) {
    Drive(note.Handle(), c.steps);
    EXPECT_EQ(note.ImageIndex(), c.index) << c.what;
    const auto pixels = Capture(note.Handle(), kSize, kSize);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize)) << c.what;
    int untouched = 0;
    for (auto p : pixels) untouched += p == 0xFF00FF;
    EXPECT_EQ(untouched, 0) << c.what;
    if (seen[c.index].empty()) seen[c.index] = pixels;
    EXPECT_EQ(pixels, seen[c.index]) << c.what << ": not the picture of its state";
  }
  EXPECT_NE(seen[0], seen[1]) << "normal and pressed look the same";
  EXPECT_NE(seen[0], seen[2]) << "normal and hover look the same";
  EXPECT_NE(seen[1], seen[2]) << "pressed and hover look the same";
  SendMessageW(note.Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(note.ImageIndex(), 0) << "after the mouse left";
  EXPECT_EQ(SendMessageW(note.Handle(), WM_ERASEBKGND, 0, 0), TRUE);
}

TEST(ImageNote, LockedControlKeepsItsBounds) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 20, 30, 40));
  struct Case { bool locked; RECT moveTo, expected; } cases[] = {
      {true, {50, 60, 70, 80}, {10, 20, 40, 60}},
      {false, {50, 60, 70, 80}, {50, 60, 70, 80}},
      {true, {0, 0, 5, 5}, {50, 60, 70, 80}},
  };
  for (const Case& c : cases) {
    note.SetLocked(c.locked);
    EXPECT_EQ(note.Locked(), c.locked);
    MoveWindow(note.Handle(), c.moveTo.left, c.moveTo.top, c.moveTo.right - c.moveTo.left,
               c.moveTo.bottom - c.moveTo.top, TRUE);
    RECT bounds = {};
    GetWindowRect(note.Handle(), &bounds);
    MapWindowPoints(HWND_DESKTOP, owner.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_TRUE(EqualRect(&bounds, &c.expected))
        << "locked " << c.locked << ": at " << bounds.left << "," << bounds.top << " "
        << bounds.right << "," << bounds.bottom;
  }
}

}  // namespace
}  // namespace tavik
