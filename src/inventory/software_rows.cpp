/*
 * Adapts the inventory's row calls to a TListRows model. AddRow turns an InventoryRow into a
 * TListRow whose id is the record index plus one, read from sub-item kRecordIndexSubItem.
 * RowOfRecord and RecordOfRow map back through that id. The Set methods change a row in place and
 * call RowRefreshed only when the model reports a change. Sort computes an order of row positions
 * and hands it to Reorder.
 */
#include "inventory/software_rows.h"

#include <algorithm>
#include <numeric>

namespace tavik {

namespace {

// Row ids start at 1; record indexes at 0.
ListRowId IdOfRecord(size_t recordIndex) { return ListRowId(recordIndex) + 1; }

}  // namespace

void TSoftwareRows::AddRow(const InventoryRow& row) {
  TListRow listRow;
  // texts[0] holds the caption and texts[n] holds sub-item n.
  listRow.texts.reserve(1 + kRowSubItemCount);
  listRow.texts.push_back(row.Caption);
  for (const std::wstring& text : row.SubItems) listRow.texts.push_back(text);
  listRow.image = row.ImageIndex;
  // The record index is sub-item 9; a row without a readable one gets an id of its own.
  const std::wstring& index = row.SubItem(kRecordIndexSubItem);
  // Only digits, at most nine of them, are accepted, so stoul cannot throw and the value fits. The
  // text "12" gives id 13; anything else keeps id 0.
  if (!index.empty() && index.size() < 10 &&
      std::all_of(index.begin(), index.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
    listRow.id = IdOfRecord(size_t(std::stoul(index)));
  // A second row for the same record gets id 0, so id lookups keep finding the first row.
  if (listRow.id != 0 && rows_.RowOfId(listRow.id) >= 0) listRow.id = 0;  // shown twice
  rows_.AddRow(std::move(listRow));
}

std::wstring TSoftwareRows::RowSubItem(size_t row, int subItem) const {
  // Sub-item 0, the caption, and indexes past the layout give empty text.
  if (subItem < 1 || subItem > kRowSubItemCount) return {};
  return std::wstring(rows_.Text(int(row), subItem));
}

void TSoftwareRows::SetRowImage(size_t row, int imageIndex) {
  if (rows_.SetImageIndex(int(row), imageIndex) && RowRefreshed) RowRefreshed(int(row));
}

void TSoftwareRows::SetRowSubItem(size_t row, int subItem, const std::wstring& text) {
  if (subItem >= 1 && subItem <= kRowSubItemCount && rows_.SetText(int(row), subItem, text) &&
      RowRefreshed)
    RowRefreshed(int(row));
}

void TSoftwareRows::SetRowFields(size_t row, int imageIndex,
                                 const std::array<std::wstring, kLastRecordFieldSubItem>& fields) {
  const TListRow* current = rows_.Row(int(row));
  if (current == nullptr) return;
  TListRow changed = *current;
  changed.image = imageIndex;
  // fields[0] goes to sub-item 1. Sub-items after kLastRecordFieldSubItem, including the record
  // index, are kept from the current row.
  for (int subItem = 1; subItem <= kLastRecordFieldSubItem; ++subItem)
    changed.texts[size_t(subItem)] = fields[size_t(subItem - 1)];
  // The whole row is replaced at once, so a changed row triggers a single refresh.
  if (rows_.SetRow(int(row), std::move(changed)) && RowRefreshed) RowRefreshed(int(row));
}

std::vector<size_t> TSoftwareRows::RowsOfRecord(size_t recordIndex) const {
  const int row = RowOfRecord(recordIndex);
  // A record has at most one row, because AddRow gives duplicates id 0.
  if (row < 0) return {};
  return {size_t(row)};
}

int TSoftwareRows::RowOfRecord(size_t recordIndex) const {
  return rows_.RowOfId(IdOfRecord(recordIndex));
}

std::optional<size_t> TSoftwareRows::RecordOfRow(int row) const {
  const TListRow* listRow = rows_.Row(row);
  // Rows with id 0 belong to no record.
  if (listRow == nullptr || listRow->id == 0) return std::nullopt;
  const int shown = rows_.RowOfId(listRow->id);
  // A row that is not the one its id leads to is not credited with that record.
  if (shown != row) return std::nullopt;
  // Id 13 gives record 12.
  return size_t(listRow->id - 1);
}

void TSoftwareRows::Sort(SoftwareSortColumn column, bool descending, const DateParser& parseDate,
                         const std::function<void(const std::wstring&)>& unreadable) {
  const int count = rows_.RowCount();
  std::vector<int> order(static_cast<size_t>(count));
  std::iota(order.begin(), order.end(), 0);
  // Flipping the sign reverses the order. Ties still compare as 0, so stable_sort keeps their
  // earlier order in both directions.
  const int sign = descending ? -1 : 1;
  switch (column) {
    case SoftwareSortColumn::Name:
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        // Text 0 is the caption; text 1 below is the size column and text 2 the install date.
        return sign * CompareNames(rows_.Text(a, 0), rows_.Text(b, 0)) < 0;
      });
      break;
    case SoftwareSortColumn::Size:
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return sign * CompareSizeTexts(rows_.Text(a, 1), rows_.Text(b, 1)) < 0;
      });
      break;
    case SoftwareSortColumn::InstallDate: {
      std::vector<InstallDateKey> keys;
      keys.reserve(size_t(count));
      // Keys are computed once per row rather than per comparison, so `unreadable` hears of each
      // unreadable row once.
      for (int row = 0; row < count; ++row)
        keys.push_back(InstallDateKeyOf(rows_.Text(row, 2), parseDate, unreadable));
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return sign * CompareInstallDates(keys[size_t(a)], keys[size_t(b)]) < 0;
      });
      break;
    }
  }
  // `order` lists old row positions in their new sequence.
  rows_.Reorder(order);
}

}  // namespace tavik
