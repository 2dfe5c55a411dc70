// The shell areas of the leftover scan against fixtures in the prefix's registry: start-up
// entries, App Paths, shell extension lists, vendor keys, control panel applets, clients and the
// toolbar entries of a browser add-on.
#include "leftovers/regedit_scan.h"

#include <gtest/gtest.h>

#include "leftovers/class_scan_fixtures.h"

namespace tavik {
namespace {

using test::FixtureKey;
using test::FixtureValue;
using test::InstallFolder;
using test::ItemTexts;
using test::Names;
using test::Scanner;

constexpr wchar_t kFound[] = L"{DA53453E-AFD5-4698-BADE-1D275ACFE79D}";
constexpr wchar_t kUnrelated[] = L"{B7D959C4-B0E9-41E9-8B2C-96A63DD9404A}";

TEST(ShellScan, RunEntriesThatRunAProgramOfTheFolder) {
  InstallFolder install;
  const std::wstring run = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::wstring tray = L"\"" + install.path + L"\\acme.exe\" /tray";
  FixtureValue machine(HKEY_LOCAL_MACHINE, run, L"TavikTestAcme", tray);
  FixtureValue other(HKEY_LOCAL_MACHINE, run, L"TavikTestOther", L"C:\\elsewhere\\x.exe");
  FixtureValue folderOnly(HKEY_LOCAL_MACHINE, run, L"TavikTestFolder", install.path);
  FixtureValue user(HKEY_CURRENT_USER, run, L"TavikTestUser", install.path + L"\\acme.exe");

  Scanner s(install.Record());
  const wchar_t base[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\";
  s.scan.ScanRunEntries(HKEY_LOCAL_MACHINE, base, ScanCategory::RunMachine);
  s.scan.ScanRunEntries(HKEY_CURRENT_USER, base, ScanCategory::RunUser);
  EXPECT_EQ(s.From(0),
            (std::vector<std::wstring>{
                L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run [TavikTestAcme] = " + tray,
                L"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run [TavikTestUser] = " +
                    install.path + L"\\acme.exe"}));
  for (ScanCategory category : {ScanCategory::RunMachine, ScanCategory::RunUser}) {
    TGroupList& list = s.scan.Category(category);
    ASSERT_EQ(Names(list), std::vector<std::wstring>{L"Run"});
    EXPECT_EQ(list.At(0)->Values.size(), 1u);
  }
}

TEST(ShellScan, AppPathsWithAValueBelowTheFolder) {
  InstallFolder install;
  const std::wstring appPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  FixtureKey acme(HKEY_LOCAL_MACHINE, appPaths + L"TavikTestAcme.exe");
  acme.Set(L"", L"", install.path + L"\\acme.exe");
  acme.Set(L"", L"Path", install.path);
  // The folder alone does not match unless written with its backslash.
  FixtureKey pathOnly(HKEY_LOCAL_MACHINE, appPaths + L"TavikTestPath.exe");
  pathOnly.Set(L"", L"Path", install.path);
  FixtureKey trailing(HKEY_LOCAL_MACHINE, appPaths + L"TavikTestTrail.exe");
  trailing.Set(L"", L"Path", install.path + L"\\");

  Scanner s(install.Record());
  s.scan.ScanAppPaths();
  const std::wstring key = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
  EXPECT_EQ(s.From(0), (std::vector<std::wstring>{
                           key + L"TavikTestAcme.exe",
                           key + L"TavikTestAcme.exe [] = " + install.path + L"\\acme.exe",
                           key + L"TavikTestAcme.exe [Path] = " + install.path,
                           key + L"TavikTestTrail.exe",
                           key + L"TavikTestTrail.exe [Path] = " + install.path + L"\\"}));
}

TEST(ShellScan, ShellExtensionListsNameFoundClasses) {
  InstallFolder install;
  FixtureKey found(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\Classes\\CLSID\\") + kFound);
  found.Set(L"InprocServer32", L"", install.path + L"\\acme.dll");
  const std::wstring approved =
      L"Software\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved";
  FixtureValue ours(HKEY_LOCAL_MACHINE, approved, kFound, L"Acme");
  FixtureValue theirs(HKEY_LOCAL_MACHINE, approved, kUnrelated, L"Other");

  Scanner s(install.Record());
  s.scan.ScanClassIds();
  size_t mark = s.regs.size();
  s.scan.ScanShellExtensionLists();
  EXPECT_EQ(s.From(mark),
            std::vector<std::wstring>{
                L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell Extensions\\Approved [" +
                std::wstring(kFound) + L"] = Acme"});
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::ShellExtensions)),
            std::vector<std::wstring>{L"Approved"});

  Scanner none(install.Record());
  none.scan.ScanShellExtensionLists();
  EXPECT_TRUE(none.regs.empty()) << ToUtf8(test::ItemText(none.regs.front()));
}

TEST(ShellScan, VendorKeyByNameOrValueByValue) {
  InstallFolder install;
  const std::wstring& folder = install.path;
  FixtureKey vendor(HKEY_LOCAL_MACHINE, L"Software\\TavikTest Vendor");
  vendor.Set(L"", L"Version", L"1.0");
  vendor.Set(L"App", L"InstallDir", folder);  // the folder without its backslash matches here
  vendor.Set(L"App", L"Other", L"C:\\elsewhere");
  vendor.Set(L"App\\Deep", L"Exe", folder + L"\\acme.exe");
  FixtureKey userVendor(HKEY_CURRENT_USER, L"Software\\TavikTest Vendor");
  userVendor.Set(L"", L"Dir", folder + L"\\");
  // Below Microsoft nothing is searched.
  FixtureKey microsoft(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\TavikTest");
  microsoft.Set(L"", L"Dir", folder);
  FixtureKey userMicrosoft(HKEY_CURRENT_USER, L"Software\\Microsoft\\TavikTest");
  userMicrosoft.Set(L"", L"Dir", folder);

  const std::wstring m = L"HKLM\\SOFTWARE\\TavikTest Vendor";
  const std::wstring u = L"HKCU\\SOFTWARE\\TavikTest Vendor";
  struct Case {
    const wchar_t* displayName;
    std::vector<std::wstring> items;
  } cases[] = {
      {L"TavikTest Vendor",  // exactly the key's name: the whole key
       {m, m + L"\\App", m + L"\\App\\Deep", m + L"\\App\\Deep [Exe] = " + folder + L"\\acme.exe",
        m + L"\\App [InstallDir] = " + folder, m + L"\\App [Other] = C:\\elsewhere",
        m + L" [Version] = 1.0", u, u + L" [Dir] = " + folder + L"\\"}},
      {L"TAVIKTEST VENDOR 2.1",  // letter case and version do not matter: the whole key
       {m, m + L"\\App", m + L"\\App\\Deep", m + L"\\App\\Deep [Exe] = " + folder + L"\\acme.exe",
        m + L"\\App [InstallDir] = " + folder, m + L"\\App [Other] = C:\\elsewhere",
        m + L" [Version] = 1.0", u, u + L" [Dir] = " + folder + L"\\"}},
      {L"Tavik Unrelated Tool",  // another name: only the values that name the folder
       {m + L"\\App [InstallDir] = " + folder, m + L"\\App\\Deep [Exe] = " + folder + L"\\acme.exe",
        u + L" [Dir] = " + folder + L"\\"}},
  };
  for (const Case& c : cases) {
    Scanner s(install.Record(c.displayName));
    s.scan.ScanVendorKeys(HKEY_LOCAL_MACHINE, L"\\SOFTWARE", ScanCategory::VendorMachine);
    s.scan.ScanVendorKeys(HKEY_CURRENT_USER, L"\\SOFTWARE", ScanCategory::VendorUser);
    EXPECT_EQ(s.From(0), c.items) << ToUtf8(c.displayName);
  }
}

TEST(ShellScan, ControlPanelApplets) {
  InstallFolder install;
  const std::wstring cpls = L"Software\\Microsoft\\Windows\\CurrentVersion\\Control Panel\\Cpls";
  FixtureValue ours(HKEY_LOCAL_MACHINE, cpls, L"TavikTestAcme", install.path + L"\\acme.cpl");
  FixtureValue theirs(HKEY_LOCAL_MACHINE, cpls, L"TavikTestOther", L"C:\\elsewhere\\x.cpl");

  Scanner s(install.Record());
  s.scan.ScanControlPanel();
  EXPECT_EQ(s.From(0), std::vector<std::wstring>{
                           L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Control "
                           L"Panel\\Cpls [TavikTestAcme] = " + install.path + L"\\acme.cpl"});
  TGroupList& panel = s.scan.Category(ScanCategory::ControlPanel);
  ASSERT_EQ(Names(panel), std::vector<std::wstring>{L"Control Panel"});
  ASSERT_EQ(Names(panel.At(0)->Children), std::vector<std::wstring>{L"Cpls"});
  EXPECT_NE(panel.At(0)->Children.At(0)->Values.Find(L"TavikTestAcme"), nullptr);
}

TEST(ShellScan, ClientsThatNameTheFolderOrTheProgram) {
  InstallFolder install;
  FixtureKey type(HKEY_LOCAL_MACHINE, L"Software\\Clients\\TavikTestType");
  type.Set(L"ClientA\\shell\\open\\command", L"", L"\"" + install.path + L"\\acme.exe\"");
  type.Set(L"ClientB\\TAVIKTEST ACME", L"", L"x");  // a subkey named like the program
  type.Set(L"ClientC\\shell\\open\\command", L"", L"C:\\elsewhere\\x.exe");
  type.Set(L"ClientD", L"InstallDir", install.path);  // the folder without its backslash

  Scanner s(install.Record(L"TavikTest Acme"));
  s.scan.ScanClients();
  const std::wstring key = L"HKLM\\SOFTWARE\\Clients\\TavikTestType\\";
  EXPECT_EQ(s.From(0), (std::vector<std::wstring>{
                           key + L"ClientA", key + L"ClientA\\shell", key + L"ClientA\\shell\\open",
                           key + L"ClientA\\shell\\open\\command",
                           key + L"ClientA\\shell\\open\\command [] = \"" + install.path +
                               L"\\acme.exe\"",
                           key + L"ClientB", key + L"ClientB\\TAVIKTEST ACME",
                           key + L"ClientB\\TAVIKTEST ACME [] = x", key + L"ClientD",
                           key + L"ClientD [InstallDir] = " + install.path}));
  TRegeditItemGroup* group = s.scan.Category(ScanCategory::Clients).Find(L"TavikTestType");
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(Names(group->Children),
            (std::vector<std::wstring>{L"ClientA", L"ClientB", L"ClientD"}));
}

TEST(ShellScan, ToolbarOfABrowserAddOn) {
  const std::wstring toolbar = L"Software\\Microsoft\\Internet Explorer\\Toolbar";
  FixtureValue machine(HKEY_LOCAL_MACHINE, toolbar, kFound, L"TavikTest Bar");
  FixtureValue user(HKEY_CURRENT_USER, toolbar + L"\\WebBrowser", kFound, L"web");
  FixtureValue unnamed(HKEY_LOCAL_MACHINE, toolbar, L"", L"not an add-on's");

  Scanner s{TSoftInfo()};
  s.scan.ScanToolbar(kFound);
  EXPECT_EQ(s.From(0), (std::vector<std::wstring>{
                           L"HKLM\\SOFTWARE\\Microsoft\\Internet Explorer\\Toolbar [" +
                               std::wstring(kFound) + L"] = TavikTest Bar",
                           L"HKCU\\Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser [" +
                               std::wstring(kFound) + L"] = web"}));
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::Toolbar)), std::vector<std::wstring>{L"Toolbar"});
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::BrowserToolbar)),
            std::vector<std::wstring>{L"WebBrowser"});

  // An add-on without an identifier names no value (not the key's default value).
  Scanner none{TSoftInfo()};
  none.scan.ScanToolbar(L"");
  EXPECT_TRUE(none.regs.empty()) << ToUtf8(test::ItemText(none.regs.front()));
}

}  // namespace
}  // namespace tavik
