#include <gtest/gtest.h>

#include "inventory/soft_info.h"
#include "sys/text.h"

namespace tavik {
namespace {

struct Entry {
  const wchar_t* name;
  bool systemComponent = false;
  const wchar_t* command = L"u.exe";
};

TSoftInfoList MakeList(std::initializer_list<Entry> entries) {
  TSoftInfoList list;
  for (const auto& e : entries) {
    auto r = std::make_unique<TSoftInfo>();
    r->DisplayName = e.name;
    r->IsSystemComponent = e.systemComponent;
    r->UninstallString = e.command;
    list.push_back(std::move(r));
  }
  return list;
}

std::wstring HiddenPattern(const TSoftInfoList& list) {
  std::wstring pattern;
  for (const auto& r : list) pattern += r->Hidden ? L'H' : L'.';
  return pattern;
}

TEST(DuplicateFilter, WhichRecordsAreHidden) {
  struct Case { std::initializer_list<Entry> entries; const wchar_t* hidden; const char* what; }
  cases[] = {
      {{{L"Notes"}, {L"NOTES"}, {L"notes"}}, L".HH", "names differing in case fold into the first"},
      {{{L"Notes"}, {L"Other"}}, L"..", "different names stay"},
      {{{L"Lib", true, L"MsiExec.exe /X{A}"}}, L"H", "system component removed by msiexec /x"},
      {{{L"Lib", true, L"msiexec.exe /x{A}"}}, L"H", "... in any case"},
      {{{L"Lib", true, L"MsiExec.exe /I{A}"}}, L".", "the /I form stays without a twin"},
      {{{L"Lib", true, L"MsiExec.exe /I{A}"}, {L"lib"}}, L"H.", "a system component gives way"},
      {{{L"Lib", true}, {L"Lib", true}, {L"Lib"}}, L"HH.",
       "each system component gives way to the next of its name"},
      {{{L"Lib"}, {L"Lib", true}}, L".H", "a later system component is folded into a normal one"},
      {{{L"Lib", false, L"MsiExec.exe /X{A}"}, {L"Lib"}}, L".H", "only system components are hidden by /X"},
      {{{L"\u00e4pp"}, {L"\u00c4PP"}}, L"..", "only ASCII letters fold"},
  };
  for (const auto& c : cases) {
    TSoftInfoList list = MakeList(c.entries);
    FilterDuplicates(list);
    EXPECT_EQ(HiddenPattern(list), c.hidden) << c.what;
  }
}

TEST(DuplicateFilter, SurvivorCollectsTheOthersData) {
  TSoftInfoList list = MakeList({{L"Notes"}, {L"notes"}, {L"NOTES"}});
  TSoftInfo& first = *list[0];
  first.Publisher = L"-";
  first.DisplayVersion = L"";
  list[1]->Publisher = L"Tavik";
  list[1]->DisplayVersion = L"2.0";
  list[1]->Size = 4096;
  list[1]->UseSize = L"4.00 KB";
  list[1]->DisplayIcon = L"n.exe";
  list[1]->InstallLocation = L"C:\\Notes";
  list[1]->Readme = L"r.txt";
  list[1]->IconIndex = 3;
  list[1]->InstallDate = L"1/2/2020";
  list[1]->InstallDateT = TDateTime(43832);
  list[2]->DisplayVersion = L"3.0";
  list[2]->URLInfoAbout = L"about";
  list[2]->Size = 8192;
  FilterDuplicates(list);
  EXPECT_EQ(first.Publisher, L"-");  // "-" is a value, not an empty field
  EXPECT_EQ(first.DisplayVersion, L"2.0");
  EXPECT_EQ(first.URLInfoAbout, L"about");
  EXPECT_EQ(first.Size, 4096);
  EXPECT_EQ(first.UseSize, L"4.00 KB");
  EXPECT_EQ(first.DisplayIcon, L"n.exe");
  EXPECT_EQ(first.InstallLocation, L"C:\\Notes");
  EXPECT_EQ(first.Readme, L"r.txt");
  EXPECT_EQ(first.IconIndex, 3);
  EXPECT_EQ(first.InstallDate, L"1/2/2020");
  EXPECT_EQ(first.InstallDateT.Days(), 43832);
}

TEST(DuplicateFilter, SystemComponentHandsItsDataToTheNormalEntry) {
  TSoftInfoList list = MakeList({{L"Runtime", true}, {L"Runtime"}});
  list[0]->InstallLocation = L"C:\\Runtime";
  list[0]->Size = 2048;
  list[0]->UseSize = L"2.00 KB";
  FilterDuplicates(list);
  EXPECT_TRUE(list[0]->Hidden);
  EXPECT_EQ(list[1]->InstallLocation, L"C:\\Runtime");
  EXPECT_EQ(list[1]->Size, 2048);
}

TEST(DuplicateFilter, SecondPassHidesCopiesOfFirstPassRecords) {
  // The second view's pass runs the filter over the whole list: a copy of a record of the first
  // pass is hidden, and records hidden before stay hidden without taking part.
  TSoftInfoList list = MakeList({{L"Notes"}, {L"Tool"}});
  list[1]->Hidden = true;
  auto copy = MakeList({{L"NOTES"}, {L"Tool"}});
  for (auto& r : copy) list.push_back(std::move(r));
  FilterDuplicates(list);
  EXPECT_EQ(HiddenPattern(list), L".HH.");
}

TEST(MergeSoftInfo, FillsOnlyEmptyFields) {
  TSoftInfo target, source;
  target.HelpLink = L"mine";
  source.HelpLink = L"theirs";
  source.URLUpdateInfo = L"upd";
  target.Size = 0;
  target.UseSize = L"0 Byte";
  source.Size = 0;
  source.UseSize = L"x";
  target.IconIndex = 0;
  source.IconIndex = -2;
  MergeSoftInfo(target, source);
  EXPECT_EQ(target.HelpLink, L"mine");
  EXPECT_EQ(target.URLUpdateInfo, L"upd");
  EXPECT_EQ(target.UseSize, L"0 Byte");
  EXPECT_EQ(target.IconIndex, -2);
  EXPECT_EQ(target.DisplayName, L"");  // names, commands and flags are never merged
}

}  // namespace
}  // namespace tavik
