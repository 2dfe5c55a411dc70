// TkvListView: groups shown as header rows. Rows know their group by the list's own row ids,
// which stay with a row as it moves; a collapsed group's rows leave the list as TGroupListItem
// records and come back below their header row in their earlier order.
#include <algorithm>
#include <vector>

#include "controls/list_view.h"

namespace tavik {

// Maps a row index to the list's own row id. The id stays with a row while rows are inserted or
// deleted above it, so rowGroups_ and groupHeaderRows_ are keyed by id rather than by index.
UINT TkvListView::RowId(int row) const {
  return static_cast<UINT>(SendMessageW(Handle(), LVM_MAPINDEXTOID, row, 0));
}

// Calls nest through updateDepth_. Only the outermost call turns redraw off, so the Collapse and
// Expand calls made inside BuildGroupRows or ToggleGroup don't turn drawing back on partway
// through.
void TkvListView::BeginUpdate() {
  if (updateDepth_++ == 0 && Handle() != nullptr) SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0);
}

// An unmatched call at depth 0 does nothing. Only the call that brings the depth back to 0 turns
// redraw on and repaints; the depth still drops when there is no window.
void TkvListView::EndUpdate() {
  if (updateDepth_ == 0 || --updateDepth_ != 0 || Handle() == nullptr) return;
  SendMessageW(Handle(), WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

// A group whose groupId is already known overwrites the stored one in place. Ids therefore stay
// unique in groups_, and each group keeps the position of its first addition.
void TkvListView::AddGroup(const TListGroup& group) {
  if (TListGroup* known = FindGroup(group.groupId))
    *known = group;
  else
    groups_.push_back(group);
  Invalidate();
}

// The header rows are removed while groups_ still holds the groups, because RemoveGroupRows looks
// each group up to give a collapsed group's hidden rows back; clearing first would leave those
// rows in hiddenItems_.
void TkvListView::ClearGroups() {
  if (openGroupDraw_) SetOpenGroupDraw(false);
  groups_.clear();
}

void TkvListView::SetGroupHeaderImages(HIMAGELIST images) {
  groupImages_ = images;
  Invalidate();
}

// Linear search by groupId. The pointer refers into groups_ and holds only until groups_ changes,
// for example by push_back or clear.
TListGroup* TkvListView::FindGroup(int groupId) {
  auto found = std::find_if(groups_.begin(), groups_.end(),
                            [groupId](const TListGroup& g) { return g.groupId == groupId; });
  return found != groups_.end() ? &*found : nullptr;
}

const TListGroup* TkvListView::FindGroup(int groupId) const {
  return const_cast<TkvListView*>(this)->FindGroup(groupId);
}

// Rows out of range are ignored. A negative groupId removes the row's entry, so ItemGroup then
// reports -1 for it.
void TkvListView::SetItemGroup(int row, int groupId) {
  if (row < 0 || row >= RowCount()) return;
  if (groupId < 0)
    rowGroups_.erase(RowId(row));
  else
    rowGroups_[RowId(row)] = groupId;
}

// Gives -1 both for rows out of range and for rows with no group.
int TkvListView::ItemGroup(int row) const {
  if (row < 0 || row >= RowCount()) return -1;
  const auto found = rowGroups_.find(RowId(row));
  return found != rowGroups_.end() ? found->second : -1;
}

// Header rows are found by id among the values of groupHeaderRows_, whose keys are group ids, so
// each call scans the whole map.
bool TkvListView::IsGroupHeaderRow(int row) const {
  if (groupHeaderRows_.empty() || row < 0 || row >= RowCount()) return false;
  const UINT id = RowId(row);
  return std::any_of(groupHeaderRows_.begin(), groupHeaderRows_.end(),
                     [id](const auto& entry) { return entry.second == id; });
}

int TkvListView::HeaderRowOf(int groupId) const {
  const auto found = groupHeaderRows_.find(groupId);
  if (found == groupHeaderRows_.end()) return -1;
  return static_cast<int>(SendMessageW(Handle(), LVM_MAPIDTOINDEX, found->second, 0));
}

// Rows first to last, both included, lose their group and any header entry. Ids are read by index,
// so these rows must still be at those indices when this runs.
void TkvListView::ForgetRows(int first, int last) {
  for (int row = first; row <= last; ++row) {
    const UINT id = RowId(row);
    rowGroups_.erase(id);
    for (auto entry = groupHeaderRows_.begin(); entry != groupHeaderRows_.end();)
      entry = entry->second == id ? groupHeaderRows_.erase(entry) : std::next(entry);
  }
}

// The group is found by searching for the header row's id among the map's values. The editor is
// closed without writing before any rows move. When the new mark is 0 the group expands; for any
// other value it collapses. Returns false for a row that is no header or a group that isn't known.
bool TkvListView::ToggleGroup(int headerRow) {
  if (!IsGroupHeaderRow(headerRow)) return false;
  const UINT id = RowId(headerRow);
  int groupId = -1;
  for (const auto& [group, row] : groupHeaderRows_)
    if (row == id) groupId = group;
  TListGroup* group = FindGroup(groupId);
  if (group == nullptr) return false;
  CloseEditor(false);
  group->extendedImage = GroupMarkAfterToggle(group->extendedImage);
  if (group->extendedImage == 0)
    Expand(groupId, headerRow);
  else
    Collapse(groupId, headerRow);
  UpdateScrollBars();
  Invalidate();
  return true;
}

// Walks from the bottom so each deletion shifts only rows already visited. The group's rows go to
// hiddenItems_ bottom first. When the group has no rows, its header row is deleted as well.
void TkvListView::Collapse(int groupId, int headerRow) {
  BeginUpdate();
  bool any = false;
  for (int row = RowCount() - 1; row >= 0; --row) {
    if (ItemGroup(row) != groupId || IsGroupHeaderRow(row)) continue;
    hiddenItems_.push_back(CopyRowOut(row));
    ListView_DeleteItem(Handle(), row);
    any = true;
  }
  if (!any) ListView_DeleteItem(Handle(), headerRow);
  EndUpdate();
}

void TkvListView::Expand(int groupId, int headerRow) {
  BeginUpdate();
  bool any = false;
  std::vector<TGroupListItem> kept;
  // Items of other groups keep their order in hiddenItems_. Rows A, B, C are stored as C, B, A;
  // each is inserted at headerRow + 1, giving C, then B above it, then A, so A, B, C return. With
  // nothing to restore, the header row is deleted.
  for (TGroupListItem& item : hiddenItems_) {
    if (item.groupId != groupId) {
      kept.push_back(std::move(item));
      continue;
    }
    // Stored from the bottom up, each goes right below the header: the old order returns.
    CopyRowIn(headerRow + 1, item);
    any = true;
  }
  hiddenItems_ = std::move(kept);
  if (!any) ListView_DeleteItem(Handle(), headerRow);
  EndUpdate();
}

// A snapshot of the row that CopyRowIn can insert again. If ListView_GetItem fails, the image,
// indent, data and index fields keep their defaults.
TGroupListItem TkvListView::CopyRowOut(int row) const {
  TGroupListItem copy;
  LVITEMW item = {};
  item.mask = LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM | LVIF_STATE;
  item.stateMask = LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
  item.iItem = row;
  if (ListView_GetItem(Handle(), &item)) {
    copy.imageIndex = item.iImage;
    copy.indent = item.iIndent;
    copy.data = item.lParam;
    // The state bits hold 1-based indices, and 0 means no image; they are kept here 0-based, so -1
    // means none. For example, overlay bits 0x200 give 2 - 1 = 1.
    copy.overlayIndex = static_cast<int>((item.state & LVIS_OVERLAYMASK) >> 8) - 1;
    copy.stateIndex = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
  }
  copy.caption = ItemText(row, 0);
  copy.checked = HasCheckBoxes() && ListView_GetCheckState(Handle(), row) != FALSE;
  const int columns = ColumnCount();
  // Sub-items are stored in column order starting at column 1, as CopyRowIn expects.
  for (int column = 1; column < columns; ++column) copy.subItems.push_back(ItemText(row, column));
  copy.groupId = ItemGroup(row);
  return copy;
}

void TkvListView::CopyRowIn(int row, const TGroupListItem& copy) {
  // Copied into a local because pszText needs a writable buffer.
  std::wstring caption = copy.caption;
  LVITEMW item = {};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_INDENT | LVIF_PARAM | LVIF_STATE;
  item.iItem = row;
  item.pszText = caption.data();
  item.iImage = copy.imageIndex;
  item.iIndent = copy.indent;
  item.lParam = copy.data;
  // Converts back to the 1-based bits: an index of -1 becomes 0 (no image), and an index of 1
  // becomes 2.
  item.state = INDEXTOOVERLAYMASK(std::max(0, copy.overlayIndex + 1)) |
               INDEXTOSTATEIMAGEMASK(std::max(0, copy.stateIndex + 1));
  item.stateMask = LVIS_OVERLAYMASK | LVIS_STATEIMAGEMASK;
  // Later calls use the index the list returns, which may differ from `row`. A negative index
  // means the insertion failed, and the row is not restored.
  const int index = ListView_InsertItem(Handle(), &item);
  if (index < 0) return;
  for (std::size_t i = 0; i < copy.subItems.size(); ++i) {
    std::wstring text = copy.subItems[i];
    ListView_SetItemText(Handle(), index, static_cast<int>(i) + 1, text.data());
  }
  if (HasCheckBoxes()) ListView_SetCheckState(Handle(), index, copy.checked);
  // The group is attached again under the new row's id, because the old id went with the deleted
  // row.
  SetItemGroup(index, copy.groupId);
}

// Groups are visited in reverse and each header is inserted at row 0, so the headers end up in
// groups_ order. Groups that already have a header are skipped. Collapse pulls all of a group's
// rows out; unless the group's mark is -1, Expand then puts them back below the header.
void TkvListView::BuildGroupRows() {
  BeginUpdate();
  for (auto group = groups_.rbegin(); group != groups_.rend(); ++group) {
    if (groupHeaderRows_.count(group->groupId) != 0) continue;
    std::wstring caption = kGroupCaption;
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = 0;
    item.pszText = caption.data();
    item.lParam = group->groupId;
    const int row = ListView_InsertItem(Handle(), &item);
    if (row < 0) continue;
    groupHeaderRows_[group->groupId] = RowId(row);
    Collapse(group->groupId, row);
    // Read again rather than reused, because Collapse deletes the header row when the group has no
    // rows.
    const int header = HeaderRowOf(group->groupId);
    if (header >= 0 && group->extendedImage != -1) Expand(group->groupId, header);
  }
  EndUpdate();
}

// Walks a copy of the map. A collapsed group (mark -1) first gets its hidden rows back. The header
// index is read again because Expand may delete the header, and the header row is then deleted.
void TkvListView::RemoveGroupRows() {
  BeginUpdate();
  const auto headers = groupHeaderRows_;
  for (const auto& [groupId, id] : headers) {
    const TListGroup* group = FindGroup(groupId);
    int row = HeaderRowOf(groupId);
    if (row < 0) continue;
    if (group != nullptr && group->extendedImage == -1) {
      Expand(groupId, row);
      row = HeaderRowOf(groupId);
    }
    if (row >= 0) ListView_DeleteItem(Handle(), row);
  }
  groupHeaderRows_.clear();
  EndUpdate();
}

// The flag is stored even without a window, but header rows are built or removed only when a
// window exists.
void TkvListView::SetOpenGroupDraw(bool on) {
  if (on == openGroupDraw_) return;
  openGroupDraw_ = on;
  if (Handle() == nullptr) return;
  CloseEditor(false);
  if (on)
    BuildGroupRows();
  else
    RemoveGroupRows();
  UpdateScrollBars();
  Invalidate();
}

}  // namespace tavik
