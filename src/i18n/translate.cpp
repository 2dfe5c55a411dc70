// TLanguage::TranslateComponent: the walk over a window's component table that replaces the
// design-time texts by those of the loaded language file: the texts of controls, and those of
// the labels that the window paints itself, whose rectangles it then repaints.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <string>

#include "controls/component_table.h"
#include "i18n/language.h"

namespace tavik {

namespace {

// Each step gives false when its control does not answer as it should; that ends the walk.
class Translator {
 public:
  Translator(const TExtIniFile& texts, std::wstring section, HWND window)
      : texts_(texts), section_(std::move(section)), window_(window) {}

  bool Translate(Component& component) const {
    switch (TextRoleOf(component.kind)) {
      case TextRole::None:
        return true;
      case TextRole::Caption:
        if (component.kind == ComponentKind::MenuItem) return MenuItemCaption(component);
        if (component.IsDecoration()) return DecorationCaption(component);
        return WindowCaption(component.window, component.name);
      case TextRole::Items:
        return component.kind == ComponentKind::ComboBox ? ComboBoxItems(component)
                                                         : TreeViewNodes(component);
      case TextRole::Columns:
        return ListViewColumns(component);
    }
    return true;
  }

  bool WindowCaption(HWND window, const std::wstring& name) const {
    if (!window) return true;  // a component without a control has no text to set
    if (!IsWindow(window)) return false;
    auto text = Text(CaptionKey(name));
    return !text || SetWindowTextW(window, text->c_str());
  }

 private:
  std::optional<std::wstring> Text(const std::wstring& key) const {
    if (!texts_.ValueExists(section_, key)) return std::nullopt;
    return texts_.ReadString(section_, key, L"");
  }

  // A label that the window paints: its text, and its rectangle repainted (with the controls
  // over it, which may paint the window's surface behind them).
  bool DecorationCaption(Component& component) const {
    auto text = Text(CaptionKey(component.name));
    if (!text || *text == component.decoration->text) return true;
    component.decoration->text = std::move(*text);
    if (window_ != nullptr) {
      const RECT bounds = RectOf(component.bounds);
      RedrawWindow(window_, &bounds, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
    return true;
  }

  static bool IsControl(const Component& component) {
    return component.window && IsWindow(component.window);
  }

  bool MenuItemCaption(const Component& component) const {
    MENUITEMINFOW item = {};
    item.cbSize = sizeof(item);
    item.fMask = MIIM_ID;
    if (!component.menu || !GetMenuItemInfoW(component.menu, component.commandId, FALSE, &item))
      return false;
    auto text = Text(CaptionKey(component.name));
    if (!text) return true;
    item.fMask = MIIM_STRING;
    item.dwTypeData = text->data();
    item.cch = UINT(text->size());
    return SetMenuItemInfoW(component.menu, component.commandId, FALSE, &item);
  }

  bool ComboBoxItems(const Component& component) const {
    if (!IsControl(component)) return false;
    HWND box = component.window;
    LRESULT count = SendMessageW(box, CB_GETCOUNT, 0, 0);
    if (count == CB_ERR) return false;
    LRESULT selected = SendMessageW(box, CB_GETCURSEL, 0, 0);
    bool ok = true;
    bool changed = false;
    for (LRESULT i = 0; ok && i < count; ++i) {
      auto text = Text(ItemCaptionKey(component.name, size_t(i)));
      if (!text) continue;
      // An item's text cannot be changed in place: it is removed and inserted again at the
      // same index, with its data.
      LRESULT data = SendMessageW(box, CB_GETITEMDATA, WPARAM(i), 0);
      ok = SendMessageW(box, CB_DELETESTRING, WPARAM(i), 0) != CB_ERR &&
           SendMessageW(box, CB_INSERTSTRING, WPARAM(i), LPARAM(text->c_str())) == i;
      if (ok) SendMessageW(box, CB_SETITEMDATA, WPARAM(i), LPARAM(data));
      changed = true;
    }
    if (changed) {
      if (selected != CB_ERR) SendMessageW(box, CB_SETCURSEL, WPARAM(selected), 0);
      InvalidateRect(box, nullptr, TRUE);
    }
    return ok;
  }

  bool TreeViewNodes(const Component& component) const {
    if (!IsControl(component)) return false;
    HWND tree = component.window;
    // Absolute order: each node, then its children, then its next sibling.
    size_t index = 0;
    HTREEITEM node = TreeView_GetRoot(tree);
    while (node) {
      if (auto text = Text(ItemCaptionKey(component.name, index))) {
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = node;
        item.pszText = text->data();
        if (!SendMessageW(tree, TVM_SETITEMW, 0, LPARAM(&item))) return false;
      }
      ++index;
      HTREEITEM next = TreeView_GetChild(tree, node);
      while (!next && node) {
        next = TreeView_GetNextSibling(tree, node);
        if (!next) node = TreeView_GetParent(tree, node);
      }
      node = next;
    }
    return true;
  }

  bool ListViewColumns(const Component& component) const {
    if (!IsControl(component)) return false;
    HWND list = component.window;
    // A list view answers LVM_GETCOLUMN for each column it has and fails after the last.
    for (int i = 0;; ++i) {
      LVCOLUMNW column = {};
      column.mask = LVCF_FMT;
      if (!SendMessageW(list, LVM_GETCOLUMNW, WPARAM(i), LPARAM(&column))) return true;
      auto text = Text(ColumnCaptionKey(component.name, size_t(i)));
      if (!text) continue;
      column.mask = LVCF_TEXT;
      column.pszText = text->data();
      if (!SendMessageW(list, LVM_SETCOLUMNW, WPARAM(i), LPARAM(&column))) return false;
    }
  }

  const TExtIniFile& texts_;
  std::wstring section_;
  HWND window_;  // the window that paints the windowless labels
};

}  // namespace

void TLanguage::TranslateComponent(TComponentTable& components) const {
  if (components.Name().empty()) return;
  try {
    Translator translator(Texts, ComponentSection(components.Name()), components.Window());
    // The window's title changes only when the file has a caption for it.
    if (!translator.WindowCaption(components.Window(), components.Name())) return;
    for (Component& component : components.Entries())
      if (!translator.Translate(component)) return;
  } catch (...) {
    // Lack of memory ends the walk too; the texts set so far stay.
  }
}

}  // namespace tavik
