/*
 * Checks the command-line output layer. Records chosen by SelectRecords are written as JSON by
 * RecordsJson, and inventory rows are written as tab-separated text or as JSON. Arguments are
 * parsed against a syntax of flags and valued options, indexes are range-checked, and text tables
 * are fitted to column limits. Each test builds its input in memory and compares exact strings or
 * regex matches, so the key order, escaping and spacing asserted here are the output format
 * itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "cli/arguments.h"
#include "cli/json_writer.h"
#include "cli/record_output.h"
#include "cli/text_table.h"
#include "sys/text.h"

namespace tavik::cli {
namespace {

TEST(CliJson, KeysAreTheRecordFieldsPlusIndex) {
  TSoftInfoList list;
  list.push_back(std::make_unique<TSoftInfo>());
  list[0]->DisplayName = L"Quote \" back\\slash \x01 tab\t \u00e9";
  list[0]->Size = 3LL << 40;
  list[0]->InstallDateT = TDateTime(46369);
  list[0]->LastAccessDate = TDateTime(46369.5423611111);
  list[0]->Is64Bit = true;
  list[0]->IconIndex = -1;
  std::string json = RecordsJson(SelectRecords(list, false));

  std::vector<std::string> keys;
  // Collects every key in the order it appears. The trailing colon and space keep string values
  // from matching, so the list below fixes both the key set and its order, with Index ahead of the
  // record fields.
  std::regex key("\"([A-Za-z0-9]+)\": ");
  for (auto it = std::sregex_iterator(json.begin(), json.end(), key); it != std::sregex_iterator();
       ++it)
    keys.push_back((*it)[1]);
  std::vector<std::string> expected = {
      "Index", "DisplayName", "HelpLink", "Publisher", "DisplayVersion", "URLInfoAbout",
      "URLUpdateInfo", "InstallDate", "UseSize", "RootKey", "KeyPath", "UninstallString",
      "DisplayIcon", "InstallLocation", "IconIndex", "ImageIndex", "Size", "InstallDateT",
      "LastAccessDate", "Is64Bit", "IsUpdate", "IsToolbar", "Hidden", "IsSystemComponent",
      "ToolbarCLSID", "ToolbarFile", "Readme"};
  EXPECT_EQ(keys, expected);

  EXPECT_NE(json.find("\"DisplayName\": \"Quote \\\" back\\\\slash \\u0001 tab\\t \xC3\xA9\""),
            std::string::npos) << json;
  // 3 << 40 = 3298534883328. The trailing comma in these checks also shows that none of these keys
  // is the last one.
  EXPECT_NE(json.find("\"Size\": 3298534883328,"), std::string::npos);
  // A whole-day date prints without a fraction, while the next line keeps all ten decimal digits
  // of the time of day.
  EXPECT_NE(json.find("\"InstallDateT\": 46369,"), std::string::npos);
  EXPECT_NE(json.find("\"LastAccessDate\": 46369.5423611111,"), std::string::npos);
  EXPECT_NE(json.find("\"Is64Bit\": true,"), std::string::npos);
  EXPECT_NE(json.find("\"Hidden\": false,"), std::string::npos);
  EXPECT_NE(json.find("\"IconIndex\": -1,"), std::string::npos);
}

TEST(CliJson, HiddenRecordsOnlyWithAllAndIndexesKept) {
  TSoftInfoList list;
  for (const wchar_t* name : {L"A", L"B", L"C"}) {
    list.push_back(std::make_unique<TSoftInfo>());
    list.back()->DisplayName = name;
  }
  list[1]->Hidden = true;
  auto visible = SelectRecords(list, false);
  ASSERT_EQ(visible.size(), 2u);
  // B is skipped, so C is second in the selection but keeps its list index 2.
  EXPECT_EQ(visible[1].index, 2u);
  EXPECT_EQ(SelectRecords(list, true).size(), 3u);
  EXPECT_EQ(RecordsJson({}), "[]\n");
}

TEST(CliRows, CaptionAndTenSubItems) {
  InventoryRow row;
  row.Caption = L"Orbit\tSketch(x64)";
  row.ImageIndex = 3;
  row.SubItems = {L"1.50 KB", L"3/4/2026", L"0.9", L"Quill\nwork", L"-", L"C:\\Orbit\\",
                  L"HKEY_LOCAL_MACHINE", L"\\SOFTWARE\\X", L"12", L"-1"};
  // In the text form, the tab in the caption and the newline in the publisher become spaces, so
  // each row stays one tab-separated line under the eleven-column header.
  EXPECT_EQ(RowsText({row}),
            L"Caption\tSize\tInstalled\tVersion\tPublisher\tHelp link\tLocation\tRoot key\t"
            L"Key path\tIndex\t64-bit\n"
            L"Orbit Sketch(x64)\t1.50 KB\t3/4/2026\t0.9\tQuill work\t-\tC:\\Orbit\\\t"
            L"HKEY_LOCAL_MACHINE\t\\SOFTWARE\\X\t12\t-1\n");
  std::string json = RowsJson({row});
  // JSON keeps the caption's tab, escaped, instead of replacing it.
  EXPECT_NE(json.find("\"Caption\": \"Orbit\\tSketch(x64)\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"ImageIndex\": 3,"), std::string::npos) << json;
  std::regex subItems("\"SubItems\": \\[([^\\]]*)\\]");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(json, match, subItems)) << json;
  // Ten sub-items give nine separating commas. None of the values holds a comma or a closing
  // bracket, either of which would throw off this count.
  EXPECT_EQ(std::count(match[1].first, match[1].second, ','), 9) << json;
  EXPECT_EQ(RowsJson({}), "[]\n");
}

TEST(CliArguments, FlagsOptionsAndErrors) {
  // The first list holds flags that take no value, the second holds options that need one.
  CommandSyntax syntax{{L"--json", L"--all"}, {L"--index"}};
  std::wstring error;
  auto ok = ParseArguments({L"--json", L"--index", L"7", L"--all"}, syntax, error);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(ok->Has(L"--json"));
  EXPECT_TRUE(ok->Has(L"--all"));
  EXPECT_EQ(ok->Option(L"--index"), L"7");
  // An option's value may also follow an equals sign in the same argument.
  ok = ParseArguments({L"--index=12"}, syntax, error);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->Option(L"--index"), L"12");

  struct Case { std::vector<std::wstring> args; const wchar_t* error; } cases[] = {
      {{L"--jsn"}, L"unknown option --jsn"},
      {{L"-j"}, L"unknown option -j"},
      {{L"extra"}, L"unexpected argument \"extra\""},
      {{L"--index"}, L"option --index needs a value"},
      {{L"--json=1"}, L"option --json takes no value"},
      {{L"--index", L"1", L"--index", L"2"}, L"option --index given twice"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(ParseArguments(c.args, syntax, error)) << ToUtf8(c.error);
    EXPECT_EQ(error, c.error);
  }
}

TEST(CliArguments, Indexes) {
  EXPECT_EQ(ParseIndex(L"0", 10), 0);
  EXPECT_EQ(ParseIndex(L"10", 10), 10);
  // The upper bound is inclusive. Only plain decimal digits are accepted, so signs, spaces,
  // trailing letters and a value too large to parse are all refused.
  for (const wchar_t* bad : {L"", L"11", L"-1", L"+1", L" 1", L"1x", L"99999999999999999999"})
    EXPECT_FALSE(ParseIndex(bad, 10)) << ToUtf8(bad);
}

TEST(CliTable, ColumnsFitTheirCells) {
  // Each column is given as header, maximum width and alignment.
  TextTable table({{L"#", 5, Align::Right}, {L"Name", 8, Align::Left}, {L"Size", 9, Align::Right}});
  table.AddRow({L"3", L"Short", L"1 Byte"});
  table.AddRow({L"12", L"A name too long\nfor it", L"1.50 KB"});
  // A column is as wide as its widest cell or header, capped at its maximum: # needs only 2 of its
  // 5 and Size 7 of its 9. The long name is cut to 8 characters, the last three being dots.
  // Columns are joined by two spaces and underlined with dashes of the column's width.
  EXPECT_EQ(table.Render(),
            L" #  Name         Size\n"
            L"--  --------  -------\n"
            L" 3  Short      1 Byte\n"
            L"12  A nam...  1.50 KB\n");
  // A width too narrow for the dots simply cuts the cell.
  EXPECT_EQ(FitCell(L"abcdef", 2), L"ab");
}

}  // namespace
}  // namespace tavik::cli
