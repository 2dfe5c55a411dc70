/*
 * Checks that TSoftwareRows sorts the main list's rows by name, size text or install date while
 * every field, the image index and the record index move with their row, and that CompareSizeTexts
 * and CompareInstallDates order single values consistently. The fixture loads six rows whose
 * record indexes (0, 3, ... 15) differ from their positions, so RecordOfRow and RowOfRecord cannot
 * agree by chance. Each sort reads dates through ParseUs and may be handed a callback that hears
 * of unreadable ones. RefreshRecordRows is checked to rewrite one record's row in place and report
 * only that row to the list's listener.
 */
#include "inventory/software_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/list_rows.h"
#include "inventory/short_date_text.h"
#include "sys/text.h"

namespace tavik {
namespace {

std::string Narrow(std::wstring_view text) { return ToUtf8(text); }

// A row of the main list's layout, every field distinct: caption, size, date, then the rest
// named after the program.
InventoryRow Row(const std::wstring& name, const std::wstring& size, const std::wstring& date,
                 size_t recordIndex) {
  InventoryRow row;
  row.Caption = name;
  // Offset by 40 so the image index equals neither the row position nor the record index; a sort
  // that left it behind would show.
  row.ImageIndex = int(recordIndex) + 40;
  // Sub-item 1 is the size and 2 the date, the two non-name sort keys; the decimal record index is
  // ninth, and the last field follows the record index's parity: "0" for 0, 6, 12 and "-1" for 3,
  // 9, 15.
  row.SubItems = {size,
                  date,
                  L"v-" + name,
                  L"pub-" + name,
                  L"http://help/" + name,
                  L"C:\\Programs\\" + name,
                  L"HKEY_LOCAL_MACHINE",
                  L"\\SOFTWARE\\Uninstall\\" + name,
                  std::to_wstring(recordIndex),
                  recordIndex % 2 ? L"-1" : L"0"};
  return row;
}

struct Program {
  const wchar_t* name;
  const wchar_t* size;
  const wchar_t* date;
};

// Names differ in case, so the name order atlas|Beacon shows case is ignored; sizes span Byte to
// GB; one date is empty, one blank and one unreadable, the three kinds of missing date.
const Program kPrograms[] = {
    {L"Quill", L"9.50 MB", L"3/4/2026"},   {L"atlas", L"1.20 GB", L""},
    {L"Zephyr", L"980.00 MB", L"12/1/2025"}, {L"Beacon", L"10.20 MB", L"  "},
    {L"meridian", L"512 Byte", L"3/14/2026"}, {L"Cobalt", L"3.10 KB", L"not a date"},
};

// Month-first reading; every sort and date key in these tests uses it.
std::optional<TDateTime> ParseUs(std::wstring_view text) {
  return ParseShortDate(text, L"M/d/yyyy", 2026);
}

class SoftwareRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows.BeginUpdate();
    rows.ClearRows();
    for (size_t i = 0; i < std::size(kPrograms); ++i)
      rows.AddRow(Row(kPrograms[i].name, kPrograms[i].size, kPrograms[i].date, i * 3));
    rows.EndUpdate();
  }

  // Captions in row order, "|"-separated.
  std::string Order() const {
    std::string all;
    for (int row = 0; row < rows.Rows().RowCount(); ++row)
      all += (row ? "|" : "") + Narrow(rows.Rows().Text(row, 0));
    return all;
  }

  TSoftwareRows rows;
};

// Every field of every row reads back whole after each sort: the row moved as one.
TEST_F(SoftwareRowsTest, EveryFieldTravelsWithItsRowThroughEachSort) {
  // Descending by date gives the three readable dates newest first (meridian, Quill, Zephyr), then
  // Cobalt's unreadable date as day 0, then atlas and Beacon with no date in the name order left
  // by the reset sort; ascending puts that undated pair first, still as atlas|Beacon.
  struct Case {
    SoftwareSortColumn column;
    bool descending;
    const char* order;
  } cases[] = {
      {SoftwareSortColumn::Name, false, "atlas|Beacon|Cobalt|meridian|Quill|Zephyr"},
      {SoftwareSortColumn::Name, true, "Zephyr|Quill|meridian|Cobalt|Beacon|atlas"},
      // Largest first: 1.20 GB above 980.00 MB, 10.20 MB above 9.50 MB.
      {SoftwareSortColumn::Size, true, "atlas|Zephyr|Beacon|Quill|Cobalt|meridian"},
      {SoftwareSortColumn::Size, false, "meridian|Cobalt|Quill|Beacon|Zephyr|atlas"},
      // Newest first; the unreadable date counts as day 0; rows without a date come last, in
      // their earlier order.
      {SoftwareSortColumn::InstallDate, true, "meridian|Quill|Zephyr|Cobalt|atlas|Beacon"},
      {SoftwareSortColumn::InstallDate, false, "atlas|Beacon|Cobalt|Zephyr|Quill|meridian"},
  };
  std::vector<std::wstring> unreadable;
  for (const Case& c : cases) {
    rows.Sort(SoftwareSortColumn::Name, false, ParseUs);  // the same start for every case
    unreadable.clear();
    // The callback collects each unreadable date line the sort reports; the vector is cleared for
    // every case.
    rows.Sort(c.column, c.descending, ParseUs,
              [&](const std::wstring& line) { unreadable.push_back(line); });
    const std::string what = "column " + std::to_string(int(c.column)) +
                             (c.descending ? " descending" : " ascending");
    EXPECT_EQ(Order(), c.order) << what;
    for (int row = 0; row < rows.Rows().RowCount(); ++row) {
      const std::wstring name(rows.Rows().Text(row, 0));
      size_t program = 0;
      while (program < std::size(kPrograms) && name != kPrograms[program].name) ++program;
      ASSERT_LT(program, std::size(kPrograms)) << what;
      const InventoryRow expected =
          Row(kPrograms[program].name, kPrograms[program].size, kPrograms[program].date,
              program * 3);
      // Rebuilding the expected row from the program found by caption proves the whole row moved,
      // not only its caption.
      for (int subItem = 1; subItem <= kRowSubItemCount; ++subItem)
        EXPECT_EQ(Narrow(rows.RowSubItem(size_t(row), subItem)),
                  Narrow(expected.SubItem(subItem)))
            << what << ", " << Narrow(name) << ", sub-item " << subItem;
      EXPECT_EQ(rows.Rows().ImageIndex(row), expected.ImageIndex) << what;
      EXPECT_EQ(rows.RecordOfRow(row), std::optional<size_t>(program * 3)) << what;
      EXPECT_EQ(rows.RowOfRecord(program * 3), row) << what;
    }
    if (c.column == SoftwareSortColumn::InstallDate)
      EXPECT_EQ(unreadable, std::vector<std::wstring>{L"except date1 : not a date"}) << what;
  }
}

TEST(SoftwareSort, SizeTextsAndDates) {
  // The unit ranks before the number (Byte < KB < MB < GB), so 1.20 GB beats 980.00 MB; unit
  // letters compare without case, and "-" sorts below 1.00 KB.
  struct Case { const wchar_t *a, *b; int expected; } sizes[] = {
      {L"1.20 GB", L"980.00 MB", 1},  {L"9.50 MB", L"10.20 MB", -1}, {L"3.10 KB", L"512 Byte", 1},
      {L"512 Byte", L"1023 Byte", -1}, {L"1.00 kb", L"1.00 kb", 0},  {L"2.00 MB", L"1.00 MB", 1},
      {L"-", L"1.00 KB", -1},
  };
  for (const Case& c : sizes)
    EXPECT_EQ(CompareSizeTexts(c.a, c.b), c.expected) << Narrow(c.a) << " vs " << Narrow(c.b);

  // Two empty dates are equal: a sort must never see a < b and b < a at once.
  const auto key = [](const wchar_t* text) { return InstallDateKeyOf(text, ParseUs, {}); };
  // Empty and blank both mean no date and compare equal; no date sorts below any readable date.
  EXPECT_EQ(CompareInstallDates(key(L""), key(L" ")), 0);
  EXPECT_EQ(CompareInstallDates(key(L""), key(L"1/1/2001")), -1);
  EXPECT_EQ(CompareInstallDates(key(L"1/1/2001"), key(L"")), 1);
  // Unreadable text gives day 0, which lies before the earliest date used here, hence -1.
  EXPECT_EQ(CompareInstallDates(key(L"garbage"), key(L"1/1/1900")), -1) << "day 0 is 1899-12-30";
  // Read month first, the February date is the later of the two.
  EXPECT_EQ(CompareInstallDates(key(L"2/1/2001"), key(L"1/31/2001")), 1);
}

// The analysis refreshes a record's row through the map, wherever the row has moved to, and the
// list hears of that one row only.
TEST_F(SoftwareRowsTest, RefreshFindsTheRowOfARecord) {
  struct Listener : TListRowListener {
    std::vector<int> changed;
    int reset = 0;
    void RowsChanged() override { ++reset; }
    void RowChanged(int row) override { changed.push_back(row); }
  } listener;
  // Size descending gives atlas|Zephyr|Beacon|Quill|Cobalt|meridian, so Cobalt, record 15, sits at
  // row 4 rather than its load position 5.
  rows.Sort(SoftwareSortColumn::Size, true, ParseUs);
  rows.Rows().SetListener(&listener);
  TSoftInfo record;
  record.DisplayName = L"Cobalt";
  record.UseSize = L"4.00 KB";
  record.InstallDate = L"5/5/2026";
  record.ImageIndex = 99;
  // The record carries no index of its own; its row is found only through the 15 passed here.
  RefreshRecordRows(rows, 15, record, {});
  const int row = rows.RowOfRecord(15);
  ASSERT_EQ(row, 4);
  EXPECT_EQ(listener.changed, std::vector<int>{row});
  EXPECT_EQ(listener.reset, 0);
  EXPECT_EQ(rows.RowSubItem(size_t(row), 1), L"4.00 KB");
  EXPECT_EQ(rows.RowSubItem(size_t(row), 2), L"5/5/2026");
  EXPECT_EQ(rows.RowSubItem(size_t(row), kRecordIndexSubItem), L"15") << "not a record field";
  EXPECT_EQ(rows.Rows().ImageIndex(row), 99);
  EXPECT_TRUE(rows.RowsOfRecord(16).empty());
  // The listener is a local of this test while the rows live in the fixture, so it is detached
  // before it goes out of scope.
  rows.Rows().SetListener(nullptr);
}

}  // namespace
}  // namespace tavik
