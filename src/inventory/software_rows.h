// The rows of the main window's program list: the model that its list view (TkvListView) shows.
// The category views fill it and the analysis refreshes its rows through InventoryRowSink; the
// list reads it as a row source. A row's fields are its caption and the ten sub-items of the
// inventory's row layout, every one kept whether a column shows it or not; a row's id is its
// record index (plus one, as ids start at 1), so the row of a record is found at once, and the
// list keeps the selection on the same program across a refill, a search and a sort.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "controls/list_rows.h"
#include "inventory/inventory_rows.h"
#include "inventory/software_sort.h"

namespace tavik {

class TSoftwareRows : public InventoryRowSink {
 public:
  // The model the list view shows.
  TListRows& Rows() { return rows_; }
  const TListRows& Rows() const { return rows_; }

  // InventoryRowSink.
  void BeginUpdate() override { rows_.BeginUpdate(); }
  void EndUpdate() override { rows_.EndUpdate(); }
  void ClearRows() override { rows_.Clear(); }
  void AddRow(const InventoryRow& row) override;
  size_t RowCount() const override { return size_t(rows_.RowCount()); }
  std::wstring RowSubItem(size_t row, int subItem) const override;
  void SetRowImage(size_t row, int imageIndex) override;
  void SetRowSubItem(size_t row, int subItem, const std::wstring& text) override;
  void SetRowFields(size_t row, int imageIndex,
                    const std::array<std::wstring, kLastRecordFieldSubItem>& fields) override;
  std::vector<size_t> RowsOfRecord(size_t recordIndex) const override;

  // Told the row after the inventory changed a shown row's fields or image in place (the analysis
  // completing its record), so that whatever shows that row can show it anew.
  std::function<void(int row)> RowRefreshed;

  // The row of a record; -1 when it is not shown.
  int RowOfRecord(size_t recordIndex) const;
  // The record of a row; nothing for a row that does not exist.
  std::optional<size_t> RecordOfRow(int row) const;

  // Sorts the rows by a column's rule, largest first when `descending`; rows that compare equal
  // keep their order. `parseDate` reads the user's short date format; `unreadable` hears of a
  // date text it could not read.
  using DateParser = std::function<std::optional<TDateTime>(std::wstring_view)>;
  void Sort(SoftwareSortColumn column, bool descending, const DateParser& parseDate,
            const std::function<void(const std::wstring&)>& unreadable = {});

 private:
  TListRows rows_;
};

}  // namespace tavik
