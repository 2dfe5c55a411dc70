#include "leftovers/safety_rules.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(SafetyRules, ComparablePathsMeetWhateverTheSpelling) {
  struct Case {
    const wchar_t* path;
    const wchar_t* comparable;
  } cases[] = {
      {L"C:\\Program Files", L"c:\\program files"},
      {L"C:\\Program Files\\.", L"c:\\program files"},
      {L"C:\\Program Files\\\\", L"c:\\program files"},
      {L"C:\\Program Files\\\\\\", L"c:\\program files"},
      {L"C:/Program Files/", L"c:\\program files"},
      {L"C:\\Program Files\\Acme\\..", L"c:\\program files"},
      {L"C:\\Program Files\\Acme\\..\\..\\Program Files", L"c:\\program files"},
      {L"C:\\Program Files.", L"c:\\program files"},
      {L"C:\\Program Files \\", L"c:\\program files"},
      {L"\\\\?\\C:\\Program Files", L"c:\\program files"},
      {L"\\\\.\\c:\\x\\y", L"c:\\x\\y"},
      {L"\\\\?\\UNC\\Server\\Share\\x", L"\\\\server\\share\\x"},
      {L"\\\\Server\\Share\\", L"\\\\server\\share"},
      {L"C:\\", L"c:\\"},
      {L"C:\\.", L"c:\\"},
      {L"C:\\x\\..", L"c:\\"},
      // Not fully qualified, or climbing above the root: nothing to compare.
      {L"C:", L""},
      {L"C:Program Files", L""},
      {L"Program Files", L""},
      {L"\\Program Files", L""},
      {L"C:\\..", L""},
      {L"\\\\server", L""},
      {L"", L""},
      // Characters no name can hold: no path at all.
      {L"C:\\a\\z:\\b", L""},
      {L"C:\\a?b", L""},
      {L"C:\\a*", L""},
      {L"C:\\a\"b", L""},
      {L"\\\\ser|ver\\share", L""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComparablePath(c.path), c.comparable) << ToUtf8(c.path);
  EXPECT_EQ(ComparablePath(std::wstring(L"C:\\a\0b", 6)), L"");
}

TEST(SafetyRules, RootsAndContainment) {
  EXPECT_TRUE(IsRootPath(L"c:\\"));
  EXPECT_TRUE(IsRootPath(L"\\\\server\\share"));
  EXPECT_FALSE(IsRootPath(L"c:\\x"));
  EXPECT_FALSE(IsRootPath(L"\\\\server\\share\\x"));

  struct Case {
    const wchar_t* path;
    const wchar_t* folder;
    bool inside;
  } cases[] = {
      {L"c:\\program files\\acme", L"c:\\program files\\acme", true},
      {L"c:\\program files\\acme\\a.exe", L"c:\\program files\\acme", true},
      {L"c:\\program files\\acme tool", L"c:\\program files\\acme", false},
      {L"c:\\program files", L"c:\\program files\\acme", false},
      {L"c:\\anything", L"c:\\", true},
      {L"c:\\anything", L"", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsSameOrInside(c.path, c.folder), c.inside) << ToUtf8(c.path) << " in "
                                                          << ToUtf8(c.folder);
  EXPECT_EQ(PathPieces(L"c:\\a\\b"), (std::vector<std::wstring>{L"a", L"b"}));
  EXPECT_EQ(PathPieces(L"\\\\s\\share\\a"), (std::vector<std::wstring>{L"a"}));
  EXPECT_TRUE(PathPieces(L"c:\\").empty());
}

TEST(SafetyRules, KeyPathsInOneForm) {
  struct Case {
    uint32_t root;
    const wchar_t* path;
    const wchar_t* comparable;
  } cases[] = {
      {kClassesRootCode, L"txtfile\\shell", L"hklm\\software\\classes\\txtfile\\shell"},
      {kLocalMachineCode, L"\\SOFTWARE\\Wow6432Node\\Acme\\\\", L"hklm\\software\\acme"},
      {kLocalMachineCode, L"SOFTWARE\\Classes\\Wow6432Node\\CLSID\\{1}",
       L"hklm\\software\\classes\\clsid\\{1}"},
      {kLocalMachineCode, L"SYSTEM\\ControlSet001\\Services\\x",
       L"hklm\\system\\currentcontrolset\\services\\x"},
      {kUsersCode, L"S-1-5-18\\Software\\Acme", L"hkcu\\software\\acme"},
      {kCurrentUserCode, L"Software\\Acme", L"hkcu\\software\\acme"},
      {0x80000005u, L"Software", L"?"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComparableKeyPath(c.root, c.path), c.comparable) << ToUtf8(c.path);
}

TEST(SafetyRules, DegenerateKeys) {
  struct Case {
    uint32_t root;
    const wchar_t* path;
    bool degenerate;
  } cases[] = {
      // Roots and keys right below them.
      {kLocalMachineCode, L"", true},
      {kClassesRootCode, L"", true},
      {kCurrentUserCode, L"\\", true},
      {kLocalMachineCode, L"SOFTWARE", true},
      {kLocalMachineCode, L"SOFTWARE\\Wow6432Node", true},
      {kCurrentUserCode, L"Software", true},
      {kUsersCode, L"S-1-5-18", true},
      {kUsersCode, L"S-1-5-18\\Software", true},
      {0x80000005u, L"Software\\Acme", true},
      // The areas' own keys and everything above them.
      {kLocalMachineCode, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", true},
      {kLocalMachineCode, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\", true},
      {kLocalMachineCode, L"SOFTWARE\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
       true},
      {kLocalMachineCode, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", true},
      {kLocalMachineCode, L"SOFTWARE\\Microsoft", true},
      {kCurrentUserCode, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", true},
      {kLocalMachineCode, L"SOFTWARE\\Classes", true},
      {kLocalMachineCode, L"SOFTWARE\\Classes\\CLSID", true},
      {kClassesRootCode, L"CLSID", true},
      {kClassesRootCode, L"Interface", true},
      {kClassesRootCode, L"TypeLib", true},
      {kClassesRootCode, L"Installer\\Products", true},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Services", true},
      {kLocalMachineCode, L"SYSTEM\\ControlSet001\\Services", true},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Enum", true},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Enum\\Root", true},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Services\\eventlog\\Application", true},
      {kLocalMachineCode,
       L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18\\Components",
       true},
      {kLocalMachineCode, L"SOFTWARE\\Clients\\StartMenuInternet", true},
      // A program's own keys below them.
      {kLocalMachineCode, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme", false},
      {kLocalMachineCode, L"SOFTWARE\\Acme", false},
      {kCurrentUserCode, L"Software\\Acme Corp\\Acme Tool", false},
      {kClassesRootCode, L"CLSID\\{1}", false},
      {kClassesRootCode, L"AcmeDoc", false},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Services\\AcmeSvc", false},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Enum\\Root\\LEGACY_ACME", false},
      {kLocalMachineCode, L"SYSTEM\\CurrentControlSet\\Services\\eventlog\\Application\\Acme",
       false},
      {kLocalMachineCode, L"SOFTWARE\\Clients\\StartMenuInternet\\Acme", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsDegenerateKey(c.root, c.path), c.degenerate) << ToUtf8(c.path);
}

TEST(SafetyRules, ClassesAndTheirSharedParts) {
  TClassKey key = ClassKeyOf(kClassesRootCode, L"txtfile\\shell\\AcmeEdit\\command");
  EXPECT_TRUE(key.isClass);
  EXPECT_EQ(key.name, L"txtfile");
  EXPECT_EQ(key.rest, L"shell\\acmeedit\\command");
  key = ClassKeyOf(kLocalMachineCode, L"SOFTWARE\\Classes\\.txt");
  EXPECT_EQ(key.name, L".txt");
  EXPECT_EQ(key.rest, L"");
  key = ClassKeyOf(kCurrentUserCode, L"Software\\Classes\\CLSID\\{1}\\InprocServer32");
  EXPECT_EQ(key.name, L"clsid\\{1}");
  EXPECT_EQ(key.rest, L"inprocserver32");
  EXPECT_FALSE(ClassKeyOf(kLocalMachineCode, L"SOFTWARE\\Acme").isClass);

  for (const wchar_t* name : {L"txtfile", L".txt", L"HTMLFile", L"http", L"https", L"*",
                              L"Directory", L"exefile", L".exe", L"mailto"})
    EXPECT_TRUE(IsWindowsClass(name)) << ToUtf8(name);
  for (const wchar_t* name : {L"AcmeDoc", L".acme", L"Acme.Document.1", L"txtfile2"})
    EXPECT_FALSE(IsWindowsClass(name)) << ToUtf8(name);

  struct Case {
    const wchar_t* rest;
    bool isValue;
    bool own;
  } cases[] = {
      {L"shell\\AcmeEdit", false, true},
      {L"shell\\AcmeEdit\\command", false, true},
      {L"shell\\AcmeEdit\\command", true, true},
      {L"shellex\\ContextMenuHandlers\\AcmeMenu", false, true},
      {L"OpenWithProgids", true, true},
      {L"", false, false},
      {L"", true, false},  // the class's default value: which class a type opens with
      {L"shell", false, false},
      {L"shell", true, false},  // the default verb
      {L"shellex", false, false},
      {L"shellex\\ContextMenuHandlers", false, false},
      {L"OpenWithProgids", false, false},
      {L"DefaultIcon", false, false},
      {L"DefaultIcon", true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsOwnPartOfSharedClass(c.rest, c.isValue), c.own)
        << ToUtf8(c.rest) << (c.isValue ? " (value)" : " (key)");
}

TEST(SafetyRules, TextsThatNamePathsOutsideTheFolder) {
  const std::wstring key = L"c:\\program files\\acme\\";
  struct Case {
    const wchar_t* text;
    bool outside;
  } cases[] = {
      {L"C:\\Program Files\\Acme\\acme.exe", false},
      {L"\"C:\\PROGRAM FILES\\ACME\\acme.exe\" \"%1\"", false},
      {L"C:\\Program Files\\Acme", false},
      {L"C:/Program Files/Acme/acme.exe", false},
      {L"C:\\Program Files\\Acme\\acme.exe,0", false},
      {L"Apartment", false},
      {L"{0002DF01-0000-0000-C000-000000000046}", false},
      {L"", false},
      {L"%1", false},
      {L"C:\\Windows\\notepad.exe %1", true},
      {L"%SystemRoot%\\system32\\imageres.dll,-102", true},
      {L"\"C:\\Program Files\\Acme\\acme.exe\" /with C:\\Windows\\x.dll", true},
      {L"C:\\Program Files\\Acme Tool\\x.exe", true},
      {L"\\\\server\\share\\x.exe", true},
      {L"rundll32.exe D:\\other.dll", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NamesPathOutside(c.text, key), c.outside) << ToUtf8(c.text);
  EXPECT_TRUE(NamesPathOutside(L"C:\\Program Files\\Acme\\acme.exe", L""));
  // What lies in the folder is the program's, whatever its names look like.
  EXPECT_FALSE(NamesPathOutside(L"C:\\Program Files\\Acme\\%Data%\\x.ini", key));
  EXPECT_TRUE(NamesPathOutside(L"C:\\Program Files\\Acme\\x.exe %Data%\\x.ini", key));
  EXPECT_FALSE(NamesPathOutside(L"Apartment", L""));
}

}  // namespace
}  // namespace tavik
