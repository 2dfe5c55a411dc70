/*
 * Checks the pure helpers behind uninstall entries without touching the registry. The tests cover
 * which names count as updates, which entries are skipped, how install dates parse, when a
 * product-code key wants its cached package, and how BuildSoftInfo turns raw values into a
 * TSoftInfo. Each table-driven test prints the input on failure so the failing case can be
 * identified.
 */
#include "inventory/uninstall_entry.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

// A KB number makes a name an update in any letter case and with any publisher. Service Pack
// counts only when written with a space and when the publisher begins with the platform vendor's
// name, in any case.
TEST(UninstallEntry, UpdatesByName) {
  struct Case { const wchar_t* name; const wchar_t* publisher; bool update; } cases[] = {
      {L"Security Update for Windows (KB2918614)", L"Microsoft Corporation", true},
      {L"Hotfix kb123", L"", true},
      {L"Hotfix Kb123", L"Someone", true},
      {L"Update for Microsoft Office 2010 (KB2553347) 32-Bit Edition", L"Microsoft", true},
      {L"KB4023057", L"", true},
      // Only a knowledge-base number counts: "KB" at a word's start followed by a digit.
      {L"Skb Notes", L"Tavik", false},
      {L"QuickBooks", L"Intuit", false},
      {L"SketchBook", L"Autodesk", false},
      {L"KBase Reader", L"Tavik", false},
      {L"Sound KB", L"Tavik", false},
      {L"ABKB123 Tool", L"Tavik", false},
      {L"Keyboard Mapper", L"Tavik", false},
      {L"Windows XP Service Pack 3", L"Microsoft Corporation", true},
      {L"Windows XP service pack 3", L"MICROSOFT", true},
      {L"Office Service Pack 2", L"Contoso", false},
      {L"Service-Pack 2", L"Microsoft", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsUpdateEntry(c.name, c.publisher), c.update) << ToUtf8(c.name);
}

// An empty name or an empty uninstall command is always skipped. Letter case in the command and a
// leading space in it both keep a regsvr32 entry from being skipped, as does a different
// publisher.
TEST(UninstallEntry, SkippedEntries) {
  struct Case {
    const wchar_t* name; const wchar_t* command; const wchar_t* publisher; bool skipped;
  } cases[] = {
      {L"", L"u.exe", L"", true},
      {L"Tool", L"", L"", true},
      {L"Tool", L"u.exe", L"", false},
      // Microsoft's regsvr32 registrations, spelled exactly so at the first character.
      {L"Viewer", L"regsvr32 /u /s x.dll", L"Microsoft Corporation", true},
      {L"Viewer", L"regsvr32 /u /s x.dll", L"MICROSOFT", true},
      {L"Viewer", L"REGSVR32 /u /s x.dll", L"Microsoft", false},
      {L"Viewer", L"Regsvr32 /u x.dll", L"Microsoft", false},
      {L" regsvr32 /u x.dll", L" regsvr32 /u x.dll", L"Microsoft", false},
      {L"Viewer", L"regsvr32 /u /s x.dll", L"Contoso", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSkippedEntry(c.name, c.command, c.publisher), c.skipped)
        << ToUtf8(c.name) << " / " << ToUtf8(c.command) << " / " << ToUtf8(c.publisher);
}

// Only digit strings of seven or eight characters that form a real calendar date parse. A leap day
// is checked against its year, a zero month or day is rejected, and any separator, letter or
// leading space fails.
TEST(UninstallEntry, InstallDates) {
  struct Case { const wchar_t* text; bool valid; int y, m, d; } cases[] = {
      {L"20261213", true, 2026, 12, 13},
      {L"19991231", true, 1999, 12, 31},
      {L"20240229", true, 2024, 2, 29},
      {L"20230229", false, 0, 0, 0},
      {L"20231301", false, 0, 0, 0},  // month 13
      {L"20230100", false, 0, 0, 0},
      {L"2023-01-15", false, 0, 0, 0},  // already separated
      {L"01/15/2023", false, 0, 0, 0},  // month/day/year
      {L"1/15/2023", false, 0, 0, 0},
      {L"2023115", true, 2023, 11, 5},  // seven digits still read as year, month, day
      {L"202311", false, 0, 0, 0},
      {L"2023", false, 0, 0, 0},
      {L"", false, 0, 0, 0},
      {L"2023011x", false, 0, 0, 0},
      {L" 20230115", false, 0, 0, 0},
      {L"00000000", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto date = ParseInstallDate(c.text);
    EXPECT_EQ(date.has_value(), c.valid) << ToUtf8(c.text);
    // Values are compared only when both sides expect a date, so a wrongly accepted text fails on
    // has_value alone.
    if (date && c.valid) EXPECT_EQ(*date, *TDateTime::FromDate(c.y, c.m, c.d)) << ToUtf8(c.text);
  }
}

TEST(UninstallEntry, ProductCodeKeysWantTheCachedPackage) {
  const std::wstring base = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  UninstallEntryValues values;
  EXPECT_TRUE(WantsCachedPackage(values, base + L"{12345678-ABCD-EF01-2345-6789ABCDEF01}"));
  EXPECT_FALSE(WantsCachedPackage(values, base + L"Tavik Notes"));
  // Both braces must be within the last 38 characters.
  EXPECT_FALSE(WantsCachedPackage(values, base + L"{12345678-ABCD-EF01-2345-6789ABCDEF01}xx"));
  // Only the braces are checked; an empty pair already counts as a product code.
  EXPECT_TRUE(IsProductCodeKey(L"{}"));
  // A system component never wants the cached package, and neither does an entry whose uninstall
  // command already calls MsiExec.
  values.SystemComponent = 1;
  EXPECT_FALSE(WantsCachedPackage(values, base + L"{12345678-ABCD-EF01-2345-6789ABCDEF01}"));
  values.SystemComponent = 0;
  values.UninstallString = L"MsiExec.exe /X{...}";
  EXPECT_FALSE(WantsCachedPackage(values, base + L"{12345678-ABCD-EF01-2345-6789ABCDEF01}"));
}

TEST(UninstallEntry, RecordFieldsFromValues) {
  UninstallEntryValues values;
  values.DisplayName = L"  Tavik Notes\t";
  values.UninstallString = L"\"C:\\Program Files\\Notes\\uninst.exe\"";
  values.Publisher = L" ";
  values.HelpLink = L"";
  values.DisplayVersion = L" 1.2 ";
  values.URLInfoAbout = L" https://example.invalid/about ";
  values.InstallDate = L"20261213";
  values.DisplayIcon = L"C:\\n.exe,0";
  values.Readme = L"readme.txt";
  // 1536 KB becomes 1536 * 1024 = 1572864 bytes, which is exactly 1.5 MB. With two decimals and
  // the configured comma it shows as "1,50 MB".
  values.EstimatedSize = 1536;
  values.SystemComponent = 1;
  RecordFormats formats;
  formats.decimalSeparator = L',';
  // Fixed day.month.year formatting makes the expected InstallDate independent of the machine's
  // locale.
  formats.shortDate = [](TDateTime d) {
    CivilDateTime c = d.ToCivil();
    return std::to_wstring(c.day) + L"." + std::to_wstring(c.month) + L"." + std::to_wstring(c.year);
  };
  TDateTime now(46369.25);
  auto r = BuildSoftInfo(values, L"HKEY_CURRENT_USER", L"\\SOFTWARE\\X", true, now, formats);
  EXPECT_EQ(r->DisplayName, L"Tavik Notes");
  // A blank or empty publisher or help link becomes a dash. Display name and version are trimmed,
  // but the about link is not.
  EXPECT_EQ(r->Publisher, L"-");
  EXPECT_EQ(r->HelpLink, L"-");
  EXPECT_EQ(r->DisplayVersion, L"1.2");
  EXPECT_EQ(r->URLInfoAbout, L" https://example.invalid/about ");  // as stored
  EXPECT_EQ(r->UninstallString, values.UninstallString);
  EXPECT_EQ(r->Size, 1536 * 1024);
  EXPECT_EQ(r->UseSize, L"1,50 MB");
  EXPECT_EQ(r->InstallDate, L"13.12.2026");
  EXPECT_EQ(r->InstallDateT.Days(), 46369);
  EXPECT_EQ(r->LastAccessDate, now);
  EXPECT_EQ(r->RootKey, L"HKEY_CURRENT_USER");
  EXPECT_EQ(r->KeyPath, L"\\SOFTWARE\\X");
  EXPECT_TRUE(r->Is64Bit);
  EXPECT_TRUE(r->IsSystemComponent);
  EXPECT_FALSE(r->IsUpdate || r->IsToolbar || r->Hidden);
  EXPECT_EQ(r->IconIndex, 0);
  EXPECT_EQ(r->ImageIndex, 0);

  // No size and no date: "0 Byte" and an unknown date; a negative size keeps its sign.
  values.EstimatedSize = 0;
  values.InstallDate = L"2026-12-13";
  // Only the value 1 sets IsSystemComponent; 2 does not.
  values.SystemComponent = 2;
  r = BuildSoftInfo(values, L"HKEY_LOCAL_MACHINE", L"\\K", false, now, formats);
  // A zero size prints in bytes rather than megabytes.
  EXPECT_EQ(r->UseSize, L"0 Byte");
  EXPECT_EQ(r->InstallDate, L"");
  EXPECT_TRUE(r->InstallDateT.IsZero());
  EXPECT_FALSE(r->IsSystemComponent);
  values.EstimatedSize = -1;
  r = BuildSoftInfo(values, L"HKEY_LOCAL_MACHINE", L"\\K", false, now, formats);
  // -1 KB times 1024 gives -1024. Negative sizes are shown as bytes, not scaled to megabytes.
  EXPECT_EQ(r->Size, -1024);
  EXPECT_EQ(r->UseSize, L"-1024 Byte");
}

}  // namespace
}  // namespace tavik
