/*
 * Stores TListRows in a vector and keeps rowOfId_ mapping each row id to its present index.
 * Readers return neutral values (empty text, -1, false, id 0) for rows out of range. Content
 * changes to one row notify RowChanged. Structural changes run between BeginUpdate and EndUpdate,
 * so the listener hears one RowsChanging and one RowsChanged however deeply calls nest. Each
 * change that shifts rows rebuilds rowOfId_ before EndUpdate notifies, so the listener can look up
 * ids at once.
 */
#include "controls/list_rows.h"

#include <algorithm>
#include <numeric>
#include <utility>

namespace tavik {

std::wstring_view TListRows::Text(int row, int field) const {
  const TListRow* r = Row(row);
  // A field beyond the stored texts reads as empty, so a row may hold fewer texts than the list
  // has columns.
  if (r == nullptr || field < 0 || field >= static_cast<int>(r->texts.size())) return {};
  return r->texts[static_cast<std::size_t>(field)];
}

int TListRows::ImageIndex(int row) const {
  const TListRow* r = Row(row);
  return r != nullptr ? r->image : -1;
}

bool TListRows::Checked(int row) const {
  const TListRow* r = Row(row);
  return r != nullptr && r->checked;
}

int TListRows::Group(int row) const {
  const TListRow* r = Row(row);
  return r != nullptr ? r->group : -1;
}

ListRowId TListRows::RowId(int row) const {
  const TListRow* r = Row(row);
  return r != nullptr ? r->id : 0;
}

int TListRows::RowOfId(ListRowId id) const {
  const auto found = rowOfId_.find(id);
  return found != rowOfId_.end() ? found->second : -1;
}

const TListRow* TListRows::Row(int row) const {
  if (row < 0 || row >= RowCount()) return nullptr;
  return &rows_[static_cast<std::size_t>(row)];
}

bool TListRows::SetChecked(int row, bool checked) {
  if (Row(row) == nullptr) return false;
  rows_[static_cast<std::size_t>(row)].checked = checked;
  NotifyRowChanged(row);
  return true;
}

bool TListRows::SetText(int row, int field, std::wstring text) {
  if (Row(row) == nullptr || field < 0) return false;
  auto& texts = rows_[static_cast<std::size_t>(row)].texts;
  // Writing past the end pads with empty strings: field 3 on a row with one text makes four,
  // fields 1 and 2 empty.
  if (field >= static_cast<int>(texts.size())) texts.resize(static_cast<std::size_t>(field) + 1);
  texts[static_cast<std::size_t>(field)] = std::move(text);
  NotifyRowChanged(row);
  return true;
}

bool TListRows::SetRow(int row, TListRow content) {
  if (Row(row) == nullptr) return false;
  TListRow& target = rows_[static_cast<std::size_t>(row)];
  // Id and group are carried over, so the id map and the grouping stay valid; a group changes only
  // through SetGroup.
  content.id = target.id;
  content.group = target.group;
  target = std::move(content);
  NotifyRowChanged(row);
  return true;
}

bool TListRows::SetImageIndex(int row, int image) {
  if (Row(row) == nullptr) return false;
  rows_[static_cast<std::size_t>(row)].image = image;
  NotifyRowChanged(row);
  return true;
}

bool TListRows::SetGroup(int row, int group) {
  if (Row(row) == nullptr) return false;
  // Told as a bulk change rather than RowChanged, because the row's place in the display can
  // change.
  BeginUpdate();  // the list's groups are laid out anew
  rows_[static_cast<std::size_t>(row)].group = group;
  EndUpdate();
  return true;
}

void TListRows::BeginUpdate() {
  // Post-increment: only the step from 0 to 1 notifies.
  if (updates_++ == 0) NotifyRowsChanging();
}

void TListRows::EndUpdate() {
  // An EndUpdate with no open bracket is ignored. Begin, Begin, End, End gives one RowsChanging
  // and one RowsChanged.
  if (updates_ == 0 || --updates_ != 0) return;
  NotifyRowsChanged();
}

void TListRows::RowsMoved() {
  rowOfId_.clear();
  rowOfId_.reserve(rows_.size());
  for (std::size_t i = 0; i < rows_.size(); ++i) rowOfId_[rows_[i].id] = static_cast<int>(i);
}

void TListRows::Clear() {
  BeginUpdate();
  rows_.clear();
  // nextId_ is not reset, so ids given after Clear do not repeat earlier ones.
  rowOfId_.clear();
  EndUpdate();
}

int TListRows::AddRow(TListRow row) { return InsertRow(RowCount(), std::move(row)); }

int TListRows::InsertRow(int position, TListRow row) {
  BeginUpdate();
  // Id 0 means none. nextId_ always moves past the row's id, so inserting id 10 makes the next
  // automatic id 11.
  if (row.id == 0) row.id = nextId_;
  nextId_ = std::max(nextId_, row.id + 1);
  // With three rows, -5 becomes 0 and 100 becomes 3, an append.
  position = std::clamp(position, 0, RowCount());
  const ListRowId id = row.id;
  rows_.insert(rows_.begin() + position, std::move(row));
  // RowCount has already grown, so this test means the row was appended and no other index
  // shifted.
  if (position == RowCount() - 1)
    rowOfId_[id] = position;  // appending moves no other row
  else
    RowsMoved();
  EndUpdate();
  return position;
}

bool TListRows::RemoveRow(int row) {
  if (Row(row) == nullptr) return false;
  BeginUpdate();
  // Erasing shifts every later row down one, so the whole map is rebuilt.
  rows_.erase(rows_.begin() + row);
  RowsMoved();
  EndUpdate();
  return true;
}

void TListRows::SetAllChecked(bool checked) {
  BeginUpdate();
  // Each row changes silently; the bracket gives the listener a single RowsChanged.
  for (TListRow& row : rows_) row.checked = checked;
  EndUpdate();
}

void TListRows::Sort(const std::function<bool(const TListRow&, const TListRow&)>& less) {
  // Indices are sorted instead of rows, so Reorder does the moving, the map rebuild and the
  // notifications; stable_sort keeps equal rows in order.
  std::vector<int> order(rows_.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    return less(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  });
  Reorder(order);
}

bool TListRows::Reorder(const std::vector<int>& order) {
  // Checked before BeginUpdate, so a refused order notifies nothing. For example, {0, 0, 2}
  // repeats 0 and is refused.
  if (order.size() != rows_.size()) return false;
  std::vector<bool> seen(rows_.size(), false);
  for (int index : order) {
    if (index < 0 || index >= RowCount() || seen[static_cast<std::size_t>(index)]) return false;
    seen[static_cast<std::size_t>(index)] = true;
  }
  BeginUpdate();
  std::vector<TListRow> sorted;
  sorted.reserve(rows_.size());
  // Order is a permutation here, so each row is moved from exactly once.
  for (int index : order) sorted.push_back(std::move(rows_[static_cast<std::size_t>(index)]));
  rows_ = std::move(sorted);
  RowsMoved();
  EndUpdate();
  return true;
}

}  // namespace tavik
