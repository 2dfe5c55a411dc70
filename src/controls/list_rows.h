// The rows that a grouped list view (TkvListView) shows: its owner's model. The list keeps no
// data of its own; it asks the row source for the number of rows and, for the rows it paints,
// their texts, image, check state and group. Field 0 of a row is its caption, fields 1, 2, … its
// sub-items: the list's columns show fields 0 to columns − 1, and a row may carry any number of
// further fields that only its owner reads.
//
// Rows are numbered from 0 in the order the list shows them (the model sorts them). Each row has
// an id that stays with it while the rows are sorted or refilled, so that the list keeps the
// selection and an open editor on the same row. A source tells its listener (the list) when
// rows change: RowsChanging before a change of the rows or their order, RowsChanged after it,
// RowChanged for the content of one row.
//
// TListRows is the model most owners need: rows kept in a vector in their shown order, with
// update brackets, sorting, and a map from id to row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik {

using ListRowId = std::uint64_t;

class TListRowListener {
 public:
  virtual ~TListRowListener() = default;
  // Before rows are added, removed or reordered (the ids of the rows still tell which is which).
  virtual void RowsChanging() {}
  // After that: every row may differ.
  virtual void RowsChanged() = 0;
  // The content of one row changed (its texts, image or check state); its place did not.
  virtual void RowChanged(int row) = 0;
};

class TListRowSource {
 public:
  virtual ~TListRowSource() = default;

  virtual int RowCount() const = 0;
  // The field's text; empty for a field or row that does not exist.
  virtual std::wstring_view Text(int row, int field) const = 0;
  // The row's image in the list's image lists; -1 for none.
  virtual int ImageIndex(int row) const = 0;
  virtual bool Checked(int row) const = 0;
  // The group the row belongs to; -1 for none.
  virtual int Group(int row) const = 0;
  virtual ListRowId RowId(int row) const = 0;
  // The row of an id; -1 when no row has it now.
  virtual int RowOfId(ListRowId id) const = 0;

  // The user's changes: a toggled check box and an edited cell. False when the source refuses.
  virtual bool SetChecked(int row, bool checked) = 0;
  virtual bool SetText(int row, int field, std::wstring text) = 0;

  // The list that shows the rows; nullptr for none. A source tells one listener.
  void SetListener(TListRowListener* listener) { listener_ = listener; }
  TListRowListener* Listener() const { return listener_; }

 protected:
  void NotifyRowsChanging() {
    if (listener_ != nullptr) listener_->RowsChanging();
  }
  void NotifyRowsChanged() {
    if (listener_ != nullptr) listener_->RowsChanged();
  }
  void NotifyRowChanged(int row) {
    if (listener_ != nullptr) listener_->RowChanged(row);
  }

 private:
  TListRowListener* listener_ = nullptr;
};

struct TListRow {
  std::vector<std::wstring> texts;  // field 0 the caption, then the sub-items
  int image = -1;
  bool checked = false;
  int group = -1;
  ListRowId id = 0;
};

class TListRows : public TListRowSource {
 public:
  int RowCount() const override { return static_cast<int>(rows_.size()); }
  std::wstring_view Text(int row, int field) const override;
  int ImageIndex(int row) const override;
  bool Checked(int row) const override;
  int Group(int row) const override;
  ListRowId RowId(int row) const override;
  int RowOfId(ListRowId id) const override;
  bool SetChecked(int row, bool checked) override;
  bool SetText(int row, int field, std::wstring text) override;

  // A bulk change: the listener hears RowsChanging at the outermost Begin and RowsChanged at its
  // End, and nothing in between.
  void BeginUpdate();
  void EndUpdate();

  void Clear();
  // Appends a row; its index. A row without an id (0) gets the next free one.
  int AddRow(TListRow row);
  // Inserts a row before `position` (clamped to the rows); its index.
  int InsertRow(int position, TListRow row);
  bool RemoveRow(int row);
  const TListRow* Row(int row) const;

  // Content changes of one row, each told to the listener as RowChanged.
  // The whole row but its id and group (which stay); false for a row that does not exist.
  bool SetRow(int row, TListRow content);
  bool SetImageIndex(int row, int image);
  bool SetGroup(int row, int group);
  // Checks or unchecks every row; one RowsChanged.
  void SetAllChecked(bool checked);

  // Sorts the rows by `less` (a strict weak order), stably: rows that compare equal keep their
  // order.
  void Sort(const std::function<bool(const TListRow&, const TListRow&)>& less);
  // Puts the rows into the order `order` gives (order[i]: the present index of the row that goes
  // to place i); false, and nothing changes, unless it names every row once.
  bool Reorder(const std::vector<int>& order);

 private:
  void RowsMoved();  // the id map follows the rows

  std::vector<TListRow> rows_;
  std::unordered_map<ListRowId, int> rowOfId_;
  ListRowId nextId_ = 1;
  int updates_ = 0;
};

}  // namespace tavik
