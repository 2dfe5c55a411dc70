/*
 * Checks that TextRoleOf gives each component kind the text it carries in a translation: a
 * caption, a list of items, list columns, or nothing. It also checks that the key builders join a
 * component name with an index into the string keys used for those texts.
 */
#include "controls/component_kind.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(ComponentKind, TextRoles) {
  // Each kind is paired with the role it must report; Edit, Image and Dialog carry no text of
  // their own.
  struct Case { ComponentKind kind; TextRole role; } cases[] = {
      {ComponentKind::Window, TextRole::Caption},
      {ComponentKind::Label, TextRole::Caption},
      {ComponentKind::Button, TextRole::Caption},
      {ComponentKind::GroupBox, TextRole::Caption},
      {ComponentKind::CheckBox, TextRole::Caption},
      {ComponentKind::RadioButton, TextRole::Caption},
      {ComponentKind::ToolButton, TextRole::Caption},
      {ComponentKind::SpeedButton, TextRole::Caption},
      {ComponentKind::TabSheet, TextRole::Caption},
      {ComponentKind::MenuItem, TextRole::Caption},
      {ComponentKind::ComboBox, TextRole::Items},
      {ComponentKind::TreeView, TextRole::Items},
      {ComponentKind::ListView, TextRole::Columns},
      {ComponentKind::Edit, TextRole::None},
      {ComponentKind::Image, TextRole::None},
      {ComponentKind::ImageButton, TextRole::None},
      {ComponentKind::Timer, TextRole::None},
      {ComponentKind::ImageList, TextRole::None},
      {ComponentKind::Dialog, TextRole::None},
      {ComponentKind::Other, TextRole::None},
  };
  // A failure names the kind through ComponentKindName, converted with ToUtf8 for the gtest
  // stream.
  for (const auto& c : cases)
    EXPECT_EQ(TextRoleOf(c.kind), c.role) << "kind: " << ToUtf8(ComponentKindName(c.kind));
}

TEST(ComponentKind, TextKeys) {
  EXPECT_EQ(CaptionKey(L"PopMenu_Uninstall"), L"PopMenu_Uninstall.Caption");
  EXPECT_EQ(CaptionKey(L"UninstallForm_Main"), L"UninstallForm_Main.Caption");
  // The index is written in brackets between Items and Caption, so 0 gives Items[0].Caption.
  EXPECT_EQ(ItemCaptionKey(L"ComboBox_Mode", 0), L"ComboBox_Mode.Items[0].Caption");
  EXPECT_EQ(ItemCaptionKey(L"TreeView_PowerfullScan", 123),
            L"TreeView_PowerfullScan.Items[123].Caption");
  EXPECT_EQ(ColumnCaptionKey(L"ListView_SoftwareList", 2),
            L"ListView_SoftwareList.Columns[2].Caption");
}

}  // namespace
}  // namespace tavik
