// Anchoring under Wine: when a window of the program is resized, its anchored child controls
// move and stretch with the client area and so do its windowless components, which repaint
// where they were and where they went.
#include <gtest/gtest.h>

#include <string>

#include "test_support/print_client.h"
#include "sys/text.h"
#include "test_support/surface_window.h"

namespace tavik {
namespace {

using test::SolidPicture;
using test::TSurfaceWindow;

std::string Text(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
         std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
}

// A control's rectangle in its parent's client area.
RECT InParent(HWND control) {
  RECT rect = {};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

bool Same(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

TEST(Anchor, ControlsAndWindowlessComponentsFollowTheClientArea) {
  // Designed at 300 x 200, then resized to 400 x 260 (+100, +60) and back.
  const RECT design = {20, 30, 80, 50};
  struct Case { const char* what; unsigned anchors; RECT resized; } cases[] = {
      {"left and top", kAnchorDefault, {20, 30, 80, 50}},
      {"right", kAnchorTop | kAnchorRight, {120, 30, 180, 50}},
      {"left and right", kAnchorLeft | kAnchorTop | kAnchorRight, {20, 30, 180, 50}},
      {"bottom", kAnchorLeft | kAnchorBottom, {20, 90, 80, 110}},
      {"all four", kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom, {20, 30, 180, 110}},
      {"none: the centre keeps its place", 0, {36, 42, 96, 62}},
  };
  for (const Case& c : cases) {
    TSurfaceWindow window;
    ASSERT_TRUE(window.Create(10, 10, 300, 200)) << c.what;
    TComponentTable& table = window.Components();
    table.SetDesignSize(300, 200);
    HWND control = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, design.left,
                                   design.top, design.right - design.left,
                                   design.bottom - design.top, window.Handle(), nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    table.Add(L"Label_Control", ComponentKind::Label, control);
    table.AddPicture(L"Image_Picture", design, SolidPicture(2, 2, 0xFF0000), true);
    ASSERT_TRUE(table.SetAnchors(L"Label_Control", c.anchors)) << c.what;
    ASSERT_TRUE(table.SetAnchors(L"Image_Picture", c.anchors)) << c.what;

    SetWindowPos(window.Handle(), nullptr, 0, 0, 400, 260, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Same(InParent(control), c.resized))
        << c.what << ": control at " << Text(InParent(control)) << ", expected "
        << Text(c.resized);
    const RECT picture = RectOf(table.Find(L"Image_Picture")->bounds);
    EXPECT_TRUE(Same(picture, c.resized))
        << c.what << ": picture at " << Text(picture) << ", expected " << Text(c.resized);
    // The window's own handler sees the size after the components moved.
    EXPECT_EQ(window.sizedWidth, 400) << c.what;
    // The painting follows: the middle of the new place is the picture's colour.
    const auto pixels = test::PrintClientRgb(window.Handle());
    const int x = (c.resized.left + c.resized.right) / 2, y = (c.resized.top + c.resized.bottom) / 2;
    EXPECT_EQ(pixels[size_t(y) * 400 + x], 0xFF0000u) << c.what;

    // Back to the design size: everything is where it was designed.
    SetWindowPos(window.Handle(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(Same(InParent(control), design)) << c.what << ": " << Text(InParent(control));
    EXPECT_TRUE(Same(RectOf(table.Find(L"Image_Picture")->bounds), design)) << c.what;
  }
}

TEST(Anchor, MovedComponentsRepaintWhereTheyWereAndWhereTheyGo) {
  TSurfaceWindow window;
  ASSERT_TRUE(window.Create(10, 10, 300, 200));
  TComponentTable& table = window.Components();
  table.AddPicture(L"Image_Corner", {250, 150, 290, 190}, SolidPicture(2, 2, 0xFF), true);
  table.AddPicture(L"Image_Still", {10, 10, 50, 50}, SolidPicture(2, 2, 0xFF), true);
  // Without a design size, the first size the window had is taken for it.
  SendMessageW(window.Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
  ASSERT_TRUE(table.SetAnchors(L"Image_Corner", kAnchorRight | kAnchorBottom));
  RedrawWindow(window.Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  RedrawWindow(window.Handle(), nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);

  // The size message alone, so that only the anchoring asks for repainting.
  SendMessageW(window.Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 230));
  UniqueRegion pending(CreateRectRgn(0, 0, 0, 0));
  GetUpdateRgn(window.Handle(), pending.get(), FALSE);
  // Where it was, and where it goes as far as the client (still 300 x 200) reaches.
  UniqueRegion expected(CreateRectRgn(250, 150, 290, 190));
  UniqueRegion moved(CreateRectRgn(270, 180, 300, 200));
  CombineRgn(expected.get(), expected.get(), moved.get(), RGN_OR);
  RECT box = {};
  GetRgnBox(pending.get(), &box);
  EXPECT_TRUE(EqualRgn(pending.get(), expected.get())) << "repaints within " << Text(box);

  // Minimising moves nothing; restoring to the same size moves nothing either.
  SendMessageW(window.Handle(), WM_SIZE, SIZE_MINIMIZED, 0);
  EXPECT_TRUE(Same(RectOf(table.Find(L"Image_Corner")->bounds), {270, 180, 310, 220}));
  SendMessageW(window.Handle(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(320, 230));
  EXPECT_TRUE(Same(RectOf(table.Find(L"Image_Corner")->bounds), {270, 180, 310, 220}));
  EXPECT_TRUE(Same(RectOf(table.Find(L"Image_Still")->bounds), {10, 10, 50, 50}));
}

TEST(Anchor, BoundsSetLaterAreKeptAtTheSizeTheyWereSetAt) {
  TSurfaceWindow window;
  ASSERT_TRUE(window.Create(10, 10, 300, 200));
  TComponentTable& table = window.Components();
  table.SetDesignSize(300, 200);
  table.AddPicture(L"Image_Bar", {0, 0, 300, 20}, SolidPicture(2, 2, 0xFF), true);
  ASSERT_TRUE(table.SetAnchors(L"Image_Bar", kAnchorLeft | kAnchorTop | kAnchorRight));
  SetWindowPos(window.Handle(), nullptr, 0, 0, 500, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(Same(RectOf(table.Find(L"Image_Bar")->bounds), {0, 0, 500, 20}));
  // Set at 500 wide, 10 pixels short of the right edge: it stays 10 short at any width.
  ASSERT_TRUE(window.SetComponentBounds(L"Image_Bar", {0, 5, 490, 25}));
  SetWindowPos(window.Handle(), nullptr, 0, 0, 350, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_TRUE(Same(RectOf(table.Find(L"Image_Bar")->bounds), {0, 5, 340, 25}))
      << Text(RectOf(table.Find(L"Image_Bar")->bounds));
}

TEST(Anchor, OnlyTheWindowsOwnChildrenAndWindowlessComponentsCanBeAnchored) {
  TSurfaceWindow window;
  ASSERT_TRUE(window.Create(10, 10, 300, 200));
  TComponentTable& table = window.Components();
  HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                               window.Handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND inner = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, panel,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  table.Add(L"Panel_Outer", ComponentKind::Other, panel);
  table.Add(L"Label_Inner", ComponentKind::Label, inner);
  table.Add(L"Timer_Tick", ComponentKind::Timer);
  struct Case { const wchar_t* name; bool anchored; } cases[] = {
      {L"Panel_Outer", true},
      {L"Label_Inner", false},  // its place is in the panel, not in the window
      {L"Timer_Tick", false},
      {L"Label_Missing", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(table.SetAnchors(c.name, kAnchorRight), c.anchored) << ToUtf8(c.name);
}

}  // namespace
}  // namespace tavik
