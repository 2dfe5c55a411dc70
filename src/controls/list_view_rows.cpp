// TkvListView: the row source, the display map that lays rows out under their group header rows,
// the selection kept across changes of the rows, and the list's own notifications, answered from
// the row source and raised to the owner as events.
#include <algorithm>

#include "controls/list_view.h"
#include "sys/text.h"

namespace tavik {

void TkvListView::SetRowSource(TListRowSource* source) {
  if (source_ == source) return;
  CloseEditor(false);
  RowsChanging();
  if (source_ != nullptr && source_->Listener() == this) source_->SetListener(nullptr);
  source_ = source;
  if (source_ != nullptr) source_->SetListener(this);
  keptSelection_.clear();  // ids of another source
  hasKeptFocus_ = false;
  Rebuild();
}

void TkvListView::RowsChanging() {
  // The rows are about to move: remember which are selected by their ids. An open editor writes
  // back now, into the row it was opened on, before that row moves.
  CloseEditor(true);
  keptSelection_.clear();
  hasKeptFocus_ = false;
  markedDisplays_.clear();
  if (Handle() == nullptr) return;
  markedDisplays_ = SelectedDisplayRows();
  const int focused = ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED);
  if (focused >= 0) markedDisplays_.push_back(focused);
  if (source_ == nullptr) return;
  for (int display : markedDisplays_) {
    const int row = display_.RowAt(display);
    if (row >= 0) keptSelection_.push_back(source_->RowId(row));
  }
  if (display_.RowAt(focused) >= 0) {
    keptFocus_ = source_->RowId(display_.RowAt(focused));
    hasKeptFocus_ = true;
    keptSelection_.pop_back();  // the focused row is kept as such, selected or not
  }
}

void TkvListView::RowsChanged() { Rebuild(); }

void TkvListView::RowChanged(int row) { InvalidateDisplayRow(display_.DisplayOf(row)); }

void TkvListView::Rebuild() {
  const HWND list = Handle();
  std::vector<TDisplayGroup> groups;
  if (openGroupDraw_)
    for (const TListGroup& group : groups_)
      groups.push_back({group.groupId, group.extendedImage == -1});
  TListRowSource* source = source_;
  display_.Build(source != nullptr ? source->RowCount() : 0,
                 [source](int row) { return source->Group(row); },
                 openGroupDraw_ ? &groups : nullptr);
  if (list == nullptr) return;
  hoverRow_ = linkHoverRow_ = buttonRow_ = toggleRow_ = pressedRow_ = -1;
  pressed_ = PressedPart::None;

  // The list's items are the display rows. Its selection is by index: it is set again on the
  // rows that were selected before, by their ids.
  restoringSelection_ = true;
  // The rows that were marked lose their marks one by one: clearing all at once makes the list
  // visit every row.
  for (int display : markedDisplays_) {
    LVITEMW clear = {};
    clear.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(display),
                 reinterpret_cast<LPARAM>(&clear));
  }
  markedDisplays_.clear();
  SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(display_.Count()), LVSICF_NOSCROLL);
  bool selectionKept = keptSelection_.empty();
  if (source_ != nullptr) {
    for (ListRowId id : keptSelection_) {
      const int display = display_.DisplayOf(source_->RowOfId(id));
      if (display < 0) continue;
      LVITEMW item = {};
      item.stateMask = item.state = LVIS_SELECTED;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(display),
                   reinterpret_cast<LPARAM>(&item));
      selectionKept = true;
    }
    const int focus = hasKeptFocus_ ? display_.DisplayOf(source_->RowOfId(keptFocus_)) : -1;
    if (focus >= 0) {
      LVITEMW item = {};
      item.stateMask = item.state = LVIS_FOCUSED;
      SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(focus),
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  restoringSelection_ = false;
  keptSelection_.clear();
  hasKeptFocus_ = false;
  // The owner hears of the selection only when it changed: a selected row that is gone.
  if (!selectionKept) RaiseSelectItem();
  UpdateScrollBars();
  Invalidate();
}

std::vector<int> TkvListView::SelectedDisplayRows() const {
  std::vector<int> rows;
  if (Handle() == nullptr) return rows;
  for (int display = ListView_GetNextItem(Handle(), -1, LVNI_SELECTED); display >= 0;
       display = ListView_GetNextItem(Handle(), display, LVNI_SELECTED))
    rows.push_back(display);
  return rows;
}

int TkvListView::SelectedRow() const {
  if (Handle() == nullptr) return -1;
  const int focused = ListView_GetNextItem(Handle(), -1, LVNI_FOCUSED | LVNI_SELECTED);
  if (display_.RowAt(focused) >= 0) return display_.RowAt(focused);
  for (int display : SelectedDisplayRows())
    if (display_.RowAt(display) >= 0) return display_.RowAt(display);
  return -1;
}

void TkvListView::SelectRow(int row) {
  const HWND list = Handle();
  if (list == nullptr) return;
  for (int marked : SelectedDisplayRows())
    ListView_SetItemState(list, marked, 0, LVIS_SELECTED | LVIS_FOCUSED);
  const int focused = ListView_GetNextItem(list, -1, LVNI_FOCUSED);
  if (focused >= 0) ListView_SetItemState(list, focused, 0, LVIS_FOCUSED);
  const int display = display_.DisplayOf(row);
  if (display < 0) return;
  ListView_SetItemState(list, display, LVIS_SELECTED | LVIS_FOCUSED,
                        LVIS_SELECTED | LVIS_FOCUSED);
  ListView_EnsureVisible(list, display, FALSE);
  FollowListWithBars();
}

bool TkvListView::CheckBoxes() const {
  return Handle() != nullptr &&
         (ListView_GetExtendedListViewStyle(Handle()) & LVS_EX_CHECKBOXES) != 0;
}

void TkvListView::SetCheckBoxes(bool on) {
  if (Handle() == nullptr || on == CheckBoxes()) return;
  // The list makes a state image list for its check boxes; as it shares image lists
  // (LVS_SHAREIMAGELISTS), it never frees it: the control does, once the boxes go.
  const HIMAGELIST state = on ? nullptr : ListView_GetImageList(Handle(), LVSIL_STATE);
  ListView_SetExtendedListViewStyleEx(Handle(), LVS_EX_CHECKBOXES, on ? LVS_EX_CHECKBOXES : 0);
  if (state != nullptr) {
    ListView_SetImageList(Handle(), nullptr, LVSIL_STATE);
    ImageList_Destroy(state);
  }
  InvalidateLayout();
  Invalidate();
}

void TkvListView::RaiseSelectItem() {
  if (restoringSelection_) return;
  TControlEvent event;
  event.kind = TEvent::SelectItem;
  event.row = SelectedRow();
  Raise(event);
}

// --- The list's notifications ----------------------------------------------------------

void TkvListView::AnswerDisplayInfo(NMLVDISPINFOW& info) const {
  LVITEMW& item = info.item;
  const int row = display_.RowAt(item.iItem);
  if ((item.mask & LVIF_TEXT) != 0 && item.pszText != nullptr && item.cchTextMax > 0) {
    std::wstring_view text;
    if (source_ != nullptr && row >= 0) {
      text = source_->Text(row, item.iSubItem);
    } else if (display_.IsHeader(item.iItem)) {
      const TListGroup* group = FindGroup(display_.At(item.iItem).group);
      if (group != nullptr && item.iSubItem == 0) text = group->header;
    }
    const std::size_t length = std::min<std::size_t>(text.size(), item.cchTextMax - 1);
    std::copy_n(text.data(), length, item.pszText);
    item.pszText[length] = L'\0';
  }
  if ((item.mask & LVIF_IMAGE) != 0)
    item.iImage = source_ != nullptr && row >= 0 ? source_->ImageIndex(row) : -1;
  if ((item.mask & LVIF_STATE) != 0 && CheckBoxes() && source_ != nullptr && row >= 0) {
    item.state = (item.state & ~LVIS_STATEIMAGEMASK) |
                 INDEXTOSTATEIMAGEMASK(source_->Checked(row) ? 2 : 1);
    item.stateMask |= LVIS_STATEIMAGEMASK;
  }
}

int TkvListView::FindRow(const NMLVFINDITEMW& find) const {
  // Typing the start of a name selects the next row whose caption begins with it.
  if (source_ == nullptr || (find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) == 0 ||
      find.lvfi.psz == nullptr)
    return -1;
  const std::wstring_view wanted(find.lvfi.psz);
  const int count = display_.Count();
  if (count == 0) return -1;
  const int start = std::clamp(find.iStart, 0, count - 1);
  for (int i = 0; i < count; ++i) {
    const int display = (start + i) % count;
    const int row = display_.RowAt(display);
    if (row < 0) continue;
    const std::wstring_view caption = source_->Text(row, 0);
    const bool match = (find.lvfi.flags & LVFI_PARTIAL) != 0
                           ? StartsWithIgnoreCase(caption, wanted)
                           : EqualsIgnoreCase(caption, wanted);
    if (match) return display;
    if ((find.lvfi.flags & LVFI_WRAP) == 0 && display == count - 1) break;
  }
  return -1;
}

LRESULT TkvListView::OnReflectedNotify(const NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW:
      AnswerDisplayInfo(*reinterpret_cast<NMLVDISPINFOW*>(const_cast<NMHDR*>(&header)));
      return 0;
    case LVN_ODFINDITEMW:
      return FindRow(reinterpret_cast<const NMLVFINDITEMW&>(header));
    case LVN_ITEMCHANGED: {
      const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
      if ((change.uChanged & LVIF_STATE) != 0 &&
          ((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0)
        RaiseSelectItem();
      return 0;
    }
    case LVN_ODSTATECHANGED: {
      const auto& change = reinterpret_cast<const NMLVODSTATECHANGE&>(header);
      if (((change.uOldState ^ change.uNewState) & LVIS_SELECTED) != 0) RaiseSelectItem();
      return 0;
    }
    case LVN_COLUMNCLICK: {
      TControlEvent event;
      event.kind = TEvent::ColumnClick;
      event.column = reinterpret_cast<const NMLISTVIEW&>(header).iSubItem;
      Raise(event);
      return 0;
    }
    case NM_DBLCLK: {
      const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
      const int row = display_.RowAt(click.iItem);
      if (row < 0) return 0;  // a group header row toggles its group instead
      TControlEvent event;
      event.kind = TEvent::DblClick;
      event.row = row;
      event.x = click.ptAction.x;
      event.y = click.ptAction.y;
      Raise(event);
      return 0;
    }
  }
  return 0;
}

// --- Groups --------------------------------------------------------------------------------

void TkvListView::AddGroup(const TListGroup& group) {
  if (TListGroup* known = FindGroup(group.groupId))
    *known = group;
  else
    groups_.push_back(group);
  if (openGroupDraw_) Rebuild();
}

void TkvListView::ClearGroups() {
  groups_.clear();
  if (openGroupDraw_) Rebuild();
}

void TkvListView::SetGroupHeaderImages(HIMAGELIST images) {
  groupImages_ = images;
  Invalidate();
}

TListGroup* TkvListView::FindGroup(int groupId) {
  auto found = std::find_if(groups_.begin(), groups_.end(),
                            [groupId](const TListGroup& g) { return g.groupId == groupId; });
  return found != groups_.end() ? &*found : nullptr;
}

const TListGroup* TkvListView::FindGroup(int groupId) const {
  return const_cast<TkvListView*>(this)->FindGroup(groupId);
}

bool TkvListView::ToggleGroup(int headerDisplayRow) {
  if (!display_.IsHeader(headerDisplayRow)) return false;
  TListGroup* group = FindGroup(display_.At(headerDisplayRow).group);
  if (group == nullptr) return false;
  CloseEditor(false);
  group->extendedImage = GroupMarkAfterToggle(group->extendedImage);
  RowsChanging();
  Rebuild();
  return true;
}

void TkvListView::SetOpenGroupDraw(bool on) {
  if (on == openGroupDraw_) return;
  openGroupDraw_ = on;
  if (Handle() == nullptr) return;
  CloseEditor(false);
  RowsChanging();
  Rebuild();
}

}  // namespace tavik
