/*
 * Gives predefined root handles their numeric item code and finds or appends label groups in a
 * group list.
 */
#include "leftovers/scan_items.h"

namespace tavik {

uint32_t RootKeyCode(HKEY root) {
  // Truncating keeps the predefined roots' codes, e.g. 0x80000002.
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(root));
}

TRegeditItemGroup* AddLabelGroup(TGroupList& list, std::wstring_view name) {
  return list.Add(name, std::make_unique<TRegeditItemGroup>());
}

TRegeditItemGroup* LabelGroup(TGroupList& list, std::wstring_view name) {
  if (TRegeditItemGroup* group = list.Find(name)) return group;
  return AddLabelGroup(list, name);
}

}  // namespace tavik
