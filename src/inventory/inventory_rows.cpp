/*
 * Builds list rows from records and keeps them matched to their records. RowOf sets out a record
 * as a caption and ten sub-items; sub-item 9 holds the record's index in decimal. RowsOfRecord
 * later finds a record's rows by that text, so RefreshRecordRows can rewrite the image and
 * sub-items 1 to 8 once the analysis changes the record. FillCategoryRows rebuilds the whole list
 * inside one BeginUpdate/EndUpdate pair, even when it throws. InventoryRowList keeps the rows in
 * memory; it returns empty text for a row or sub-item out of range and ignores writes to one.
 */
#include "inventory/inventory_rows.h"

#include <new>

namespace tavik {

std::wstring BooleanText(bool value) { return value ? L"-1" : L"0"; }

std::wstring RowCaption(const TSoftInfo& record) {
  // There is no blank before the suffix: a 64-bit "Foo 2.0" shows as "Foo 2.0(x64)".
  return record.Is64Bit ? record.DisplayName + L"(x64)" : record.DisplayName;
}

std::array<std::wstring, kLastRecordFieldSubItem> RecordFieldSubItems(const TSoftInfo& record) {
  // The order must follow the sub-item numbering, because SetRowFields writes fields[i] to
  // sub-item i + 1.
  return {record.UseSize,   record.InstallDate,     record.DisplayVersion, record.Publisher,
          record.HelpLink,  record.InstallLocation, record.RootKey,        record.KeyPath};
}

InventoryRow RowOf(const TSoftInfo& record, size_t recordIndex) {
  InventoryRow row;
  row.Caption = RowCaption(record);
  row.ImageIndex = record.ImageIndex;
  auto fields = RecordFieldSubItems(record);
  for (size_t i = 0; i < fields.size(); ++i) row.SubItems[i] = std::move(fields[i]);
  // SubItems[8] is sub-item 9. Record 12 gets "12", which RowsOfRecord compares later.
  row.SubItems[kRecordIndexSubItem - 1] = std::to_wstring(recordIndex);
  // SubItems[9] is sub-item 10: "-1" for a 64-bit entry, "0" otherwise.
  row.SubItems[kRowSubItemCount - 1] = BooleanText(record.Is64Bit);
  return row;
}

void InventoryRowSink::SetRowFields(
    size_t row, int imageIndex, const std::array<std::wstring, kLastRecordFieldSubItem>& fields) {
  // This default sets the image and then makes one call per sub-item. A list that can redraw the
  // row once overrides it.
  SetRowImage(row, imageIndex);
  for (int subItem = 1; subItem <= kLastRecordFieldSubItem; ++subItem)
    SetRowSubItem(row, subItem, fields[size_t(subItem - 1)]);
}

std::vector<size_t> InventoryRowSink::RowsOfRecord(size_t recordIndex) const {
  // The match is on the whole text, so record 12 matches "12" but not "120".
  const std::wstring indexText = std::to_wstring(recordIndex);
  std::vector<size_t> rows;
  // Each call reads sub-item 9 of every row, so the cost grows with the list's length.
  for (size_t row = 0; row < RowCount(); ++row)
    if (RowSubItem(row, kRecordIndexSubItem) == indexText) rows.push_back(row);
  return rows;
}

std::wstring InventoryRowList::RowSubItem(size_t row, int subItem) const {
  // An out-of-range request returns empty text, which never equals an index, so such a row is
  // never taken for a record's row.
  if (row >= rows_.size() || subItem < 1 || subItem > kRowSubItemCount) return {};
  return rows_[row].SubItem(subItem);
}

void InventoryRowList::SetRowImage(size_t row, int imageIndex) {
  if (row < rows_.size()) rows_[row].ImageIndex = imageIndex;
}

void InventoryRowList::SetRowSubItem(size_t row, int subItem, const std::wstring& text) {
  if (row < rows_.size() && subItem >= 1 && subItem <= kRowSubItemCount)
    rows_[row].SubItems[size_t(subItem - 1)] = text;
}

void FillCategoryRows(const TSoftInfoList& records, int kind, std::wstring_view search,
                      TDateTime now, const CategoryThresholds& thresholds, InventoryRowSink& list,
                      const std::function<void(const std::wstring&)>& log) {
  list.BeginUpdate();
  try {
    list.ClearRows();
    for (size_t i = 0; i < records.size(); ++i) {
      const TSoftInfo& record = *records[i];
      CategoryMatch match = MatchCategory(record, kind, now, thresholds);
      // A record whose day difference could not be taken is logged with the date's day number.
      // That date is the last use for the rarely-used category and the install date otherwise. The
      // record is still skipped, since only Shown adds a row.
      if (match == CategoryMatch::NoDayDifference && log) {
        TDateTime date = kind == kRarelyUsedPrograms ? record.LastAccessDate : record.InstallDateT;
        log(record.DisplayName + L" " + std::to_wstring(date.Days()));
      }
      if (match != CategoryMatch::Shown || !MatchesSearch(record, search)) continue;
      if (log) log(L"Add:" + record.DisplayName);
      // The index passed is the position in `records`, not the row number. Once any record is
      // filtered out, the two differ.
      list.AddRow(RowOf(record, i));
    }
  } catch (...) {
    // EndUpdate runs before the rethrow, so the pair stays balanced and InventoryRowList's
    // InUpdate reads false again.
    list.EndUpdate();
    throw;
  }
  list.EndUpdate();
}

void RefreshRecordRows(InventoryRowSink& list, size_t recordIndex, const TSoftInfo& record,
                       const std::function<bool()>& stopping) {
  std::vector<size_t> rows;
  try {
    rows = list.RowsOfRecord(recordIndex);
  } catch (const std::bad_alloc&) {
    // Running out of memory while finding the rows leaves every row as it was.
    return;
  }
  for (size_t row : rows) {
    // The check runs before each row, so a stop leaves the earlier rows updated and the later ones
    // with their old texts.
    if (stopping && stopping()) return;
    try {
      list.SetRowFields(row, record.ImageIndex, RecordFieldSubItems(record));
    } catch (const std::bad_alloc&) {
      // The row keeps its old texts; the next rows are still refreshed.
    }
  }
}

}  // namespace tavik
