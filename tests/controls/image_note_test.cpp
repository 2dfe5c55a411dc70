// TImageNote under Wine: which picture it keeps showing, the mouse events it raises to its owner
// (recorded by handlers bound in a real owner window's event table), its caption and what it
// paints in each state.
#include "controls/image_note.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "sys/handles.h"
#include "test_support/event_owner.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

using test::TEventOwner;
using TOwner = TEventOwner;

// The control's client area as painted through WM_PRINTCLIENT, over a sentinel colour.
std::vector<std::uint32_t> Capture(HWND window, int width, int height) {
  // Width and height of the area to capture, one value per pixel, row by row.
  return test::PrintClientRgb(window, width, height);
}

constexpr int kSize = 14;  // the caption buttons' pictures

// ImageIndex accepts only -1 (no picture) or the index of an added picture. Anything else leaves
// the current index as it was.
TEST(ImageNote, SetImageIndexKeepsToThePictures) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kSize, kSize, 7));
  note.SetColor(RGB(0x35, 0x3F, 0x4A));  // the pictures are drawn for the slate title area
  // -1 before any picture is added.
  EXPECT_EQ(note.ImageIndex(), -1) << "a new control";
  ASSERT_EQ(note.AddSkinPicture(L"caption_min_normal.png"), 0);
  ASSERT_EQ(note.AddSkinPicture(L"caption_min_pressed.png"), 1);
  // Each added picture is named Picture_ followed by its index.
  EXPECT_EQ(note.Item(0).name, L"Picture_0");
  EXPECT_EQ(note.Item(1).name, L"Picture_1");

  // With two pictures, 2, 99 and -5 are rejected and the index stays; -1 is accepted from either
  // picture. From -1, asking for 2 stays at -1.
  struct Case { int start, requested, expected; } cases[] = {
      {0, 1, 1}, {1, 0, 0}, {1, -1, -1}, {1, 2, 1}, {0, 99, 0}, {1, -5, 1}, {-1, 2, -1},
  };
  for (const Case& c : cases) {
    // Each case first sets and asserts its start, so it does not depend on where the last case
    // ended.
    note.SetImageIndex(c.start);
    ASSERT_EQ(note.ImageIndex(), c.start);
    const auto before = Capture(note.Handle(), kSize, kSize);
    note.SetImageIndex(c.requested);
    EXPECT_EQ(note.ImageIndex(), c.expected) << "from " << c.start << " asked " << c.requested;
    // The pixels must change exactly when the index changes. This ties the rendered picture to
    // ImageIndex.
    if (c.expected == c.start)
      EXPECT_EQ(Capture(note.Handle(), kSize, kSize), before)
          << "from " << c.start << " asked " << c.requested << ": the picture changed";
    else
      EXPECT_NE(Capture(note.Handle(), kSize, kSize), before)
          << "from " << c.start << " asked " << c.requested << ": the picture stayed";
  }
}

enum class Mouse { Down, Move, Up, Double };
struct Step { Mouse what; int x, y; };

// Move always carries MK_LBUTTON and Up carries no buttons. Messages are sent directly, so the
// control's own capture and leave tracking decide what it reports.
void Drive(HWND window, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    const LPARAM at = MAKELPARAM(static_cast<WORD>(s.x), static_cast<WORD>(s.y));
    switch (s.what) {
      case Mouse::Down: SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at); break;
      case Mouse::Move: SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, at); break;
      case Mouse::Up: SendMessageW(window, WM_LBUTTONUP, 0, at); break;
      case Mouse::Double: SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at); break;
    }
  }
}

// All six mouse events are watched; Kinds() lists what was raised, in order.
constexpr TEvent kMouseEvents[] = {TEvent::MouseEnter, TEvent::MouseLeave, TEvent::MouseDown,
                                   TEvent::MouseUp,    TEvent::Click,      TEvent::DblClick};

TEST(ImageNote, RaisesTheMouseEventsToItsOwner) {
  using M = Mouse;
  struct Case {
    const char* what;
    std::vector<Step> steps;
    const char* events;
  } cases[] = {
      {"down and up inside", {{M::Down, 5, 5}, {M::Up, 6, 6}},
       "MouseEnter MouseDown MouseUp Click"},
      {"released outside", {{M::Down, 5, 5}, {M::Move, 40, 5}, {M::Up, 40, 5}},
       "MouseEnter MouseDown MouseLeave MouseUp"},
      {"out and back in", {{M::Down, 5, 5}, {M::Move, -3, 5}, {M::Move, 3, 5}, {M::Up, 3, 5}},
       "MouseEnter MouseDown MouseLeave MouseEnter MouseUp Click"},
      {"up without a down", {{M::Move, 5, 5}, {M::Up, 5, 5}}, "MouseEnter"},
      {"two clicks", {{M::Down, 1, 1}, {M::Up, 1, 1}, {M::Down, 13, 13}, {M::Up, 13, 13}},
       "MouseEnter MouseDown MouseUp Click MouseDown MouseUp Click"},
      {"released at the edge outside", {{M::Down, 5, 5}, {M::Up, kSize, 5}},
       "MouseEnter MouseDown MouseLeave MouseUp"},
      // The second press of a double click: DblClick, then a press without a second Click.
      {"double click", {{M::Down, 5, 5}, {M::Up, 5, 5}, {M::Double, 5, 5}, {M::Up, 5, 5}},
       "MouseEnter MouseDown MouseUp Click DblClick MouseDown MouseUp"},
      {"moves over it", {{M::Move, 1, 1}, {M::Move, 2, 2}, {M::Move, 20, 2}, {M::Move, 3, 3}},
       "MouseEnter MouseLeave MouseEnter"},
  };
  // Fresh owner and control per case, so each event list starts empty.
  for (const Case& c : cases) {
    TOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    TImageNote note;
    ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kSize, kSize, 42)) << c.what;
    owner.Watch(L"ImageNote_Test", note.Handle(), {std::begin(kMouseEvents),
                                                   std::end(kMouseEvents)});
    // "released at the edge outside" releases at x = kSize, one past the last column (0..13),
    // which counts as outside.
    Drive(note.Handle(), c.steps);
    EXPECT_EQ(owner.Kinds(), c.events) << c.what;
    // Whatever the sequence, the control must not keep the mouse capture or stay pressed.
    EXPECT_NE(GetCapture(), note.Handle()) << c.what << ": the capture stayed";
    EXPECT_FALSE(note.Pressed()) << c.what;
  }
}

TEST(ImageNote, MouseEventsCarryThePlaceAndTheButtons) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 10, kSize, kSize));
  owner.Watch(L"ImageNote_Test", note.Handle(), {TEvent::MouseDown});
  // Shift is held with the left button, so the event's key field must carry both flags. The point
  // is (3, 11) in client coordinates.
  SendMessageW(note.Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(3, 11));
  ASSERT_EQ(owner.seen.size(), 1u);
  EXPECT_EQ(owner.last.x, 3);
  EXPECT_EQ(owner.last.y, 11);
  EXPECT_EQ(owner.last.key, static_cast<unsigned>(MK_LBUTTON | MK_SHIFT));
  EXPECT_EQ(owner.last.sender, note.Handle());
  // Releases the press so the control is not left pressed.
  SendMessageW(note.Handle(), WM_LBUTTONUP, 0, MAKELPARAM(3, 11));
}

// A click that closes what it was on: the handler destroys the control, object and all, and the
// control does nothing more.
TEST(ImageNote, ClickHandlerMayDestroyTheControl) {
  // Enter has no release message because its click comes on the key press. Mouse and Space click
  // on the release, so the release must be sent.
  struct Case { const char* what; UINT down, up; WPARAM key; } cases[] = {
      {"mouse", WM_LBUTTONDOWN, WM_LBUTTONUP, 0},
      {"space", WM_KEYDOWN, WM_KEYUP, VK_SPACE},
      {"enter", WM_KEYDOWN, 0, VK_RETURN},
      {"BM_CLICK", BM_CLICK, 0, 0},
  };
  for (const Case& c : cases) {
    TOwner owner;
    ASSERT_TRUE(owner.Create()) << c.what;
    // Held by unique_ptr so the click handler can destroy the control from inside its own message.
    auto note = std::make_unique<TImageNote>();
    ASSERT_TRUE(note->Create(owner.Handle(), 10, 10, kSize, kSize, 0,
                             WS_CHILD | WS_VISIBLE | WS_TABSTOP))
        << c.what;
    // Kept because the object is gone once the handler has run.
    const HWND window = note->Handle();
    // Registers the window under the name Bind refers to, so the owner's event table routes its
    // Click to the handler.
    owner.Components().Add(L"ImageNote_Close", ComponentKind::ImageButton, window);
    int clicks = 0;
    owner.Bind(L"ImageNote_Close", TEvent::Click, [&](TControlEvent&) {
      ++clicks;
      note.reset();
    });
    // Key messages get a repeat count of 1 and key wParams; mouse messages get the point (5, 5)
    // and MK_LBUTTON.
    const LPARAM at = c.key != 0 ? 1 : MAKELPARAM(5, 5);
    SendMessageW(window, c.down, c.key != 0 ? c.key : MK_LBUTTON, at);
    // The release is sent only if the window still exists. A click that came on the press has
    // already destroyed it.
    if (c.up != 0 && IsWindow(window)) SendMessageW(window, c.up, c.key, at);
    EXPECT_EQ(clicks, 1) << c.what;
    // The handler ran exactly once, and the object, its window and any capture are all gone.
    EXPECT_EQ(note, nullptr) << c.what;
    EXPECT_FALSE(IsWindow(window)) << c.what;
    EXPECT_EQ(GetCapture(), nullptr) << c.what;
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
  // Normal 0, hover 2, pressed 1, as the cases' expected indices show.
  note.SetButtonImages({0, 2, 1});

  using M = Mouse;
  // Steps accumulate on one control, so order matters. "held outside" keeps the button down (Move
  // sends MK_LBUTTON), so coming back shows pressed again.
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
  // Indexed by picture index; the first capture of each index is the reference for the later ones.
  std::vector<std::vector<std::uint32_t>> seen(3);
  for (const Case& c : cases) {
    Drive(note.Handle(), c.steps);
    EXPECT_EQ(note.ImageIndex(), c.index) << c.what;
    const auto pixels = Capture(note.Handle(), kSize, kSize);
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kSize * kSize)) << c.what;
    int untouched = 0;
    // Pixels still equal to the capture's sentinel were not painted. Each picture must cover the
    // whole client area.
    for (auto p : pixels) untouched += p == 0xFF00FF;
    EXPECT_EQ(untouched, 0) << c.what;
    if (seen[c.index].empty()) seen[c.index] = pixels;
    EXPECT_EQ(pixels, seen[c.index]) << c.what << ": not the picture of its state";
  }
  // Each state must show a different picture.
  EXPECT_NE(seen[0], seen[1]) << "normal and pressed look the same";
  EXPECT_NE(seen[0], seen[2]) << "normal and hover look the same";
  EXPECT_NE(seen[1], seen[2]) << "pressed and hover look the same";
  // Leaving drops the hover look back to normal.
  SendMessageW(note.Handle(), WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(note.ImageIndex(), 0) << "after the mouse left";
  // The control claims WM_ERASEBKGND as handled.
  EXPECT_EQ(SendMessageW(note.Handle(), WM_ERASEBKGND, 0, 0), TRUE);
}

// Where a picture differs from plain white: the ink of a caption drawn over a white control.
struct Ink {
  int pixels = 0, red = 0;  // red: pure enough to be the caption colour RGB(255, 0, 0)
  // Bounds start beyond any pixel, so the first ink pixel sets them. With no ink, left stays
  // greater than right.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};
// Pixels are 0xRRGGBB, as the shifts below read them. Every non-white pixel counts as ink.
Ink InkOf(const std::vector<std::uint32_t>& pixels, int width) {
  Ink ink;
  for (int i = 0; i < static_cast<int>(pixels.size()); ++i) {
    const std::uint32_t p = pixels[i];
    if (p == 0xFFFFFF) continue;
    const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    ++ink.pixels;
    // Thresholds loose enough for anti-aliased edges of red text, strict enough to exclude grey.
    ink.red += r > 200 && g < 90 && b < 90;
    // Row-major: index i is column i % width of row i / width.
    const int x = i % width, y = i / width;
    ink.left = std::min(ink.left, x);
    ink.right = std::max(ink.right, x);
    ink.top = std::min(ink.top, y);
    ink.bottom = std::max(ink.bottom, y);
  }
  return ink;
}

TEST(ImageNote, CaptionIsTheWindowTextAndIsDrawnInItsRectangle) {
  constexpr int kWidth = 160, kHeight = 30;
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0, kWidth, kHeight, 0, WS_CHILD | WS_VISIBLE,
                          L"Uninstall"));
  // Read back with the plain Win32 call, to show the caption is stored as the window text.
  wchar_t text[32] = {};
  GetWindowTextW(note.Handle(), text, 32);
  EXPECT_STREQ(text, L"Uninstall") << "as automation tools read it";
  EXPECT_EQ(note.Caption(), L"Uninstall");
  note.SetCaptionColor(RGB(255, 0, 0));
  // A caption is not drawn until SetCaptionShown, so the control stays white.
  EXPECT_EQ(InkOf(Capture(note.Handle(), kWidth, kHeight), kWidth).pixels, 0)
      << "drawn before it was asked to be";

  note.SetCaptionShown(true);
  // Ink must fall inside 40..139 by 4..25; right and bottom are exclusive.
  const RECT area = {40, 4, 140, 26};
  note.SetCaptionRect(area);
  struct Case {
    const char* what;
    CaptionAlignment alignment;
    const wchar_t* caption;
    bool enabled;
    bool inked, red;
  } cases[] = {
      {"left", CaptionAlignment::Left, L"Uninstall", true, true, true},
      {"centre", CaptionAlignment::Center, L"Uninstall", true, true, true},
      {"right", CaptionAlignment::Right, L"Uninstall", true, true, true},
      {"disabled: grey", CaptionAlignment::Left, L"Uninstall", false, true, false},
      {"empty caption", CaptionAlignment::Left, L"", true, false, false},
  };
  // Left edges of the three enabled, inked cases: left, centre and right, in that order.
  std::vector<int> lefts;
  for (const Case& c : cases) {
    note.SetCaptionAlignment(c.alignment);
    note.SetCaption(c.caption);
    // Disabled text is expected inked but with no pixel pure enough to be the caption's red.
    EnableWindow(note.Handle(), c.enabled);
    const Ink ink = InkOf(Capture(note.Handle(), kWidth, kHeight), kWidth);
    EXPECT_EQ(ink.pixels > 0, c.inked) << c.what << ": " << ink.pixels << " inked";
    EXPECT_EQ(ink.red > 0, c.red) << c.what << ": " << ink.red << " in the caption colour";
    // An empty caption draws nothing, so it has no bounds to check.
    if (!c.inked) continue;
    EXPECT_GE(ink.left, area.left) << c.what;
    EXPECT_LT(ink.right, area.right) << c.what;
    EXPECT_GE(ink.top, area.top) << c.what;
    EXPECT_LT(ink.bottom, area.bottom) << c.what;
    // Centred vertically: as much room above the ink as below, give or take the descent.
    EXPECT_LE(std::abs((ink.top - area.top) - (area.bottom - 1 - ink.bottom)), 4) << c.what;
    if (c.enabled) lefts.push_back(ink.left);
  }
  // Every alignment case must have produced ink.
  ASSERT_EQ(lefts.size(), 3u);
  EXPECT_LT(lefts[0], lefts[1]) << "centred text starts right of left-aligned text";
  EXPECT_LT(lefts[1], lefts[2]) << "right-aligned text starts right of centred text";
}

TEST(ImageNote, CaptionTakesTheFontOfWmSetFont) {
  constexpr int kWidth = 200, kHeight = 40;
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 0, 0, kWidth, kHeight, 0, WS_CHILD | WS_VISIBLE,
                          L"All Programs"));
  note.SetCaptionShown(true);
  note.SetCaptionAlignment(CaptionAlignment::Left);
  // Until WM_SETFONT, the system's GUI font, as the caption is drawn in it.
  const HFONT gui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // Before any WM_SETFONT, both Font() and WM_GETFONT give the stock DEFAULT_GUI_FONT.
  EXPECT_EQ(note.Font(), gui);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(note.Handle(), WM_GETFONT, 0, 0)), gui);
  const UniqueFont small(CreateFontW(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                     L"Tahoma"));
  const UniqueFont large(CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                     L"Tahoma"));
  ASSERT_TRUE(small && large);
  // lParam TRUE asks for a redraw with the new font.
  SendMessageW(note.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(small.get()), TRUE);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(note.Handle(), WM_GETFONT, 0, 0)), small.get());
  const Ink smallInk = InkOf(Capture(note.Handle(), kWidth, kHeight), kWidth);
  SendMessageW(note.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(large.get()), TRUE);
  EXPECT_EQ(note.Font(), large.get());
  const Ink largeInk = InkOf(Capture(note.Handle(), kWidth, kHeight), kWidth);
  ASSERT_GT(smallInk.pixels, 0);
  // The 20-pixel bold font must ink a wider and taller area than the 9-pixel one.
  EXPECT_GT(largeInk.right - largeInk.left, smallInk.right - smallInk.left);
  EXPECT_GT(largeInk.bottom - largeInk.top, smallInk.bottom - smallInk.top);
  SendMessageW(note.Handle(), WM_SETFONT, 0, FALSE);  // the fonts go before the control
  // A null font returns the control to the GUI font. The local fonts are destroyed at the end of
  // the test, before the control.
  EXPECT_EQ(note.Font(), gui);
}

TEST(ImageNote, LockedControlKeepsItsBounds) {
  TOwner owner;
  ASSERT_TRUE(owner.Create());
  TImageNote note;
  ASSERT_TRUE(note.Create(owner.Handle(), 10, 20, 30, 40));
  // Cases run in order on one control. Created at (10, 20) and 30 by 40, its first bounds are
  // 10,20,40,60. The last case, locked again, must keep the bounds of the unlocked move.
  struct Case { bool locked; RECT moveTo, expected; } cases[] = {
      {true, {50, 60, 70, 80}, {10, 20, 40, 60}},
      {false, {50, 60, 70, 80}, {50, 60, 70, 80}},
      {true, {0, 0, 5, 5}, {50, 60, 70, 80}},
  };
  for (const Case& c : cases) {
    note.SetLocked(c.locked);
    EXPECT_EQ(note.Locked(), c.locked);
    // The target rectangle is turned into a position and a size for MoveWindow.
    MoveWindow(note.Handle(), c.moveTo.left, c.moveTo.top, c.moveTo.right - c.moveTo.left,
               c.moveTo.bottom - c.moveTo.top, TRUE);
    RECT bounds = {};
    GetWindowRect(note.Handle(), &bounds);
    // GetWindowRect gives screen coordinates; they are mapped into the owner's client coordinates,
    // where the control was placed.
    MapWindowPoints(HWND_DESKTOP, owner.Handle(), reinterpret_cast<POINT*>(&bounds), 2);
    EXPECT_TRUE(EqualRect(&bounds, &c.expected))
        << "locked " << c.locked << ": at " << bounds.left << "," << bounds.top << " "
        << bounds.right << "," << bounds.bottom;
  }
}

}  // namespace
}  // namespace tavik
