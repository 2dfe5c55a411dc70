/*
 * Tests for ExpandPathVariables, ProfilesRootOf and CleanUninstallCommand run against a machine
 * described by a table. TableFolders gives each PathFolder a distinct path from a map, and reports
 * a folder as existing only if a test has added it to a set. Expansion replaces one placeholder
 * token with its folder. Clean-up strips quotes, prefixes and doubled backslashes, removes
 * launcher names by the given LauncherRule, and expands variables.
 */
#include "inventory/path_variables.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "sys/text.h"

namespace tavik {
namespace {

// A machine described by a table: each folder has a recognisable value.
class TableFolders : public PathFolderSource {
 public:
  // A folder missing from the map gives an empty string, which one of the tests below relies on.
  std::wstring Folder(PathFolder folder) const override {
    auto it = folders.find(folder);
    return it == folders.end() ? std::wstring() : it->second;
  }
  // Only paths a test has inserted exist, so by default every folder looked up is missing.
  bool FolderExists(const std::wstring& path) const override { return existing.count(path) != 0; }

  // Each folder has its own path, so an expanded result shows which folder the token came from.
  std::map<PathFolder, std::wstring> folders = {
      {PathFolder::System, L"C:\\Windows\\system32"},
      {PathFolder::Windows, L"C:\\Windows"},
      {PathFolder::DesktopDirectory, L"C:\\Users\\ann\\Desktop"},
      {PathFolder::AppData, L"C:\\Users\\ann\\AppData\\Roaming"},
      {PathFolder::ProgramFiles, L"C:\\Program Files"},
      {PathFolder::UserProfile, L"C:\\Users\\ann"},
      {PathFolder::Programs, L"C:\\Users\\ann\\Start Menu\\Programs"},
      {PathFolder::StartMenu, L"C:\\Users\\ann\\Start Menu"},
      {PathFolder::Startup, L"C:\\Users\\ann\\Start Menu\\Programs\\Startup"},
      {PathFolder::CommonFiles, L"C:\\Program Files\\Common Files"},
      {PathFolder::Favorites, L"C:\\Users\\ann\\Favorites"},
      {PathFolder::ProfilesRoot, L"C:\\Users"},
      {PathFolder::CommonPrograms, L"C:\\ProgramData\\Start Menu\\Programs"},
      {PathFolder::CommonDesktop, L"C:\\Users\\Public\\Desktop"},
      {PathFolder::CommonFavorites, L"C:\\Users\\Public\\Favorites"},
      {PathFolder::CommonAppData, L"C:\\ProgramData"},
  };
  std::set<std::wstring> existing;
};

// Each token is followed by "\Tool\x.exe". Some results are derived rather than looked up: %TEMP%
// is the Windows folder plus "\temp", %ROOTDRIVE% is "C:", and %QUICKLAUNCH% is built from
// AppData. Several tokens resolve to a folder other than their text suggests, such as
// %SYSTEMDRIVE% to the system folder, and the table keeps them as they are.
TEST(PathVariables, EveryTokenExpandsToItsFolder) {
  TableFolders f;
  struct Case { const wchar_t* token; std::wstring folder; } cases[] = {
      {L"%SYSDIR%", L"C:\\Windows\\system32"},
      {L"%WINDIR%", L"C:\\Windows"},
      {L"%DESKTOP%", L"C:\\Users\\ann\\Desktop"},
      {L"%TEMP%", L"C:\\Windows\\temp"},
      {L"%ROOTDRIVE%", L"C:"},
      {L"%APPDATA%", L"C:\\Users\\ann\\AppData\\Roaming"},
      {L"%PROGRAMFILES%", L"C:\\Program Files"},
      {L"%USERROOT%", L"C:\\Users\\ann"},
      {L"%PROGRAMS%", L"C:\\Users\\ann\\Start Menu\\Programs"},
      {L"%STARTMENU%", L"C:\\Users\\ann\\Start Menu"},
      {L"%STARTUP%", L"C:\\Users\\ann\\Start Menu\\Programs\\Startup"},
      {L"%QUICKLAUNCH%",
       L"C:\\Users\\ann\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch"},
      {L"%COMMONFILES%", L"C:\\Program Files\\Common Files"},
      {L"%FAVORITES%", L"C:\\Users\\ann\\Favorites"},
      {L"%DAS%", L"C:\\Users"},
      {L"%RECYCLE%", L"C:\\Recycler"},
      {L"%WINDOWS%", L"C:\\Windows"},
      {L"%SYSTEM%", L"C:\\Windows\\system32"},
      {L"%COMMON_PROGRAMS%", L"C:\\Program Files\\Common Files"},
      {L"%COMMON_STARTMENU%", L"C:\\ProgramData\\Start Menu\\Programs"},
      {L"%COMMON_DESKTOP%", L"C:\\Users\\Public\\Desktop"},
      {L"%COMMON_FAVORITES%", L"C:\\Users\\Public\\Favorites"},
      {L"%COMMON_DATAPATH%", L"C:\\ProgramData"},
      {L"%DATAPATH%", L"C:\\Users\\ann\\AppData\\Roaming"},
      {L"%PROGRAM_FILES%", L"C:\\Program Files"},
      {L"PROGRAMFILESDIR+", L"C:\\Program Files"},
      {L"%SYSTEMDRIVE%", L"C:\\Windows\\system32"},
      {L"SYSTEMROOT+", L"C:\\Windows\\system32"},
      {L"COMMONPROGRAMS+", L"C:\\ProgramData\\Start Menu\\Programs"},
      {L"%DESKTOPDIRECTORY%", L"C:\\Users\\ann\\Desktop"},
      {L"DESKTOPDIR+", L"C:\\Users\\ann\\Desktop"},
      {L"%COMMON_DESKTOPDIRECTORY%", L"C:\\Users\\Public\\Desktop"},
      {L"STARTUPFOLDER+", L"C:\\Users\\ann\\Start Menu\\Programs\\Startup"},
      {L"%ALLUSERS_APPDATA%", L"C:\\ProgramData"},
      {L"%START_MENU%", L"C:\\Users\\ann\\Start Menu"},
      {L"%START_MENUALL%", L"C:\\Users\\ann\\Start Menu"},
      {L"%START_PROGRAMSALL%", L"C:\\Program Files"},
      {L"%START_PROGRAMS%", L"C:\\Program Files"},
      {L"%SYSTEMDISKROOT%", L"C:"},
      {L"%USERPROFILE%", L"C:\\Users\\ann"},
      {L"%DOWNLOADEDPROGRAMFILES%", L"C:\\Windows\\Downloaded Program Files"},
      {L"%USERDOCUMENTS%", L"C:\\Users"},
      {L"%%LOCALAPPDATA%%", L"C:\\Users"},
  };
  // The count guards against the table losing a row without anyone noticing.
  ASSERT_EQ(std::size(cases), 43u);
  for (const auto& c : cases) {
    std::wstring text = std::wstring(c.token) + L"\\Tool\\x.exe";
    ExpandPathVariables(text, f);
    EXPECT_EQ(text, c.folder + L"\\Tool\\x.exe") << "token: " << ToUtf8(c.token);
  }
}

// One call expands only one token: whichever comes first in the expander's own table, matched in
// any case, with every occurrence replaced. So in "%WINDIR%\a %SYSDIR%\b" only %SYSDIR% changes.
TEST(PathVariables, FirstTokenOfTheTableWinsAndOnlyItIsExpanded) {
  TableFolders f;
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      // Mixed case matches; every occurrence of the winning token is replaced.
      {L"%ProgramFiles%\\A;%PROGRAMFILES%\\B", L"C:\\Program Files\\A;C:\\Program Files\\B"},
      {L"programfilesdir+\\Tool", L"C:\\Program Files\\Tool"},
      {L"%SystemDrive%\\x", L"C:\\Windows\\system32\\x"},
      // The system folder comes first in the table, whatever the order in the text.
      {L"%WINDIR%\\a %SYSDIR%\\b", L"%WINDIR%\\a C:\\Windows\\system32\\b"},
      {L"%TEMP% %APPDATA%", L"C:\\Windows\\temp %APPDATA%"},
      // Unknown placeholders and plain text stay as they are.
      {L"%NOSUCH%\\x", L"%NOSUCH%\\x"},
      {L"", L""},
      {L"%windir", L"%windir"},
  };
  for (const auto& c : cases) {
    std::wstring text = c.in;
    ExpandPathVariables(text, f);
    EXPECT_EQ(text, c.out) << "input: " << ToUtf8(c.in);
  }
}

// With no folder inserted, %RECYCLE% gives "C:\Recycler". Once "C:\Recycled" exists, it is used
// instead.
TEST(PathVariables, RecycleFolderPrefersRecycled) {
  TableFolders f;
  f.existing.insert(L"C:\\Recycled");
  std::wstring text = L"%RECYCLE%\\x";
  ExpandPathVariables(text, f);
  EXPECT_EQ(text, L"C:\\Recycled\\x");
}

// A folder the source does not know replaces its token with nothing, leaving the leading backslash
// of the rest.
TEST(PathVariables, UnknownFoldersGiveEmptyReplacements) {
  TableFolders f;
  f.folders.erase(PathFolder::Favorites);
  std::wstring text = L"%FAVORITES%\\Links";
  ExpandPathVariables(text, f);
  EXPECT_EQ(text, L"\\Links");
}

// The rows fix the results: a Vista-style AppData path loses three components and an older
// "Application Data" path loses two. A short path is returned unchanged, and an empty one stays
// empty.
TEST(PathVariables, ProfilesRoot) {
  struct Case { const wchar_t* appData; const wchar_t* root; } cases[] = {
      {L"C:\\Users\\ann\\AppData\\Roaming", L"C:\\Users"},
      {L"C:\\Documents and Settings\\ann\\Application Data", L"C:\\Documents and Settings"},
      {L"D:\\Profiles", L"D:\\Profiles"},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProfilesRootOf(c.appData), c.root) << ToUtf8(c.appData);
}

TEST(CommandCleanUp, QuotesPrefixesBackslashesAndVariables) {
  TableFolders f;
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"", L""},
      {L"\"C:\\Program Files\\Tool\\unins000.exe\"", L"C:\\Program Files\\Tool\\unins000.exe"},
      {L"\\??\\C:\\Tool\\x.exe", L"C:\\Tool\\x.exe"},
      {L"C:\\\\Tool\\\\bin\\\\x.exe /S", L"C:\\Tool\\bin\\x.exe /S"},
      {L"  \"%ProgramFiles%\\Tool\\u.exe\"  ", L"C:\\Program Files\\Tool\\u.exe"},
      // A Visual Basic uninstaller (its callers upper-case the command first): what follows
      // the switch, less one character.
      {L"C:\\WINDOWS\\ST6UNST.EXE -N \"C:\\PROGRAM FILES\\APP\\ST6UNST.LOG\"",
       L"C:\\PROGRAM FILES\\APP\\ST6UNST.LOG"},
      {L"ST6UNST.EXE -N", L""},
      // The driver package installer: the .INF file named after "/U ".
      {L"C:\\Drivers\\DPINST.EXE /U C:\\Drivers\\pad.INF /S", L"C:\\Drivers\\pad.INF"},
      {L"DPINST64.EXE /Q /U C:\\d\\x.INF", L"C:\\d\\x.INF"},
      // Without "/U " or without ".INF" after it the command stays as it was.
      {L"C:\\Drivers\\DPINST.EXE /S", L"C:\\Drivers\\DPINST.EXE /S"},
      {L"C:\\x.INF DPINST32.EXE /U C:\\d\\x.sys", L"C:\\x.INF DPINST32.EXE /U C:\\d\\x.sys"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CleanUninstallCommand(c.in, LauncherRule::Anywhere, f), c.out)
        << "input: " << ToUtf8(c.in);
}

TEST(CommandCleanUp, LauncherRules) {
  TableFolders f;
  struct Case {
    const wchar_t* in;
    const wchar_t* afterBlank;
    const wchar_t* anywhere;
    const wchar_t* atStartOrAfterBlank;
  } cases[] = {
      {L"RUNDLL32.EXE C:\\T\\t.dll,Uninstall", L"C:\\T\\t.dll,Uninstall",
       L"C:\\T\\t.dll,Uninstall", L"C:\\T\\t.dll,Uninstall"},
      {L"C:\\W\\RUNDLL32.EXE C:\\T\\t.dll", L"C:\\W\\RUNDLL32.EXE C:\\T\\t.dll", L"C:\\W\\ C:\\T\\t.dll",
       L"C:\\W\\RUNDLL32.EXE C:\\T\\t.dll"},
      {L"C:\\W\\x.exe RUNDLL32 a", L"C:\\W\\x.exe  a", L"C:\\W\\x.exe  a", L"C:\\W\\x.exe  a"},
      // Names are matched in exact case only.
      {L"rundll32.exe t.dll", L"rundll32.exe t.dll", L"rundll32.exe t.dll", L"rundll32.exe t.dll"},
      // "RUNDLL.EXE" first, then "RUNDLL" takes what a longer name left.
      {L"RUNDLL.EXE x RUNDLLX", L"x X", L"x X", L"x X"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CleanUninstallCommand(c.in, LauncherRule::AfterBlank, f), Trim(c.afterBlank))
        << "after blank: " << ToUtf8(c.in);
    EXPECT_EQ(CleanUninstallCommand(c.in, LauncherRule::Anywhere, f), Trim(c.anywhere))
        << "anywhere: " << ToUtf8(c.in);
    EXPECT_EQ(CleanUninstallCommand(c.in, LauncherRule::AtStartOrAfterBlank, f),
              Trim(c.atStartOrAfterBlank))
        << "at start or after blank: " << ToUtf8(c.in);
  }
}

// After the quotes go, the text is " RUNDLL32 t.dll". AfterBlank keeps the name and only the outer
// blank is trimmed, while AtStartOrAfterBlank removes it and leaves "t.dll".
TEST(CommandCleanUp, BlankAtTheFirstCharacterDoesNotCountAfterABlank) {
  TableFolders f;
  // The "after a blank" rule wants the blank past the first character; the third rule does not.
  // Quotes go first, so the text that the rule sees begins with the blank.
  const wchar_t* command = L"\" RUNDLL32 t.dll\"";
  EXPECT_EQ(CleanUninstallCommand(command, LauncherRule::AfterBlank, f), L"RUNDLL32 t.dll");
  EXPECT_EQ(CleanUninstallCommand(command, LauncherRule::AtStartOrAfterBlank, f), L"t.dll");
}

}  // namespace
}  // namespace tavik
