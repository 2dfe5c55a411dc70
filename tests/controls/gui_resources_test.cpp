// The skinned controls give back every GDI and USER object they take: the process's object
// counts are the same before and after many paints (WM_PAINT through RedrawWindow and
// WM_PRINTCLIENT), state changes, and creations and destructions of each control, once one round
// has warmed up what lives for the process (window classes, cached DCs, skin resources).
//
// Counting: GetGuiResources where the system keeps the counts. Wine 8 does not
// (GetGuiResources answers 0 with ERROR_CALL_NOT_IMPLEMENTED); there the objects are counted by
// their handles: Wine looks a GDI handle up by its low word and takes any high word of 0 as a
// match, so GetObjectType of each of the 65,536 low words finds every live GDI object of the
// process; menus and icons/cursors are found the same way among the USER handles (IsMenu,
// GetIconInfo), and the process's windows by enumeration (top-level, message-only and all their
// descendants), which is exact and much quicker than asking IsWindow of every handle.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/list_demo.h"
#include "controls/gif_player.h"
#include "controls/glow_label.h"
#include "controls/image_note.h"
#include "controls/list_scroll_bar.h"
#include "controls/list_view.h"
#include "controls/page_note.h"
#include "controls/skin.h"
#include "sys/handles.h"
#include "test_support/event_owner.h"
#include "test_support/message_pump.h"
#include "test_support/print_client.h"

namespace tavik {
namespace {

constexpr int kCycles = 50;

struct Counts {
  long gdi = 0, user = 0;
};

bool SystemCounts() {
  return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0;
}

struct WindowCount {
  DWORD process;
  long windows;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM count) {
  auto* c = reinterpret_cast<WindowCount*>(count);
  DWORD owner = 0;
  if (GetWindowThreadProcessId(window, &owner) != 0 && owner == c->process) ++c->windows;
  return TRUE;
}

BOOL CALLBACK CountWindowTree(HWND window, LPARAM count) {
  CountWindow(window, count);
  EnumChildWindows(window, CountWindow, count);
  return TRUE;
}

long CountWindows() {
  WindowCount count = {GetCurrentProcessId(), 0};
  const auto param = reinterpret_cast<LPARAM>(&count);
  EnumWindows(CountWindowTree, param);
  for (HWND only = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); only != nullptr;
       only = FindWindowExW(HWND_MESSAGE, only, nullptr, nullptr))
    CountWindowTree(only, param);
  return count.windows;
}

Counts Count() {
  Counts counts;
  if (SystemCounts()) {
    counts.gdi = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS));
    counts.user = static_cast<long>(GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    return counts;
  }
  for (unsigned low = 1; low < 0x10000; ++low)
    counts.gdi += GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<ULONG_PTR>(low))) != 0;
  counts.user = CountWindows();
  // GetIconInfo copies the icon's bitmaps: counted (and given back) after the GDI objects.
  for (unsigned low = 1; low < 0x10000; ++low) {
    const auto handle = reinterpret_cast<void*>(static_cast<ULONG_PTR>(low));
    if (IsMenu(static_cast<HMENU>(handle))) ++counts.user;
    ICONINFO icon = {};
    if (GetIconInfo(static_cast<HICON>(handle), &icon)) {
      ++counts.user;
      UniqueBitmap mask(icon.hbmMask), colour(icon.hbmColor);
    }
  }
  return counts;
}

// The counting itself works here: one more brush and one more window are seen (after a first
// window of the class has set up what the class keeps for the process).
TEST(GuiResources, CountsSeeOneObjectMore) {
  test::TEventOwner owner;
  ASSERT_TRUE(owner.Create());
  DestroyWindow(CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, owner.Handle(), nullptr,
                                nullptr, nullptr));
  const Counts before = Count();
  UniqueBrush brush(CreateSolidBrush(RGB(1, 2, 3)));
  HWND child = CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 5, 5, owner.Handle(), nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(brush);
  ASSERT_NE(child, nullptr);
  const Counts during = Count();
  EXPECT_EQ(during.gdi, before.gdi + 1) << (SystemCounts() ? "GetGuiResources" : "handles");
  EXPECT_EQ(during.user, before.user + 1) << (SystemCounts() ? "GetGuiResources" : "handles");
  brush.reset();
  DestroyWindow(child);
  const Counts after = Count();
  EXPECT_EQ(after.gdi, before.gdi);
  EXPECT_EQ(after.user, before.user);
}

// Paints the window and its children on the screen and once more into a memory DC.
void PaintBothWays(HWND window) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  test::PrintClient(window);
}

void MouseAt(HWND window, UINT message, int x, int y) {
  SendMessageW(window, message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0,
               MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)));
}

// A control of each kind: `make` creates it on the owner (the fixture keeps it), `use` works it
// once (state changes and paints), and dropping the object destroys it.
struct ControlCase {
  const char* name;
  std::function<std::shared_ptr<void>(HWND owner, HFONT font)> make;
  std::function<void(HWND owner, void* control, int round)> use;
};

template <class Control>
Control& As(void* control) {
  return *static_cast<Control*>(control);
}

std::vector<ControlCase> Cases() {
  return {
      {"image note",
       [](HWND owner, HFONT font) {
         auto note = std::make_shared<TImageNote>();
         note->Create(owner, 10, 10, 132, 30, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP, L"Uninstall");
         note->AddSkinPicture(L"tab_normal.png");
         note->AddSkinPicture(L"tab_hover.png");
         note->AddSkinPicture(L"tab_pressed.png");
         note->SetButtonImages({0, 1, 2});
         note->SetTransparent(true);
         note->SetCaptionShown(true);
         SendMessageW(note->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
         return std::static_pointer_cast<void>(note);
       },
       [](HWND, void* control, int round) {
         auto& note = As<TImageNote>(control);
         MouseAt(note.Handle(), WM_MOUSEMOVE, 5, 5);
         MouseAt(note.Handle(), WM_LBUTTONDOWN, 5, 5);
         PaintBothWays(note.Handle());
         MouseAt(note.Handle(), WM_LBUTTONUP, 5, 5);
         SetFocus(note.Handle());
         SendMessageW(note.Handle(), WM_KEYDOWN, VK_SPACE, 1);
         PaintBothWays(note.Handle());
         SendMessageW(note.Handle(), WM_KEYUP, VK_SPACE, 1 | (LPARAM(3) << 30));
         note.SetCaption(round % 2 == 0 ? L"Forced Uninstall" : L"Uninstall");
         note.SetCaptionColor(RGB(round % 256, 0, 0));
         note.SetTransparent(round % 2 == 0);
         SendMessageW(note.Handle(), WM_MOUSELEAVE, 0, 0);
         PaintBothWays(note.Handle());
       }},
      {"label",
       [](HWND owner, HFONT font) {
         auto label = std::make_shared<TGlowLabel>();
         label->Create(owner, 10, 50, L"Online help", 0, 80, 16,
                       WS_CHILD | WS_VISIBLE | WS_TABSTOP);
         SendMessageW(label->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
         return std::static_pointer_cast<void>(label);
       },
       [](HWND, void* control, int round) {
         auto& label = As<TGlowLabel>(control);
         MouseAt(label.Handle(), WM_MOUSEMOVE, 3, 3);
         MouseAt(label.Handle(), WM_LBUTTONDOWN, 3, 3);
         MouseAt(label.Handle(), WM_LBUTTONUP, 3, 3);
         SetFocus(label.Handle());
         label.SetCaption(round % 2 == 0 ? L"A caption long enough to wrap and be shortened"
                                         : L"Online help");
         label.SetWordWrap(round % 2 == 0);
         label.SetAutoSize(round % 3 == 0);
         label.SetEllipsisPosition(round % 2 == 0 ? LabelEllipsis::End : LabelEllipsis::None);
         label.SetLayout(round % 2 == 0 ? LabelLayout::Center : LabelLayout::Top);
         label.SetTransparent(round % 2 == 1);
         EnableWindow(label.Handle(), round % 4 != 1);
         PaintBothWays(label.Handle());
         SendMessageW(label.Handle(), WM_MOUSELEAVE, 0, 0);
       }},
      {"page note and pages",
       [](HWND owner, HFONT) {
         auto note = std::make_shared<TPageNote>();
         note->Create(owner, 10, 80, 130, 40);
         for (int i = 0; i < 3; ++i) note->AddPage();
         return std::static_pointer_cast<void>(note);
       },
       [](HWND, void* control, int round) {
         auto& note = As<TPageNote>(control);
         TImageNote picture;
         picture.Create(note.ActivePage()->Handle(), 8, 12, 16, 16);
         picture.AddSkinPicture(L"step_done.png");
         picture.SetImageIndex(0);
         note.SetTabIndex(round % note.TabCount());
         note.SetColor(RGB(0xFF, round % 256, 0xFF));
         PaintBothWays(note.Handle());
         TPageTab* added = note.AddPage();
         PaintBothWays(note.Handle());
         note.RemovePage(added);
       }},
      {"scroll bar",
       [](HWND owner, HFONT) {
         auto bar = std::make_shared<TListScrollBar>(true);
         bar->Create(owner, 200, 10, 14, 150);
         bar->LoadSkin();
         bar->SetMax(40);
         bar->SetPage(9, 10);
         return std::static_pointer_cast<void>(bar);
       },
       [](HWND, void* control, int round) {
         auto& bar = As<TListScrollBar>(control);
         bar.SetPosition(round % 40);
         MouseAt(bar.Handle(), WM_MOUSEMOVE, 7, bar.ThumbOffset() + 2);
         MouseAt(bar.Handle(), WM_MOUSEMOVE, 7, 145);
         PaintBothWays(bar.Handle());
         SendMessageW(bar.Handle(), WM_MOUSELEAVE, 0, 0);
       }},
      {"GIF player",
       [](HWND owner, HFONT) {
         auto player = std::make_shared<TGifPlayer>();
         player->Create(owner, 240, 10, LoadSkinAnimation(L"busy.gif"));
         return std::static_pointer_cast<void>(player);
       },
       [](HWND, void* control, int round) {
         auto& player = As<TGifPlayer>(control);
         SendMessageW(player.Handle(), WM_TIMER, 1, 0);
         PaintBothWays(player.Handle());
         player.Stop();
         player.SetAnimation(LoadSkinAnimation(round % 2 == 0 ? L"busy_large.gif" : L"busy.gif"));
         player.Play();
         PaintBothWays(player.Handle());
       }},
      {"grouped list view",
       [](HWND owner, HFONT) {
         struct ListCase {
           TListDemoResources resources;  // outlives the list, which shows its rows
           TkvListView list;
         };
         auto made = std::make_shared<ListCase>();
         made->list.Create(owner, 10, 130, 380, 110, 0);
         TListDemoOptions options;
         options.rows = 60;
         FillListDemo(made->list, made->resources, options);
         return std::shared_ptr<void>(made, &made->list);
       },
       [](HWND, void* control, int round) {
         auto& list = As<TkvListView>(control);
         auto& rows = *static_cast<TListRows*>(list.RowSource());
         const HWND handle = list.Handle(), header = list.HeaderHandle();
         // Every round goes through every state once (so that one warm-up round fills the
         // list's caches): the rows change, are sorted both ways, checked and unchecked; groups
         // are shown, folded, unfolded and hidden; the mouse goes over rows, cells and header.
         rows.BeginUpdate();
         rows.RemoveRow(0);
         TListRow row;
         row.texts = {L"Program " + std::to_wstring(round), L"Publisher", L"1.0", L"Remove",
                      L"Homepage", std::to_wstring(round % 101), L"7", L"Note"};
         row.group = 1 + (round + 3) % 3;
         rows.AddRow(std::move(row));
         rows.EndUpdate();
         for (bool descending : {false, true}) {
           rows.Sort([descending](const TListRow& a, const TListRow& b) {
             return descending ? b.texts[0] < a.texts[0] : a.texts[0] < b.texts[0];
           });
           rows.SetAllChecked(descending);
           list.SetOpenGroupDraw(!descending);
           if (list.IsGroupHeaderRow(0)) {
             list.ToggleGroup(0);
             PaintBothWays(handle);
             list.ToggleGroup(0);
           }
           for (int y : {30, 60, 90})
             for (int x : {40, 120, 250, 360}) MouseAt(handle, WM_MOUSEMOVE, x, y);
           MouseAt(header, WM_MOUSEMOVE, 40, 5);
           MouseAt(header, WM_LBUTTONDOWN, 40, 5);
           MouseAt(header, WM_LBUTTONUP, 40, 5);
           SendMessageW(handle, WM_MOUSEWHEEL, MAKEWPARAM(0, descending ? WHEEL_DELTA : -WHEEL_DELTA),
                        MAKELPARAM(50, 50));
           list.SelectRow((round + 60) % rows.RowCount());
           PaintBothWays(handle);
           PaintBothWays(header);
           SendMessageW(handle, WM_MOUSELEAVE, 0, 0);
           SendMessageW(header, WM_MOUSELEAVE, 0, 0);
         }
       }},
  };
}

struct Growth {
  long gdi, user;
};

// Runs `round` once to warm up, then kCycles times between two counts.
Growth GrowthOver(const std::function<void(int round)>& round) {
  round(-1);
  test::PumpMessagesFor(20);
  const Counts before = Count();
  for (int i = 0; i < kCycles; ++i) round(i);
  test::PumpMessagesFor(20);
  const Counts after = Count();
  return {after.gdi - before.gdi, after.user - before.user};
}

TEST(GuiResources, PaintsAndStateChangesKeepTheCounts) {
  for (const ControlCase& c : Cases()) {
    test::TEventOwner owner;
    ASSERT_TRUE(owner.Create(400, 250)) << c.name;
    ShowWindow(owner.Handle(), SW_SHOWNA);
    const UniqueFont font(CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                                      L"Tahoma"));
    const std::shared_ptr<void> control = c.make(owner.Handle(), font.get());
    const Growth growth =
        GrowthOver([&](int round) { c.use(owner.Handle(), control.get(), round); });
    EXPECT_EQ(growth.gdi, 0) << c.name << ": GDI objects over " << kCycles << " rounds";
    EXPECT_EQ(growth.user, 0) << c.name << ": USER objects over " << kCycles << " rounds";
  }
}

TEST(GuiResources, CreatingAndDestroyingKeepsTheCounts) {
  for (const ControlCase& c : Cases()) {
    test::TEventOwner owner;
    ASSERT_TRUE(owner.Create(400, 250)) << c.name;
    ShowWindow(owner.Handle(), SW_SHOWNA);
    const UniqueFont font(CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                                      0, L"Tahoma"));
    const Growth growth = GrowthOver([&](int round) {
      std::shared_ptr<void> control = c.make(owner.Handle(), font.get());
      c.use(owner.Handle(), control.get(), round);
    });
    EXPECT_EQ(growth.gdi, 0) << c.name << ": GDI objects over " << kCycles << " cycles";
    EXPECT_EQ(growth.user, 0) << c.name << ": USER objects over " << kCycles << " cycles";
  }
}

}  // namespace
}  // namespace tavik
