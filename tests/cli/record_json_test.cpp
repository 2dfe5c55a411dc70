/*
 * Checks that records written by RecordsJson are read back field for field by RecordFromJson. It
 * also checks that ParseJson and RecordFromJson refuse malformed input and give a non-empty error.
 * The string cases pin how JSON escapes and raw UTF-8 map onto UTF-16 text, including surrogate
 * pairs.
 */
#include "cli/record_json.h"

#include <gtest/gtest.h>

#include "cli/json_reader.h"
#include "cli/record_output.h"
#include "sys/text.h"

namespace tavik::cli {
namespace {

TEST(RecordJson, ReadsBackWhatListWrites) {
  TSoftInfoList list;
  for (int i = 0; i < 3; ++i) {
    auto record = std::make_unique<TSoftInfo>();
    // Quotes, a backslash and non-ASCII characters in the name test escaping in both directions.
    record->DisplayName = L"Program " + std::to_wstring(i) + L" \"quoted\" \\ \u00e9\u4e2d";
    record->Publisher = L"Vendor\ttab";
    record->KeyPath = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{A}";
    record->RootKey = L"HKEY_LOCAL_MACHINE";
    record->InstallLocation = L"C:\\Program Files\\P" + std::to_wstring(i);
    record->UninstallString = L"\"C:\\Program Files\\P\\uninst.exe\" /S";
    record->Size = 123456789012;
    record->IconIndex = -3;
    record->InstallDateT = TDateTime(46369.5);
    record->Is64Bit = i == 1;
    record->IsToolbar = i == 2;
    // With every record selected, the hidden third one is written too, so indexes 0 to 2 match
    // list positions.
    record->Hidden = i == 2;
    record->ToolbarCLSID = L"{T}";
    list.push_back(std::move(record));
  }
  std::string json = RecordsJson(SelectRecords(list, true));
  for (long long i = 0; i < 3; ++i) {
    std::wstring error;
    auto record = RecordFromJson(json, i, error);
    ASSERT_TRUE(record) << i << ": " << ToUtf8(error);
    const TSoftInfo& expected = *list[size_t(i)];
    EXPECT_EQ(record->DisplayName, expected.DisplayName);
    EXPECT_EQ(record->Publisher, expected.Publisher);
    EXPECT_EQ(record->KeyPath, expected.KeyPath);
    EXPECT_EQ(record->InstallLocation, expected.InstallLocation);
    EXPECT_EQ(record->UninstallString, expected.UninstallString);
    EXPECT_EQ(record->Size, expected.Size);
    EXPECT_EQ(record->IconIndex, expected.IconIndex);
    EXPECT_EQ(record->InstallDateT, expected.InstallDateT);
    EXPECT_EQ(record->Is64Bit, expected.Is64Bit);
    EXPECT_EQ(record->IsToolbar, expected.IsToolbar);
    EXPECT_EQ(record->Hidden, expected.Hidden);
    EXPECT_EQ(record->ToolbarCLSID, expected.ToolbarCLSID);
  }
  std::wstring error;
  // Index 3 is one past the three records written.
  EXPECT_FALSE(RecordFromJson(json, 3, error));
  EXPECT_EQ(error, L"no record 3");
}

TEST(RecordJson, RefusesWhatIsNotARecordList) {
  // Each of these is refused: empty text, an object instead of an array, a trailing comma, an
  // unterminated string, a missing comma, trailing text and an unknown escape. So are two invalid
  // UTF-8 byte sequences, a raw tab inside a string and a number too large for a double.
  const char* bad[] = {
      "",  "{\"Index\": 0}", "[{\"Index\": 0,}]", "[\"unterminated]", "[1 2]",
      "[{\"Index\": 0}] trailing", "[\"\\x\"]", "[\"\xC0\xAF\"]", "[\"\xED\xA0\x80\"]",
      "[\"tab\there\"]", "[1e999]",
  };
  for (const char* text : bad) {
    std::wstring error;
    EXPECT_FALSE(RecordFromJson(text, 0, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
  // ParseJson refuses arrays nested 100 deep, even though they are properly closed.
  std::string deep(100, '[');
  deep += std::string(100, ']');
  std::string error;
  EXPECT_FALSE(ParseJson(deep, error));
}

TEST(JsonReader, Strings) {
  struct Case {
    const char* json;
    std::wstring text;
  } cases[] = {
      {"\"a\\u00e9\\ud83d\\ude00b\"", L"a\u00e9\xD83D\xDE00" L"b"},
      {"\"\xF0\x9F\x98\x80\"", L"\xD83D\xDE00"},
      {"\"\\ud800x\"", std::wstring(L"\xD800") + L"x"},
      {"\"\\/\\n\\\"\"", L"/\n\""},
  };
  for (const Case& c : cases) {
    std::string error;
    auto value = ParseJson(c.json, error);
    ASSERT_TRUE(value) << c.json << ": " << error;
    EXPECT_EQ(value->string, c.text) << c.json;
  }
}

}  // namespace
}  // namespace tavik::cli
