// The rows of the inventory list: what a row shows of its record, and the list that receives the
// rows. The main window's list control, tavik-cli and the tests each implement InventoryRowSink;
// the category views fill it and the analysis refreshes the rows of a record it completed.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "inventory/categories.h"
#include "inventory/soft_info.h"

namespace tavik {

// Sub-items are numbered from 1, as in the list control: 1 UseSize, 2 InstallDate, 3
// DisplayVersion, 4 Publisher, 5 HelpLink, 6 InstallLocation, 7 RootKey, 8 KeyPath, 9 the record
// index in decimal, 10 Is64Bit as "-1" or "0".
inline constexpr int kRowSubItemCount = 10;
inline constexpr int kRecordIndexSubItem = 9;
// Sub-items 1 to this one change when the analysis completes a record.
inline constexpr int kLastRecordFieldSubItem = 8;

struct InventoryRow {
  std::wstring Caption;  // DisplayName, followed directly by "(x64)" for a 64-bit entry
  int ImageIndex = 0;    // into the list's small image list
  std::array<std::wstring, kRowSubItemCount> SubItems;  // SubItems[0] is sub-item 1

  const std::wstring& SubItem(int number) const { return SubItems[size_t(number - 1)]; }
};

// The platform's text of a Boolean: "-1" for true, "0" for false.
std::wstring BooleanText(bool value);
std::wstring RowCaption(const TSoftInfo& record);
// Sub-items 1 to 8 of the record.
std::array<std::wstring, kLastRecordFieldSubItem> RecordFieldSubItems(const TSoftInfo& record);
InventoryRow RowOf(const TSoftInfo& record, size_t recordIndex);

// The list that shows the rows. Rows are numbered from 0 in the order they were added; sub-items
// from 1 to kRowSubItemCount. Called on the interface thread only.
class InventoryRowSink {
 public:
  virtual ~InventoryRowSink() = default;
  // A bulk update: the list need not redraw between the two calls.
  virtual void BeginUpdate() = 0;
  virtual void EndUpdate() = 0;
  virtual void ClearRows() = 0;
  virtual void AddRow(const InventoryRow& row) = 0;
  virtual size_t RowCount() const = 0;
  // The text of a sub-item; empty for a row or sub-item that does not exist.
  virtual std::wstring RowSubItem(size_t row, int subItem) const = 0;
  virtual void SetRowImage(size_t row, int imageIndex) = 0;
  virtual void SetRowSubItem(size_t row, int subItem, const std::wstring& text) = 0;
  // The image and sub-items 1 to 8 of a row at once (a list redraws the row once).
  virtual void SetRowFields(size_t row, int imageIndex,
                            const std::array<std::wstring, kLastRecordFieldSubItem>& fields);
  // The rows that show a record: those whose sub-item 9 is its index, in row order. A list
  // that keeps a map from record index to row answers without reading every row.
  virtual std::vector<size_t> RowsOfRecord(size_t recordIndex) const;
};

// Rows kept in memory: the list of tavik-cli and of the tests.
class InventoryRowList : public InventoryRowSink {
 public:
  void BeginUpdate() override { ++updates_; }
  void EndUpdate() override { --updates_; }
  void ClearRows() override { rows_.clear(); }
  void AddRow(const InventoryRow& row) override { rows_.push_back(row); }
  size_t RowCount() const override { return rows_.size(); }
  std::wstring RowSubItem(size_t row, int subItem) const override;
  void SetRowImage(size_t row, int imageIndex) override;
  void SetRowSubItem(size_t row, int subItem, const std::wstring& text) override;

  const std::vector<InventoryRow>& Rows() const { return rows_; }
  // Whether a bulk update is open (BeginUpdate without its EndUpdate).
  bool InUpdate() const { return updates_ != 0; }

 private:
  std::vector<InventoryRow> rows_;
  int updates_ = 0;
};

// ShowCategory's filling: clears the list and adds a row for every record, in record order,
// that the category of `kind` shows and the search finds, all inside one bulk update. `log`
// receives the debugger's lines: "Add:" and the name of each row, and the name and date number
// (last use, or install date) of a record whose day difference could not be taken.
void FillCategoryRows(const TSoftInfoList& records, int kind, std::wstring_view search,
                      TDateTime now, const CategoryThresholds& thresholds, InventoryRowSink& list,
                      const std::function<void(const std::wstring&)>& log);

// Rewrites the image and sub-items 1 to 8 of every row of the record at `recordIndex`.
// `stopping` is asked before each row; once it says yes the walk ends. A row that fails (out of
// memory) is left as it was and the walk goes on.
void RefreshRecordRows(InventoryRowSink& list, size_t recordIndex, const TSoftInfo& record,
                       const std::function<bool()>& stopping);

}  // namespace tavik
