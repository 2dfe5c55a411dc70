#include "inventory/folder_match.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

struct Program {
  const wchar_t* name;
  const wchar_t* location;
  bool hidden = false;
};

TSoftInfoList MakeList(std::initializer_list<Program> programs) {
  TSoftInfoList list;
  for (const Program& p : programs) {
    auto record = std::make_unique<TSoftInfo>();
    record->DisplayName = p.name;
    record->InstallLocation = p.location;
    record->Hidden = p.hidden;
    record->InstallDate = L"date of " + std::wstring(p.name);
    record->UseSize = L"size of " + std::wstring(p.name);
    list.push_back(std::move(record));
  }
  return list;
}

TEST(FindByFolder, OnlyTheProgramWhoseInstallFolderHoldsTheFile) {
  const TSoftInfoList records = MakeList({
      {L"No Folder", L""},
      {L"Gone", L"C:\\Apps\\Tool", true},
      {L"Parent", L"C:\\Apps"},
      {L"Tool", L"c:\\apps\\tool\\"},
      {L"Tool Twin", L"C:\\Apps\\Tool"},
      {L"Slashes", L"D:/Games/Orbit//"},
      {L"Spaced", L"C:\\Apps\\Tool Kit"},
  });
  struct Case {
    const wchar_t* file;
    int index;  // -1: no match
  } cases[] = {
      {L"C:\\Apps\\Tool\\tool.exe", 3},        // folder case ignored, first of two records
      {L"C:\\APPS\\TOOL\\readme.txt", 3},
      {L"C:\\Apps\\Tool\\bin\\tool.exe", -1},   // a sub-folder is not the install folder
      {L"C:\\Apps\\tool.exe", 2},
      {L"C:\\Apps\\Tool Kit\\kit.exe", 6},
      {L"C:\\Apps\\Tool Ki\\kit.exe", -1},      // no prefix matching
      {L"C:\\Apps\\Too\\tool.exe", -1},
      {L"D:\\Games\\Orbit\\orbit.exe", 5},      // the record's slashes and doubled separator
      {L"D:/Games/Orbit/orbit.exe", 5},
      {L"tool.exe", -1},                        // no folder at all
      {L"", -1},
      {L"\\tool.exe", -1},
  };
  for (const Case& c : cases) {
    const TFolderMatch match = FindByFolder(records, c.file);
    EXPECT_EQ(match.Index, c.index) << ToUtf8(c.file);
    EXPECT_EQ(match.Found(), c.index >= 0) << ToUtf8(c.file);
    if (c.index < 0) {
      EXPECT_TRUE(match.DisplayName.empty() && match.InstallDate.empty() &&
                  match.UseSize.empty())
          << ToUtf8(c.file);
      continue;
    }
    const TSoftInfo& record = *records[size_t(c.index)];
    EXPECT_EQ(match.DisplayName, record.DisplayName) << ToUtf8(c.file);
    EXPECT_EQ(match.InstallDate, record.InstallDate) << ToUtf8(c.file);
    EXPECT_EQ(match.UseSize, record.UseSize) << ToUtf8(c.file);
  }
}

TEST(FindByFolder, NothingMatchesInAnEmptyListOrOnlyHiddenAndFolderlessRecords) {
  EXPECT_FALSE(FindByFolder(TSoftInfoList{}, L"C:\\Apps\\Tool\\tool.exe").Found());
  const TSoftInfoList records = MakeList({{L"Gone", L"C:\\Apps\\Tool", true}, {L"None", L""}});
  EXPECT_FALSE(FindByFolder(records, L"C:\\Apps\\Tool\\tool.exe").Found());
  // An empty install location is no folder, not the current folder or a root.
  EXPECT_FALSE(FindByFolder(records, L"\\tool.exe").Found());
}

}  // namespace
}  // namespace tavik
