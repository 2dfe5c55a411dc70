// The GDI owners of sys/handles.h under Wine, one test each: an owner deletes, releases or
// deselects what it holds at the end of its scope, and hands it on when moved or released.
#include "sys/handles.h"

#include <gtest/gtest.h>

#include <utility>

namespace tavik {
namespace {

// What every GDI object owner does: holds a live object of its kind, moves it on, releases it
// to the caller, and deletes it (at reset and at the end of its scope).
template <class Owner, class Make>
void ExpectOwnsGdiObjects(Make make, DWORD kind) {
  typename Owner::Handle kept = nullptr;
  {
    Owner owner(make());
    ASSERT_TRUE(owner);
    kept = owner.get();
    EXPECT_EQ(GetObjectType(kept), kind);
    Owner moved(std::move(owner));
    EXPECT_FALSE(owner);
    EXPECT_EQ(moved.get(), kept);
    EXPECT_EQ(GetObjectType(kept), kind) << "deleted by the move";
  }
  EXPECT_EQ(GetObjectType(kept), 0u) << "not deleted at the end of the scope";

  Owner released(make());
  kept = released.release();
  EXPECT_FALSE(released);
  EXPECT_EQ(GetObjectType(kept), kind) << "deleted although released";
  DeleteObject(kept);

  Owner reset(make());
  kept = reset.get();
  reset.reset(make());
  EXPECT_EQ(GetObjectType(kept), 0u) << "the object replaced by reset lives on";
  EXPECT_EQ(GetObjectType(reset.get()), kind);
}

TEST(HandleOwners, UniqueBrush) {
  ExpectOwnsGdiObjects<UniqueBrush>([] { return CreateSolidBrush(RGB(10, 20, 30)); }, OBJ_BRUSH);
}

TEST(HandleOwners, UniquePen) {
  ExpectOwnsGdiObjects<UniquePen>([] { return CreatePen(PS_DOT, 1, RGB(1, 2, 3)); }, OBJ_PEN);
}

TEST(HandleOwners, UniqueFont) {
  ExpectOwnsGdiObjects<UniqueFont>(
      [] {
        return CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                           L"Tahoma");
      },
      OBJ_FONT);
}

TEST(HandleOwners, UniqueBitmap) {
  ExpectOwnsGdiObjects<UniqueBitmap>([] { return CreateBitmap(4, 4, 1, 32, nullptr); },
                                     OBJ_BITMAP);
}

TEST(HandleOwners, UniqueRegion) {
  ExpectOwnsGdiObjects<UniqueRegion>([] { return CreateRectRgn(0, 0, 5, 5); }, OBJ_REGION);
}

// A DC of the window is given back at the end of the scope: giving it back again fails.
TEST(HandleOwners, WindowDc) {
  WNDCLASSW plain = {};
  plain.lpfnWndProc = DefWindowProcW;
  plain.hInstance = GetModuleHandleW(nullptr);
  plain.lpszClassName = L"TavikWindowDcTest";
  RegisterClassW(&plain);  // a class of common DCs, given out from the system's cache
  HWND window = CreateWindowExW(0, plain.lpszClassName, L"", WS_POPUP, 0, 0, 20, 20, nullptr,
                                nullptr, plain.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  for (WindowDc::Area area : {WindowDc::Client, WindowDc::WholeWindow}) {
    HDC kept = nullptr;
    {
      const WindowDc dc(window, area);
      ASSERT_TRUE(dc) << area;
      kept = dc.get();
      EXPECT_EQ(WindowFromDC(kept), window) << area;
    }
    EXPECT_EQ(ReleaseDC(window, kept), 0) << area << ": still held after the scope";
  }
  {
    const WindowDc screen(nullptr);
    EXPECT_TRUE(screen) << "the screen's DC";
  }
  DestroyWindow(window);
}

// The object selected for the scope goes, and the one before comes back.
TEST(HandleOwners, SelectGuard) {
  const MemoryDc dc(nullptr);
  ASSERT_TRUE(dc);
  const HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_BRUSH);
  const UniqueBrush brush(CreateSolidBrush(RGB(200, 0, 0)));
  {
    const SelectGuard selected(dc.get(), brush.get());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    const SelectGuard nested(dc.get(), GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), GetStockObject(BLACK_BRUSH));
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_BRUSH), before);
  const SelectGuard nothing(nullptr, brush.get());  // no DC: nothing to select, nothing to undo
}

// The memory DC is deleted at the end of its scope, and the bitmap it held is free again and
// still the caller's.
TEST(HandleOwners, MemoryDc) {
  const UniqueBitmap bitmap(CreateBitmap(4, 4, 1, 32, nullptr));
  ASSERT_TRUE(bitmap);
  HDC kept = nullptr;
  {
    const MemoryDc dc(nullptr, bitmap.get());
    ASSERT_TRUE(dc);
    kept = dc.get();
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_MEMDC));
    EXPECT_EQ(GetCurrentObject(kept, OBJ_BITMAP), bitmap.get());
  }
  EXPECT_EQ(GetObjectType(kept), 0u) << "the DC lives on";
  EXPECT_EQ(GetObjectType(bitmap.get()), static_cast<DWORD>(OBJ_BITMAP));
  // A bitmap is selected into one DC at a time: another one takes it only if it was let go.
  const MemoryDc again(nullptr);
  const SelectGuard selected(again.get(), bitmap.get());
  EXPECT_EQ(GetCurrentObject(again.get(), OBJ_BITMAP), bitmap.get())
      << "still selected in the old DC";
}

}  // namespace
}  // namespace tavik
