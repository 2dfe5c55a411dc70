/*
 * Tests TListRows and TListDisplayMap. TListRows keeps rows of texts with a group and a checked
 * flag, and gives each row an id that still finds it after a sort, insert or removal. It reports
 * to one listener: a BeginUpdate/EndUpdate bracket or a sort arrives as a single changing/changed
 * pair, and a single-row edit as one row callback. TListDisplayMap turns source rows and a list of
 * groups into display order with header entries. It hides the rows of collapsed groups and puts
 * ungrouped rows, and rows of groups it is not given, after all the groups.
 */
#include "controls/list_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/list_display_map.h"
#include "sys/text.h"

namespace tavik {
namespace {

// What a list hears from its rows.
struct Heard : TListRowListener {
  // Each callback appends its word and a space in call order, so one expected string checks both
  // the set of callbacks and their order.
  std::string log;
  void RowsChanging() override { log += "changing "; }
  void RowsChanged() override { log += "changed "; }
  void RowChanged(int row) override { log += "row" + std::to_string(row) + " "; }
};

// Field 1 repeats the caption after "sub ", so reading it after a sort shows that the texts moved
// with their row; group -1 means no group.
TListRow Row(const wchar_t* caption, int group = -1) {
  TListRow row;
  row.texts = {caption, std::wstring(L"sub ") + caption};
  row.group = group;
  return row;
}

// Joins field 0 of every row with "|" in the current row order, so a whole ordering can be checked
// in one comparison.
std::string Captions(const TListRows& rows) {
  std::string all;
  for (int row = 0; row < rows.RowCount(); ++row)
    all += (row ? "|" : "") + ToUtf8(rows.Text(row, 0));
  return all;
}

TEST(ListRows, IdsFollowRowsAndListenersHearOnceABracket) {
  TListRows rows;
  Heard heard;
  rows.SetListener(&heard);
  rows.BeginUpdate();
  // Four AddRow calls inside one bracket must produce one changing/changed pair, not four.
  for (const wchar_t* caption : {L"delta", L"alpha", L"charlie", L"bravo"}) rows.AddRow(Row(caption));
  rows.EndUpdate();
  EXPECT_EQ(heard.log, "changing changed ") << "one bracket, one change";
  // charlie was added third, so it is at index 2 before the sort.
  const ListRowId charlie = rows.RowId(2);
  EXPECT_NE(charlie, 0u);

  heard.log.clear();
  rows.Sort([](const TListRow& a, const TListRow& b) { return a.texts[0] < b.texts[0]; });
  EXPECT_EQ(Captions(rows), "alpha|bravo|charlie|delta");
  EXPECT_EQ(heard.log, "changing changed ");
  EXPECT_EQ(rows.RowOfId(charlie), 2);
  EXPECT_EQ(rows.Text(rows.RowOfId(charlie), 1), L"sub charlie");

  heard.log.clear();
  // Edits to a single row report only RowChanged for that row and never the changing/changed
  // bracket.
  rows.SetChecked(3, true);
  rows.SetText(0, 4, L"far field");  // fields beyond the present ones are added
  EXPECT_EQ(heard.log, "row3 row0 ");
  EXPECT_TRUE(rows.Checked(3));
  EXPECT_EQ(rows.Text(0, 4), L"far field");
  // Field 3 was created in passing by the write to field 4 and reads as empty.
  EXPECT_EQ(rows.Text(0, 3), L"");
  EXPECT_EQ(rows.Text(9, 0), L"") << "a row that does not exist";

  // Inserting at 0 pushes charlie from 2 to 3.
  rows.InsertRow(0, Row(L"echo"));
  EXPECT_EQ(rows.RowOfId(charlie), 3) << "an insertion moves the rows below it";
  EXPECT_TRUE(rows.RemoveRow(rows.RowOfId(charlie)));
  EXPECT_EQ(rows.RowOfId(charlie), -1);
  // Reorder expects each current row exactly once; with a duplicate it returns false and Captions
  // shows the order is unchanged.
  EXPECT_FALSE(rows.Reorder({0, 0, 1, 2})) << "a row named twice";
  EXPECT_EQ(Captions(rows), "echo|alpha|bravo|delta");
  // heard is destroyed before rows, so the listener pointer is cleared first.
  rows.SetListener(nullptr);
}

TEST(ListDisplayMap, GroupsHeadersCollapsedAndLooseRows) {
  // Rows of groups 1 and 2 mixed, one without a group, one of a group the list does not hold;
  // group 3 has no rows.
  const std::vector<int> groupOf = {1, 2, 1, -1, 2, 1, 7};
  // groupOf maps a source row to its group; -1 is no group, and 7 is a group missing from every
  // case's list.
  const auto group = [&](int row) { return groupOf[size_t(row)]; };
  // One map is rebuilt for every case, so each Build must replace what the previous case left.
  TListDisplayMap map;
  struct Case {
    const char* what;
    std::vector<TDisplayGroup> groups;
    bool showGroups;
    std::string shown;  // "H<group>" for a header row, the source row otherwise
  } cases[] = {
      {"no groups shown", {{1, false}}, false, "0 1 2 3 4 5 6"},
      {"all expanded", {{1, false}, {2, false}, {3, false}}, true, "H1 0 2 5 H2 1 4 3 6"},
      {"group 1 collapsed", {{1, true}, {2, false}, {3, false}}, true, "H1 H2 1 4 3 6"},
      {"both collapsed", {{1, true}, {2, true}}, true, "H1 H2 3 6"},
      {"group 2 listed first", {{2, false}, {1, false}}, true, "H2 1 4 H1 0 2 5 3 6"},
  };
  for (const Case& c : cases) {
    // A null group list gives plain source order with no headers.
    map.Build(int(groupOf.size()), group, c.showGroups ? &c.groups : nullptr);
    std::string shown;
    for (int display = 0; display < map.Count(); ++display) {
      const TDisplayRow entry = map.At(display);
      shown += (display ? " " : "") +
               (entry.row < 0 ? "H" + std::to_string(entry.group) : std::to_string(entry.row));
      // DisplayOf must undo At for every shown source row.
      if (entry.row >= 0) EXPECT_EQ(map.DisplayOf(entry.row), display) << c.what;
    }
    EXPECT_EQ(shown, c.shown) << c.what;
  }
  // The map still holds the last case, H2 1 4 H1 0 2 5 3 6, so row 0 is at display index 4 and
  // group 1's header at 3.
  EXPECT_EQ(map.DisplayOf(0), 4) << "group 2 first: row 0 follows H2 1 4 H1";
  EXPECT_EQ(map.HeaderOf(1), 3);
  EXPECT_EQ(map.HeaderOf(3), -1) << "a group without rows has no header row";
  // Builds the "both collapsed" case, H1 H2 3 6: row 0 is hidden, index 0 is a header rather than
  // a row, and 99 is past the end, so RowAt gives -1 for both.
  map.Build(int(groupOf.size()), group, &cases[3].groups);
  EXPECT_EQ(map.DisplayOf(0), -1) << "a collapsed row is not shown";
  EXPECT_EQ(map.RowAt(0), -1);
  EXPECT_EQ(map.RowAt(99), -1);
}

}  // namespace
}  // namespace tavik
