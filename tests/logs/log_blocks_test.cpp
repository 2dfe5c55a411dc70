#include "logs/log_blocks.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

using Lines = std::vector<std::wstring>;

std::string Joined(const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += ToUtf8(line) + "|";
  return text;
}

TEST(LogBlocks, FileNameAndTimeAreZeroPaddedWhateverTheLocale) {
  struct Case {
    CivilDateTime time; const wchar_t* file; const wchar_t* text;
  } cases[] = {
      {{2011, 3, 15, 9, 5, 7}, L"2011-03-15.log", L"2011-03-15 09:05:07"},
      {{1999, 12, 31, 23, 59, 59}, L"1999-12-31.log", L"1999-12-31 23:59:59"},
      {{2024, 1, 1, 0, 0, 0, 999}, L"2024-01-01.log", L"2024-01-01 00:00:00"},
      {{987, 6, 7, 12, 0, 0}, L"0987-06-07.log", L"0987-06-07 12:00:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogFileName(c.time), c.file) << ToUtf8(c.file);
    EXPECT_EQ(LogTimeText(c.time), c.text) << ToUtf8(c.text);
  }
}

TEST(LogBlocks, HeaderHasSevenLines) {
  std::wstring rule(36, L'=');
  EXPECT_EQ(LogHeaderLines(L"2.1.0.5", L"Windows 7", {2011, 3, 15, 14, 2, 30}),
            (Lines{rule, L"Tavik Uninstaller Log", L"Application Version:2.1.0.5", L"Windows 7",
                   L"Time:2011-03-15 14:02:30", rule, L""}));
  // No version resource and a system without a name: the lines stay, empty after the label.
  EXPECT_EQ(LogHeaderLines(L"", L"", {2030, 10, 2, 8, 0, 1}),
            (Lines{rule, L"Tavik Uninstaller Log", L"Application Version:", L"",
                   L"Time:2030-10-02 08:00:01", rule, L""}));
}

TEST(LogBlocks, UninstallBlockKeepsTheWholeName) {
  TUninstallLogEntry standard;
  standard.Name = L"Demo Tool (x86) 1.0";
  standard.DateText = L"3/15/2011 2:02:30 PM";
  EXPECT_EQ(UninstallBlockLines(standard),
            (Lines{L"[Demo Tool (x86) 1.0]", L"Operation:Standard Uninstall",
                   L"Date:3/15/2011 2:02:30 PM", L""}));

  TUninstallLogEntry forced;
  forced.Name = L"setup.exe";
  forced.OperationLabel = L"Vorgang";
  forced.Operation = L"Erzwungen";
  forced.DateLabel = L"Datum";
  forced.DateText = L"15.03.2011 14:02:30";
  EXPECT_EQ(UninstallBlockLines(forced),
            (Lines{L"[setup.exe]", L"Vorgang:Erzwungen", L"Datum:15.03.2011 14:02:30", L""}));

  TUninstallLogEntry notRun = standard;
  notRun.Result = L"Not run: the uninstaller could not be started (error 2).";
  EXPECT_EQ(UninstallBlockLines(notRun),
            (Lines{L"[Demo Tool (x86) 1.0]", L"Operation:Standard Uninstall",
                   L"Date:3/15/2011 2:02:30 PM",
                   L"Result:Not run: the uninstaller could not be started (error 2).", L""}));
}

TEST(LogBlocks, DeletedItemLines) {
  struct Case {
    TDeletedItem item; const wchar_t* line;
  } cases[] = {
      {TDeletedRegistryItem{RegistryRoot::CurrentUser, L"Software\\Demo", L"", L""},
       L"Deleted Registry Key HKEY_CURRENT_USER\\Software\\Demo"},
      {TDeletedRegistryItem{RegistryRoot::LocalMachine, L"Software\\Run", L"Demo", L"C:\\d.exe"},
       L"Deleted Registry Value HKEY_LOCAL_MACHINE\\Software\\Run | Demo - C:\\d.exe"},
      // An empty value name with data is the key's default value.
      {TDeletedRegistryItem{RegistryRoot::ClassesRoot, L"CLSID\\{1}", L"", L"demo.dll"},
       L"Deleted Registry Value HKEY_CLASSES_ROOT\\CLSID\\{1} | Default - demo.dll"},
      // A named value without data is still a value.
      {TDeletedRegistryItem{RegistryRoot::Users, L"S-1\\Demo", L"Flag", L""},
       L"Deleted Registry Value HKEY_USERS\\S-1\\Demo | Flag - "},
      {TDeletedFileItem{L"C:\\Program Files\\Demo\\demo.exe", false},
       L"Deleted File C:\\Program Files\\Demo\\demo.exe"},
      {TDeletedFileItem{L"C:\\Program Files\\Demo (old)", true},
       L"Deleted Folder C:\\Program Files\\Demo (old)"},
      // A file in use goes at the next start, and the log says so.
      {TDeletedFileItem{L"C:\\Demo\\demo.dll", false, true, L"in use", true},
       L"Deleted at next start File C:\\Demo\\demo.dll"},
      // What was not deleted says so, with the reason when there is one.
      {TDeletedRegistryItem{RegistryRoot::LocalMachine, L"Software\\Demo", L"", L"", false,
                            L"access denied"},
       L"Not Deleted Registry Key HKEY_LOCAL_MACHINE\\Software\\Demo (access denied)"},
      {TDeletedRegistryItem{RegistryRoot::CurrentUser, L"Software\\Run", L"Demo", L"d.exe", false,
                            L""},
       L"Not Deleted Registry Value HKEY_CURRENT_USER\\Software\\Run | Demo - d.exe"},
      {TDeletedFileItem{L"C:\\Demo\\a.txt", false, false, L"a link"},
       L"Not Deleted File C:\\Demo\\a.txt (a link)"},
      {TDeletedFileItem{L"C:\\Users\\root\\Downloads", true, false, L"a user's folder"},
       L"Not Deleted Folder C:\\Users\\root\\Downloads (a user's folder)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DeletedItemLine(c.item), c.line) << ToUtf8(c.line);
}

TEST(LogBlocks, LeftoverBlockCutsNamesAtTheirFirstParenthesis) {
  TLeftoverLogEntry entry;
  entry.NodeText = L"Demo Tool (x86) (3)";
  entry.DateText = L"3/15/2011 2:02:30 PM";
  entry.Groups = {
      {L"Registry (2)",
       {TDeletedRegistryItem{RegistryRoot::CurrentUser, L"Software\\Demo", L"", L""},
        TDeletedRegistryItem{RegistryRoot::LocalMachine, L"Software\\Run", L"", L"demo.exe"}}},
      {L"File (1)", {TDeletedFileItem{L"C:\\Demo", true}}},
  };
  EXPECT_EQ(LeftoverBlockLines(entry),
            (Lines{L"[Demo Tool ]", L"Operation:Powerful Scan", L"Date:3/15/2011 2:02:30 PM", L"",
                   L"------Registry ------",
                   L"Deleted Registry Key HKEY_CURRENT_USER\\Software\\Demo",
                   L"Deleted Registry Value HKEY_LOCAL_MACHINE\\Software\\Run | Default - demo.exe",
                   L"", L"------File ------", L"Deleted Folder C:\\Demo", L""}))
      << Joined(LeftoverBlockLines(entry));

  // A node without a count and a group without items; no groups at all.
  TLeftoverLogEntry bare;
  bare.NodeText = L"Plain";
  bare.Groups = {{L"File", {}}};
  EXPECT_EQ(LeftoverBlockLines(bare),
            (Lines{L"[Plain]", L"Operation:Powerful Scan", L"Date:", L"", L"------File------",
                   L""}))
      << Joined(LeftoverBlockLines(bare));
  bare.Groups.clear();
  EXPECT_EQ(LeftoverBlockLines(bare),
            (Lines{L"[Plain]", L"Operation:Powerful Scan", L"Date:", L""}));
}

}  // namespace
}  // namespace tavik
