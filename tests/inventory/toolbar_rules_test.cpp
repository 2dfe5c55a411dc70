/*
 * Checks the rules that turn toolbars into inventory records and tie them to programs: building
 * records for a class-registered toolbar and for a Firefox extension, recognising toolbar and
 * Firefox names, deriving Firefox folders, hiding repeated toolbar records, and handing a toolbar
 * to the program that holds it. In these tests the TSoftInfoList holds programs first and toolbars
 * after them; HideRepeatedToolbars and MatchToolbarsToPrograms take the index where the part they
 * may change begins. MatchToolbarsToPrograms gets the short-path lookup as a function, so made-up
 * paths work without touching the disk.
 */
#include "inventory/toolbar_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(ToolbarRecords, CarryTheToolbarAndTheDefaultsOfAProgram) {
  // The install folder is the server file's folder with its trailing backslash; Is64Bit comes from
  // the last argument.
  auto ie = MakeExplorerToolbarRecord(L"{AB-1}", L"Tavik Bar", L"C:\\Program Files\\Tavik\\bar.dll",
                                      true);
  EXPECT_EQ(ie->DisplayName, L"Tavik Bar");
  EXPECT_EQ(ie->ToolbarCLSID, L"{AB-1}");
  EXPECT_EQ(ie->ToolbarFile, L"C:\\Program Files\\Tavik\\bar.dll");
  EXPECT_EQ(ie->InstallLocation, L"C:\\Program Files\\Tavik\\");
  EXPECT_TRUE(ie->Is64Bit);

  // The name is trimmed before " (Firefox)" is added; the file is the extension folder's
  // install.rdf, and there is no class ID.
  auto ff = MakeFirefoxToolbarRecord(L"  Tavik Toolbar ", L"C:\\P\\extensions\\bar@tavik");
  EXPECT_EQ(ff->DisplayName, L"Tavik Toolbar (Firefox)");
  EXPECT_EQ(ff->ToolbarCLSID, L"");
  EXPECT_EQ(ff->ToolbarFile, L"C:\\P\\extensions\\bar@tavik\\install.rdf");
  EXPECT_EQ(ff->InstallLocation, L"C:\\P\\extensions\\bar@tavik\\");
  EXPECT_FALSE(ff->Is64Bit);

  // Both kinds get the same defaults: "-" for help link, publisher and version, empty registry and
  // uninstall fields, zero size and image index, and no flags.
  for (const TSoftInfo* r : {ie.get(), ff.get()}) {
    const std::string name = ToUtf8(r->DisplayName);
    EXPECT_TRUE(r->IsToolbar) << name;
    EXPECT_EQ(r->HelpLink, L"-") << name;
    EXPECT_EQ(r->Publisher, L"-") << name;
    EXPECT_EQ(r->DisplayVersion, L"-") << name;
    EXPECT_TRUE(r->RootKey.empty() && r->KeyPath.empty() && r->UninstallString.empty()) << name;
    EXPECT_TRUE(r->DisplayIcon.empty() && r->InstallDate.empty()) << name;
    EXPECT_EQ(r->Size, 0) << name;
    EXPECT_EQ(r->ImageIndex, 0) << name;
    EXPECT_FALSE(r->Hidden || r->IsUpdate || r->IsSystemComponent) << name;
  }
}

// Installers often store the server path in quotes; the record names the file itself.
TEST(ToolbarRecords, TheServerPathIsUnquoted) {
  // Blanks around the path and its quotes are dropped and an unclosed quote is tolerated; a path
  // empty after unquoting gives an empty folder rather than a bare backslash.
  struct Case { const wchar_t* stored; const wchar_t* file; const wchar_t* folder; } cases[] = {
      {L"\"C:\\Program Files\\Tool\\bar.dll\"", L"C:\\Program Files\\Tool\\bar.dll",
       L"C:\\Program Files\\Tool\\"},
      {L" \"C:\\Tool\\bar.dll\"  ", L"C:\\Tool\\bar.dll", L"C:\\Tool\\"},
      {L"\"C:\\Tool\\bar.dll", L"C:\\Tool\\bar.dll", L"C:\\Tool\\"},  // no closing quote
      {L"C:\\Tool\\bar.dll", L"C:\\Tool\\bar.dll", L"C:\\Tool\\"},
      {L"\"\"", L"", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    auto record = MakeExplorerToolbarRecord(L"{AB-1}", L"Tavik Bar", c.stored, false);
    EXPECT_EQ(record->ToolbarFile, c.file) << ToUtf8(c.stored);
    EXPECT_EQ(record->InstallLocation, c.folder) << ToUtf8(c.stored);
  }
}

TEST(ToolbarRecords, NamesAndFirefoxFolders) {
  // A case-insensitive search for "toolbar" anywhere, even inside a word; a space splitting it
  // defeats the match.
  EXPECT_TRUE(IsToolbarName(L"Tavik TOOLBAR"));
  EXPECT_TRUE(IsToolbarName(L"mytoolbarhelper"));
  EXPECT_FALSE(IsToolbarName(L"Tool bar"));
  // Needs "Mozilla Firefox" in any case; "Firefox" alone does not count.
  EXPECT_TRUE(NamesFirefox(L"Mozilla Firefox 3.6 (x86 en-US)"));
  EXPECT_TRUE(NamesFirefox(L"MOZILLA FIREFOX"));
  EXPECT_FALSE(NamesFirefox(L"Mozilla Thunderbird 3.1"));
  EXPECT_FALSE(NamesFirefox(L"Firefox"));

  // A separator is added only when the folder lacks one; an empty folder stays empty.
  EXPECT_EQ(FirefoxFolder(L"C:\\Users\\me\\AppData\\Roaming"),
            L"C:\\Users\\me\\AppData\\Roaming\\Mozilla\\Firefox\\");
  EXPECT_EQ(FirefoxFolder(L"C:\\AppData\\"), L"C:\\AppData\\Mozilla\\Firefox\\");
  EXPECT_EQ(FirefoxFolder(L""), L"");

  // With relative 1 the path is joined to the Firefox folder as given, forward slash kept; with 0
  // or 2 the path stands alone; "\extensions" is added either way. An empty path, or an empty
  // Firefox folder for a relative path, yields an empty folder.
  struct Case { const wchar_t* firefox; int64_t relative; const wchar_t* path; const wchar_t* folder; }
  cases[] = {
      {L"C:\\A\\Firefox\\", 1, L"Profiles/x.default", L"C:\\A\\Firefox\\Profiles/x.default\\extensions"},
      {L"C:\\A\\Firefox\\", 0, L"D:\\Profile", L"D:\\Profile\\extensions"},
      {L"C:\\A\\Firefox\\", 2, L"D:\\Profile", L"D:\\Profile\\extensions"},
      // No path (no profiles.ini) would name "\extensions" on the current drive.
      {L"C:\\A\\Firefox\\", 1, L"", L""},
      {L"C:\\A\\Firefox\\", 0, L"", L""},
      {L"", 1, L"Profiles/x.default", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirefoxExtensionsFolder(c.firefox, c.relative, c.path), c.folder)
        << ToUtf8(c.firefox) << " relative " << c.relative << " path " << ToUtf8(c.path);
}

// By default a visible record that counts as a toolbar.
struct Toolbar {
  const wchar_t* clsid;
  const wchar_t* file;
  bool hidden = false;
  bool isToolbar = true;
};

TEST(ToolbarRecords, RepeatedRecordsLeaveTheLast) {
  // Pattern letters are H for hidden and . for visible. Class and file compare without case and
  // only the last of equal records stays visible; extensions, having no class, compare by file
  // alone. A later record that is hidden or not a toolbar hides nothing, and with first = 1 record
  // 0 is left as is while record 1 is hidden by record 2.
  struct Case { std::initializer_list<Toolbar> records; size_t first; const char* hidden; const char* what; }
  cases[] = {
      {{{L"{A}", L"a.dll"}, {L"{a}", L"A.DLL"}, {L"{A}", L"a.dll"}}, 0, "HH.", "the last of equal ones stays"},
      {{{L"{A}", L"a.dll"}, {L"{A}", L"b.dll"}}, 0, "..", "another file"},
      {{{L"{A}", L"a.dll"}, {L"{B}", L"a.dll"}}, 0, "..", "another class"},
      {{{L"", L"x\\install.rdf"}, {L"", L"X\\INSTALL.RDF"}}, 0, "H.", "extensions have no class"},
      {{{L"{A}", L"a.dll"}, {L"{A}", L"a.dll", true}}, 0, ".H", "a hidden later record does not count"},
      {{{L"{A}", L"a.dll"}, {L"{A}", L"a.dll", false, false}}, 0, "..", "nor does a program"},
      {{{L"{A}", L"a.dll"}, {L"{A}", L"a.dll"}, {L"{A}", L"a.dll"}}, 1, ".H.",
       "records before those of this call stay"},
  };
  for (const auto& c : cases) {
    TSoftInfoList list;
    for (const auto& t : c.records) {
      // Built as class toolbars even with an empty class, which stands for an extension here.
      auto r = MakeExplorerToolbarRecord(t.clsid, L"Bar", t.file, false);
      r->Hidden = t.hidden;
      r->IsToolbar = t.isToolbar;
      list.push_back(std::move(r));
    }
    HideRepeatedToolbars(list, c.first);
    std::string pattern;
    for (const auto& r : list) pattern += r->Hidden ? 'H' : '.';
    EXPECT_EQ(pattern, c.hidden) << c.what;
  }
}

// A match comes from the program's name holding the toolbar's name, without case; or from the
// toolbar folder being the program folder or an ancestor of it at a whole path part (TAVIK holds
// TAVIK\BIN, not TAVIKX), provided the program's name or the toolbar's long location contains
// "toolbar". Case and trailing backslashes do not matter in the folder test.
TEST(ToolbarMatching, WhichProgramsMatchAToolbar) {
  struct Case {
    const wchar_t* program;
    const wchar_t* programFolder;  // short form
    const wchar_t* toolbar;
    const wchar_t* toolbarFolder;  // short form
    const wchar_t* toolbarLocation;
    bool match;
  } cases[] = {
      // The program's name holds the toolbar's name.
      {L"Tavik Bar Toolbar 2.0", L"", L"tavik BAR toolbar", L"", L"", true},
      {L"Tavik Bar", L"", L"Tavik Bar Toolbar", L"", L"", false},
      // The program's folder holds the toolbar's, and a name or the toolbar's folder says so.
      {L"Tavik Search Toolbar", L"C:\\PROG~1\\TAVIK", L"Tavik Bar", L"C:\\PROG~1\\TAVIK\\",
       L"C:\\Program Files\\Tavik\\", true},
      {L"Tavik Search toolbar", L"c:\\prog~1\\tavik\\", L"Tavik Bar", L"C:\\PROG~1\\TAVIK\\",
       L"C:\\Program Files\\Tavik\\", true},
      {L"Tavik Search", L"C:\\PROG~1\\TAVIKT~1", L"Tavik Bar", L"C:\\PROG~1\\TAVIKT~1\\",
       L"C:\\Program Files\\Tavik Toolbar\\", true},
      {L"Tavik Search", L"C:\\PROG~1\\TAVIK", L"Tavik Bar", L"C:\\PROG~1\\TAVIK\\",
       L"C:\\Program Files\\Tavik\\", false},
      // A toolbar below the program's folder is not held by it, nor is a sibling of a longer name.
      {L"Tavik Toolbar", L"C:\\PROG~1\\TAVIK", L"Widget", L"C:\\PROG~1\\TAVIK\\BIN\\",
       L"C:\\Program Files\\Tavik\\bin\\", false},
      {L"Tavik Toolbar", L"C:\\PROG~1\\TAVIK\\BIN", L"Widget", L"C:\\PROG~1\\TAVIK\\",
       L"C:\\Program Files\\Tavik\\", true},
      {L"Tavik Toolbar", L"C:\\PROG~1\\TAVIKX", L"Widget", L"C:\\PROG~1\\TAVIK\\",
       L"C:\\Program Files\\Tavik\\", false},
      // Empty names and folders are held by nothing.
      {L"Tavik Toolbar", L"", L"", L"", L"", false},
      {L"Tavik Toolbar", L"C:\\PROG~1\\TAVIK", L"", L"", L"C:\\Program Files\\Tavik\\", false},
      {L"", L"", L"", L"", L"Toolbar", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToolbarMatchesProgram(c.program, c.programFolder, c.toolbar, c.toolbarFolder,
                                    c.toolbarLocation),
              c.match)
        << "program \"" << ToUtf8(c.program) << "\" in \"" << ToUtf8(c.programFolder)
        << "\", toolbar \"" << ToUtf8(c.toolbar) << "\" in \"" << ToUtf8(c.toolbarFolder) << "\"";
}

// A visible program record with an uninstall command and the given name and install folder.
std::unique_ptr<TSoftInfo> Program(const wchar_t* name, const wchar_t* folder) {
  auto r = std::make_unique<TSoftInfo>();
  r->DisplayName = name;
  r->InstallLocation = folder;
  r->UninstallString = L"u.exe";
  return r;
}

TEST(ToolbarMatching, TheFirstVisibleProgramTakesTheToolbar) {
  // Short forms of the folders that exist; any other folder has none.
  const std::map<std::wstring, std::wstring> shortForms = {
      {L"C:\\Program Files\\Tavik Bar", L"C:\\PROG~1\\TAVIKB~1"},
      {L"C:\\Program Files\\Tavik Bar\\", L"C:\\PROG~1\\TAVIKB~1\\"},
  };
  std::vector<std::wstring> asked;
  auto shortForm = [&](const std::wstring& path) {
    asked.push_back(path);
    auto found = shortForms.find(path);
    return found == shortForms.end() ? std::wstring() : found->second;
  };

  TSoftInfoList list;
  list.push_back(Program(L"Tavik Bar Toolbar", L"C:\\Program Files\\Tavik Bar"));  // hidden
  list.back()->Hidden = true;
  list.push_back(Program(L"Other", L"C:\\Elsewhere"));
  list.push_back(Program(L"Tavik Toolbar Suite", L"C:\\Program Files\\Tavik Bar"));
  list.push_back(Program(L"Tavik Toolbar Suite Copy", L"C:\\Program Files\\Tavik Bar"));
  // The count marks where programs end; records from index 4 on are toolbars.
  const size_t programs = list.size();
  list.push_back(MakeExplorerToolbarRecord(L"{A}", L"Tavik Bar",
                                           L"C:\\Program Files\\Tavik Bar\\bar.dll", false));
  list.push_back(MakeExplorerToolbarRecord(L"{B}", L"Gone", L"C:\\Gone\\bar.dll", false));
  list.push_back(MakeExplorerToolbarRecord(L"{C}", L"Other", L"C:\\Hidden\\c.dll", false));
  list.back()->Hidden = true;

  MatchToolbarsToPrograms(list, programs, shortForm);
  std::string pattern;
  for (const auto& r : list) pattern += r->Hidden ? 'H' : r->IsToolbar ? 'T' : '.';
  // Record 0 is hidden and left alone; record 1's folder is unrelated; record 2 is the first
  // visible program whose short folder equals the toolbar's and whose name says toolbar, so it
  // takes {A} and that toolbar record is hidden; record 3 matches too but comes later and gets
  // nothing; {B} matches no program and stays a visible toolbar; {C} was hidden before.
  EXPECT_EQ(pattern, "H.T.HTH");
  EXPECT_EQ(list[2]->ToolbarCLSID, L"{A}");
  EXPECT_EQ(list[2]->ToolbarFile, L"C:\\Program Files\\Tavik Bar\\bar.dll");
  EXPECT_TRUE(list[4]->Hidden);
  EXPECT_TRUE(list[3]->ToolbarCLSID.empty());
  // The hidden program and the hidden toolbar were never looked at; each folder once at most.
  for (const auto& path : asked) {
    EXPECT_NE(path, L"C:\\Hidden\\") << ToUtf8(path);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), path), 1) << ToUtf8(path);
  }
}

TEST(ToolbarMatching, ALaterToolbarOfTheSameProgramReplacesTheFirst) {
  TSoftInfoList list;
  list.push_back(Program(L"Tavik Bar Toolbar", L""));
  list.push_back(MakeExplorerToolbarRecord(L"{A}", L"Tavik Bar", L"C:\\T\\a.dll", false));
  list.push_back(MakeExplorerToolbarRecord(L"{B}", L"bar toolbar", L"C:\\T\\b.dll", false));
  list.push_back(MakeFirefoxToolbarRecord(L"Bar Toolbar", L"C:\\P\\extensions\\bar"));
  // The short-path lookup answers nothing, so only names can match, and both class toolbars' names
  // lie, without case, in the program's name.
  MatchToolbarsToPrograms(list, 1, [](const std::wstring&) { return std::wstring(); });
  EXPECT_TRUE(list[0]->IsToolbar);
  EXPECT_TRUE(list[1]->Hidden);
  EXPECT_TRUE(list[2]->Hidden);
  // The program keeps the class and file of the last toolbar matched, while both toolbar records
  // are hidden.
  EXPECT_EQ(list[0]->ToolbarCLSID, L"{B}");
  EXPECT_EQ(list[0]->ToolbarFile, L"C:\\T\\b.dll");
  // "Bar Toolbar (Firefox)" is not part of the program's name.
  EXPECT_FALSE(list[3]->Hidden);
}

}  // namespace
}  // namespace tavik
