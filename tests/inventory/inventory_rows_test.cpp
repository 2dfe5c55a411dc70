/*
 * Tests for turning TSoftInfo records into list rows. RowOf lays a record out as a caption and
 * sub-items, and FillCategoryRows replaces a list's rows with those of one category and search
 * text, logging each row it adds. RefreshRecordRows rewrites the rows that carry a given record
 * index. Sub-item 9 holds that index, which ties each row back to its record in the list.
 */
#include "inventory/inventory_rows.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

// Every shown field gets fixed text, so each sub-item position can be checked against a known
// value.
std::unique_ptr<TSoftInfo> Program(const wchar_t* name) {
  auto record = std::make_unique<TSoftInfo>();
  record->DisplayName = name;
  record->UseSize = L"1.50 KB";
  record->InstallDate = L"3/4/2026";
  record->DisplayVersion = L"2.4.1";
  record->Publisher = L"Brightfold";
  record->HelpLink = L"-";
  record->InstallLocation = L"C:\\Program Files\\Lumen\\";
  record->RootKey = L"HKEY_LOCAL_MACHINE";
  record->KeyPath = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumen";
  record->ImageIndex = 7;
  return record;
}

TEST(InventoryRows, RowLayout) {
  auto record = Program(L"Lumen Notes");
  record->Is64Bit = true;
  // The second argument becomes the ninth sub-item, and a 64-bit record gets "(x64)" added to its
  // caption. SubItem(1) is the first element of SubItems, so SubItem(i) reads SubItems[i - 1].
  InventoryRow row = RowOf(*record, 12);
  EXPECT_EQ(row.Caption, L"Lumen Notes(x64)");
  EXPECT_EQ(row.ImageIndex, 7);
  const std::array<std::wstring, kRowSubItemCount> expected = {
      L"1.50 KB", L"3/4/2026", L"2.4.1", L"Brightfold", L"-", L"C:\\Program Files\\Lumen\\",
      L"HKEY_LOCAL_MACHINE", L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumen",
      L"12", L"-1"};
  EXPECT_EQ(row.SubItems, expected);

  record->Is64Bit = false;
  row = RowOf(*record, 0);
  EXPECT_EQ(row.Caption, L"Lumen Notes");
  EXPECT_EQ(row.SubItem(kRecordIndexSubItem), L"0");
  EXPECT_EQ(row.SubItem(10), L"0");
}

// Five records at indexes 0 to 4: a plain one, a toolbar, an update, a hidden one at index 3, and
// a 64-bit one whose name also starts with "alpha".
TSoftInfoList Inventory() {
  TSoftInfoList records;
  records.push_back(Program(L"Alpha"));
  records.push_back(Program(L"Beta Toolbar"));
  records.back()->IsToolbar = true;
  records.push_back(Program(L"Security Update KB123"));
  records.back()->IsUpdate = true;
  records.push_back(Program(L"Gamma"));
  records.back()->Hidden = true;
  records.push_back(Program(L"alphabet"));
  records.back()->Is64Bit = true;
  return records;
}

// "caption=index" of every row.
std::wstring Shown(const InventoryRowList& list) {
  std::wstring shown;
  for (const auto& row : list.Rows())
    shown += (shown.empty() ? L"" : L", ") + row.Caption + L"=" + row.SubItem(9);
  return shown;
}

// Hidden Gamma appears in no category, and kAllPrograms also drops the update. Search ignores
// case, so "ALPHA" finds both Alpha and alphabet, but it does not see the "(x64)" that the caption
// adds.
TEST(InventoryRows, FillingACategory) {
  TSoftInfoList records = Inventory();
  struct Case { int kind; const wchar_t* search; const wchar_t* shown; } cases[] = {
      {kEveryProgram, L"", L"Alpha=0, Beta Toolbar=1, Security Update KB123=2, alphabet(x64)=4"},
      {kAllPrograms, L"", L"Alpha=0, Beta Toolbar=1, alphabet(x64)=4"},
      {kAllPrograms, L"ALPHA", L"Alpha=0, alphabet(x64)=4"},
      {kAllPrograms, L"(x64)", L""},
      {kToolbarPrograms, L"", L"Beta Toolbar=1"},
      {kWindowsUpdates, L"kb", L"Security Update KB123=2"},
      {kWindowsUpdates, L"Alpha", L""},
  };
  InventoryRowList list;
  // No case's result contains "Alpha=99", so filling clears any rows already in the list.
  list.AddRow(RowOf(*records[0], 99));  // rows of an earlier filling go
  for (const auto& c : cases) {
    std::vector<std::wstring> log;
    // The log gets one "Add:" line per row, in row order, holding the record's own display name.
    FillCategoryRows(records, c.kind, c.search, TDateTime(46000), CategoryThresholds(), list,
                     [&](const std::wstring& line) { log.push_back(line); });
    EXPECT_EQ(Shown(list), c.shown) << c.kind << " " << ToUtf8(c.search);
    // The fill leaves the list out of update mode when it returns.
    EXPECT_FALSE(list.InUpdate());
    ASSERT_EQ(log.size(), list.RowCount());
    for (size_t i = 0; i < log.size(); ++i)
      EXPECT_EQ(log[i], L"Add:" + records[std::stoul(list.Rows()[i].SubItem(9))]->DisplayName);
  }
}

TEST(InventoryRows, RecordWithoutDayDifferenceIsLogged) {
  TSoftInfoList records;
  records.push_back(Program(L"Odd"));
  // A LastAccessDate of 1e300 gives no usable day difference from the date 46000. The record is
  // left out of the rarely used category, and one log line starting "Odd 1" records this.
  records[0]->LastAccessDate = TDateTime(1e300);
  InventoryRowList list;
  std::vector<std::wstring> log;
  FillCategoryRows(records, kRarelyUsedPrograms, L"", TDateTime(46000), CategoryThresholds(),
                   list, [&](const std::wstring& line) { log.push_back(line); });
  EXPECT_EQ(list.RowCount(), 0u);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind(L"Odd 1", 0), 0u) << ToUtf8(log[0]);
}

// Rows 0 and 2 carry index 3, row 1 carries 5, and row 3 carries 33. Only rows whose index text is
// exactly "3" may change.
TEST(InventoryRows, RefreshingTheRowsOfARecord) {
  TSoftInfoList records = Inventory();
  InventoryRowList list;
  list.AddRow(RowOf(*records[0], 3));
  list.AddRow(RowOf(*records[1], 5));
  list.AddRow(RowOf(*records[0], 3));  // the same record twice
  list.AddRow(RowOf(*records[0], 33));

  TSoftInfo completed = *records[0];
  completed.Is64Bit = true;  // not part of what is refreshed
  completed.DisplayName = L"Renamed";
  completed.UseSize = L"2.00 MB";
  completed.InstallDate = L"1/2/2026";
  completed.InstallLocation = L"C:\\Alpha\\";
  completed.ImageIndex = 9;
  // Passing nullptr as the stop test means the walk never stops early.
  RefreshRecordRows(list, 3, completed, nullptr);

  // Image, size, date and location are rewritten. The caption keeps "Alpha" with no "(x64)", so
  // the name and bitness are not refreshed.
  for (size_t row : {0u, 2u}) {
    const InventoryRow& r = list.Rows()[row];
    EXPECT_EQ(r.ImageIndex, 9);
    EXPECT_EQ(r.SubItem(1), L"2.00 MB");
    EXPECT_EQ(r.SubItem(2), L"1/2/2026");
    EXPECT_EQ(r.SubItem(6), L"C:\\Alpha\\");
    EXPECT_EQ(r.Caption, L"Alpha");
    EXPECT_EQ(r.SubItem(9), L"3");
    EXPECT_EQ(r.SubItem(10), L"0");
  }
  EXPECT_EQ(list.Rows()[1].ImageIndex, 7);
  EXPECT_EQ(list.Rows()[3].SubItem(1), L"1.50 KB") << "index 33 is not index 3";

  // The walk asks before each row whether to stop.
  completed.UseSize = L"3.00 MB";
  int asked = 0;
  // The stop test answers false the first time and true the second, so row 0 is updated and the
  // walk stops before row 2.
  RefreshRecordRows(list, 3, completed, [&] { return ++asked > 1; });
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(list.Rows()[0].SubItem(1), L"3.00 MB");
  EXPECT_EQ(list.Rows()[2].SubItem(1), L"2.00 MB");
}

}  // namespace
}  // namespace tavik
