/*
 * Checks TComponentTable, which keeps the form's name and window and lists its components in the
 * order they were added. Find matches a name regardless of ASCII case, and when two names differ
 * only in case it returns the first one added. Control gives the window stored for a name, or null
 * when the name has no window or is unknown.
 */
#include "controls/component_table.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(ComponentTable, FindsComponentsByNameIgnoringAsciiCase) {
  // Handles are only stored, never used, so made-up values do.
  HWND label = reinterpret_cast<HWND>(0x1000);
  HWND first = reinterpret_cast<HWND>(0x2000);
  HWND second = reinterpret_cast<HWND>(0x3000);
  HMENU menu = reinterpret_cast<HMENU>(0x4000);
  // The name and window given here are what Name and Window report later.
  TComponentTable table(L"UninstallForm_Main", reinterpret_cast<HWND>(0x10));
  table.Add(L"Label_Uninstall", ComponentKind::Label, label);
  // A timer is added without a window, so Control returns null for it.
  table.Add(L"Timer_GetSoftware", ComponentKind::Timer);
  // A menu item keeps its menu handle and command id instead of a window.
  table.AddMenuItem(L"PopMenu_Uninstall", menu, 101);
  table.Add(L"Button_Twice", ComponentKind::Button, first);
  // This differs from the previous name only in case, yet both entries are kept, which makes five
  // in all.
  table.Add(L"button_twice", ComponentKind::Button, second);

  EXPECT_EQ(table.Name(), L"UninstallForm_Main");
  EXPECT_EQ(table.Window(), reinterpret_cast<HWND>(0x10));
  ASSERT_EQ(table.Entries().size(), 5u);
  // The menu item was the third one added, so it sits at index 2.
  EXPECT_EQ(table.Entries()[2].name, L"PopMenu_Uninstall");  // ownership order is kept

  struct Case { const wchar_t* name; const wchar_t* found; HWND window; } cases[] = {
      {L"Label_Uninstall", L"Label_Uninstall", label},
      {L"LABEL_UNINSTALL", L"Label_Uninstall", label},
      {L"timer_getsoftware", L"Timer_GetSoftware", nullptr},
      {L"PopMenu_Uninstall", L"PopMenu_Uninstall", nullptr},
      {L"BUTTON_TWICE", L"Button_Twice", first},  // the first of two
      {L"Label_Uninstal", nullptr, nullptr},
      {L"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    const Component* component = table.Find(c.name);
    if (!c.found) {
      EXPECT_EQ(component, nullptr) << "name: " << ToUtf8(c.name);
    } else {
      ASSERT_NE(component, nullptr) << "name: " << ToUtf8(c.name);
      EXPECT_EQ(component->name, c.found) << "name: " << ToUtf8(c.name);
    }
    // Control is checked for every case, including names that are not found, which must give null.
    EXPECT_EQ(table.Control(c.name), c.window) << "name: " << ToUtf8(c.name);
  }
  const Component* item = table.Find(L"popmenu_uninstall");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, ComponentKind::MenuItem);
  EXPECT_EQ(item->menu, menu);
  EXPECT_EQ(item->commandId, 101u);
}

}  // namespace
}  // namespace tavik
