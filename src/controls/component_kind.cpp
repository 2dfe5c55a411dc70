/*
 * Maps each component kind to where its translatable text lies (caption, items, columns or none)
 * and to a lower-case display name. It also builds the keys under which captions are stored:
 * "Name.Caption", "Name.Items[i].Caption" and "Name.Columns[i].Caption".
 */
#include "controls/component_kind.h"

namespace tavik {

// Kinds such as Edit, Timer and Dialog have no text role. The return after the switch also gives
// None for any value outside the listed cases.
TextRole TextRoleOf(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Window:
    case ComponentKind::Label:
    case ComponentKind::Button:
    case ComponentKind::GroupBox:
    case ComponentKind::CheckBox:
    case ComponentKind::RadioButton:
    case ComponentKind::ToolButton:
    case ComponentKind::SpeedButton:
    case ComponentKind::TabSheet:
    case ComponentKind::MenuItem:
      return TextRole::Caption;
    case ComponentKind::ComboBox:
    case ComponentKind::TreeView:
      return TextRole::Items;
    case ComponentKind::ListView:
      return TextRole::Columns;
    case ComponentKind::Edit:
    case ComponentKind::Image:
    case ComponentKind::ImageButton:
    case ComponentKind::Timer:
    case ComponentKind::ImageList:
    case ComponentKind::Dialog:
    case ComponentKind::Other:
      break;
  }
  return TextRole::None;
}

// The return after the switch names any unlisted value "other", the same as ComponentKind::Other.
const wchar_t* ComponentKindName(ComponentKind kind) {
  switch (kind) {
    case ComponentKind::Window: return L"window";
    case ComponentKind::Label: return L"label";
    case ComponentKind::Button: return L"button";
    case ComponentKind::GroupBox: return L"group box";
    case ComponentKind::CheckBox: return L"check box";
    case ComponentKind::RadioButton: return L"radio button";
    case ComponentKind::ToolButton: return L"tool button";
    case ComponentKind::SpeedButton: return L"speed button";
    case ComponentKind::TabSheet: return L"tab sheet";
    case ComponentKind::MenuItem: return L"menu item";
    case ComponentKind::ComboBox: return L"combo box";
    case ComponentKind::TreeView: return L"tree view";
    case ComponentKind::ListView: return L"list view";
    case ComponentKind::Edit: return L"edit";
    case ComponentKind::Image: return L"image";
    case ComponentKind::ImageButton: return L"image button";
    case ComponentKind::Timer: return L"timer";
    case ComponentKind::ImageList: return L"image list";
    case ComponentKind::Dialog: return L"dialog";
    case ComponentKind::Other: return L"other";
  }
  return L"other";
}

// For example, CaptionKey(L"OkButton") gives "OkButton.Caption".
std::wstring CaptionKey(std::wstring_view name) {
  std::wstring key(name);
  key += L".Caption";
  return key;
}

namespace {

// For example, IndexedCaptionKey(L"List", L"Columns", 2) gives "List.Columns[2].Caption", with the
// index written in plain decimal.
std::wstring IndexedCaptionKey(std::wstring_view name, std::wstring_view list, size_t index) {
  std::wstring key(name);
  key += L'.';
  key += list;
  key += L'[';
  key += std::to_wstring(index);
  key += L"].Caption";
  return key;
}

}  // namespace

// Item keys share the indexed form with column keys and differ only in the list name, so "Items"
// and "Columns" keys of one component never collide.
std::wstring ItemCaptionKey(std::wstring_view name, size_t index) {
  return IndexedCaptionKey(name, L"Items", index);
}

std::wstring ColumnCaptionKey(std::wstring_view name, size_t index) {
  return IndexedCaptionKey(name, L"Columns", index);
}

}  // namespace tavik
