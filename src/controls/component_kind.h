// The kinds of component a window holds, what the translation walk does with each kind, and the
// property paths by which the language files name a component's texts ("Name.Caption",
// "Name.Items[2].Caption", "Name.Columns[0].Caption").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik {

enum class ComponentKind {
  Window,       // a form or window: its title
  Label,
  Button,
  GroupBox,
  CheckBox,
  RadioButton,
  ToolButton,
  SpeedButton,
  TabSheet,
  MenuItem,     // an item of a menu bar or popup menu, addressed by menu and command id
  ComboBox,
  TreeView,
  ListView,     // also the skinned list view, which subclasses the list-view control
  Edit,
  Image,
  ImageButton,
  Timer,
  ImageList,
  Dialog,
  Other,        // panels, progress bars and anything else without translatable text
};

// Which of a component's texts the translation walk replaces.
enum class TextRole {
  None,     // not translated
  Caption,  // the component's own text ("Name.Caption")
  Items,    // each item or node ("Name.Items[i].Caption")
  Columns,  // each column header ("Name.Columns[i].Caption")
};

TextRole TextRoleOf(ComponentKind kind);

// A short English name of the kind, for diagnostics and test messages.
const wchar_t* ComponentKindName(ComponentKind kind);

std::wstring CaptionKey(std::wstring_view name);
std::wstring ItemCaptionKey(std::wstring_view name, size_t index);
std::wstring ColumnCaptionKey(std::wstring_view name, size_t index);

}  // namespace tavik
