// The class areas of the leftover scan against fixtures in the prefix's registry: class
// identifiers and their references, application identifiers, classes and file types, the common
// file classes, interfaces and the all-files handlers.
//
// Wine differs from Windows in one point these tests meet: its classes root does not show the
// per-user classes (HKCU\Software\Classes). On Windows HKCR\CLSID\{id} of a class registered for
// both the user and the machine shows the user's key, so the classes-root twins there would hold
// the user's values.
#include "leftovers/regedit_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "leftovers/class_scan_fixtures.h"
#include "sys/text.h"

namespace tavik {
namespace {

// Wine's classes root is the machine's classes: an item there is the machine's item of the same
// path, which the scan gives once, at its real place.
std::vector<std::wstring> Once(std::vector<std::wstring> items) {
  std::vector<std::wstring> once;
  for (const std::wstring& item : items) {
    if (StartsWith(item, L"HKCR\\")) {
      // 5 is the length of "HKCR\", so rest is the path below the classes root.
      const std::wstring rest = item.substr(5);
      const bool twin = std::any_of(items.begin(), items.end(), [&](const std::wstring& other) {
        return EqualsIgnoreCase(other, L"HKLM\\SOFTWARE\\Classes\\" + rest);
      });
      if (twin) continue;
    }
    once.push_back(item);
  }
  return once;
}

using test::FixtureKey;
using test::InstallFolder;
using test::ItemTexts;
using test::Names;
using test::Scanner;

// Identifiers under which the fixtures register classes, an application (kAppId) and type
// libraries (kLib and the two after it). The tests use them only as text to register and compare.
constexpr wchar_t kFound[] = L"{DA53453E-AFD5-4698-BADE-1D275ACFE79D}";
constexpr wchar_t kShort[] = L"{C10DBBF2-2988-41EF-B4CB-606B7F7F2F62}";
constexpr wchar_t kLocal[] = L"{C470D755-A38F-4B41-A3AA-D536EBD46194}";
constexpr wchar_t kSibling[] = L"{7E3462C0-11D4-45F6-B350-75D0CA70ED7F}";
constexpr wchar_t kBlank[] = L"{6A905CFA-FE43-476E-8641-0A7EBEDB33CE}";
constexpr wchar_t kCommand[] = L"{A276ED27-8D02-4FAB-A02A-BF15D2558E59}";
constexpr wchar_t kAppId[] = L"{2F29C07B-433A-46FF-BA3B-9E4A0F02E41A}";
constexpr wchar_t kLib[] = L"{D07AD696-542C-4369-8C0A-DEFD78AF4097}";
constexpr wchar_t kLibInFolder[] = L"{88B30612-88F6-48B4-88EE-D936BE8FA09D}";
constexpr wchar_t kLibElsewhere[] = L"{28128AC2-6863-49BE-8A91-3E5EF08E1D62}";
constexpr wchar_t kUnrelated[] = L"{B7D959C4-B0E9-41E9-8B2C-96A63DD9404A}";

// Subkey paths given to FixtureKey together with a root key. kClsid is kClasses followed by
// CLSID\.
const std::wstring kClsid = L"Software\\Classes\\CLSID\\";
const std::wstring kClasses = L"Software\\Classes\\";

// Each case registers one machine class with an in-process and/or a local server. A class is found
// when one of its server paths lies in the install folder. This holds whatever the letter case,
// through the folder's short name, and when the command is quoted with arguments. Each found class
// must show in both the machine and the classes-root category.
TEST(ClassScan, ServerTestFindsClassesByTheirServerFile) {
  InstallFolder install;
  const std::wstring& folder = install.path;
  // Wine gives a long folder name a short name of its own kind (TAVIKT~XYZ), never PROGRA~1.
  const std::wstring shortFolder = install.ShortPath();
  // If the short path equalled the long one, kShort would test nothing beyond kFound.
  EXPECT_NE(AsciiLower(shortFolder), AsciiLower(folder)) << "no short name for " << ToUtf8(folder);

  // kLocal is found through its local server alone, because its in-process server is a system
  // file. kBlank's blank in-process value and outside local server find nothing. kUnrelated is
  // found through an upper-cased folder.
  struct Case {
    const wchar_t* id;
    std::wstring inproc;  // empty: no InprocServer32 key
    std::wstring local;   // empty: no LocalServer32 key
    bool found;
  } cases[] = {
      {kFound, folder + L"\\acme.dll", L"", true},
      {kShort, shortFolder + L"\\ACME.DLL", L"", true},  // through the long path form
      {kLocal, L"C:\\windows\\system32\\ole32.dll", L"\"" + folder + L"\\acme.exe\" /automation",
       true},
      {kSibling, folder + L"2\\acme.dll", L"", false},  // c:\app2\ is not in c:\app\ .
      {kBlank, L"  ", L"C:\\elsewhere\\acme.exe", false},
      {kUnrelated, L"", AsciiUpper(folder) + L"\\ACME.EXE", true},
  };
  // Holds the keys for the whole test, one per case in case order, so keys[1] is kShort's class
  // key.
  std::vector<std::unique_ptr<FixtureKey>> keys;
  for (const Case& c : cases) {
    keys.push_back(std::make_unique<FixtureKey>(HKEY_LOCAL_MACHINE, kClsid + c.id));
    // Set(sub, name, value): an empty sub sets the value on the key itself, and an empty name sets
    // the default value.
    if (!c.inproc.empty()) keys.back()->Set(L"InprocServer32", L"", c.inproc);
    if (!c.local.empty()) keys.back()->Set(L"LocalServer32", L"", c.local);
  }
  // References that name no key of their own are not followed: a lone backslash would name the
  // classes key itself.
  keys[1]->Set(L"ProgID", L"", L"\\");
  // An AppID with a backslash leads below another key rather than to one AppID key. The checks on
  // MachineProgId and MachineAppId below expect neither reference to be recorded.
  keys[1]->Set(L"", L"AppID", L"x\\y");

  Scanner s(install.Record());
  // ScanClassIds walks the machine's CLSID keys and records items into s.regs and labels into the
  // categories.
  s.scan.ScanClassIds();
  for (const Case& c : cases) {
    EXPECT_EQ(s.scan.Category(ScanCategory::MachineClsid).Contains(c.id), c.found)
        << ToUtf8(c.id) << " inproc " << ToUtf8(c.inproc) << " local " << ToUtf8(c.local);
    EXPECT_EQ(s.scan.Category(ScanCategory::ClassesRootClsid).Contains(c.id), c.found)
        << ToUtf8(c.id);
  }
  // Both references set on kShort's key must have been skipped.
  EXPECT_TRUE(s.scan.Category(ScanCategory::MachineProgId).empty());
  EXPECT_TRUE(s.scan.Category(ScanCategory::MachineAppId).empty());
  // KeyPath carries no root prefix. Every recorded item must lie below a class key, either the
  // machine's SOFTWARE\Classes\CLSID\{ or the classes root's CLSID\{.
  for (const TShowRegInfo& item : s.regs)
    EXPECT_TRUE(StartsWith(item.KeyPath, L"SOFTWARE\\Classes\\CLSID\\{") ||
                StartsWith(item.KeyPath, L"CLSID\\{"))
        << ToUtf8(test::ItemText(item));
}

// A found class brings along every key that names it or that it names: its AppID, ProgID, the
// user's key of the same class, and the browser and Ext keys under its id. A type library whose
// file lies outside the folder is left out.
TEST(ClassScan, FoundClassIsRecordedWithEveryReference) {
  InstallFolder install;
  const std::wstring dll = install.path + L"\\acme.dll";
  FixtureKey cls(HKEY_LOCAL_MACHINE, kClsid + kFound);
  cls.Set(L"", L"AppID", kAppId);
  cls.Set(L"InprocServer32", L"", dll);
  cls.Set(L"ProgID", L"", L"TavikTest.Acme.1");
  cls.Set(L"TypeLib", L"", kLib);
  // The user's key holds no server. It is still expected, with its own value, because the
  // machine's class of the same id was found.
  FixtureKey user(HKEY_CURRENT_USER, kClsid + kFound);
  user.Set(L"", L"Tavik", L"user");
  FixtureKey app(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\" + kAppId);
  app.Set(L"", L"", L"Acme");
  FixtureKey lib(HKEY_LOCAL_MACHINE, kClasses + L"TypeLib\\" + kLib);
  lib.Set(L"1.0\\0\\win32", L"", L"C:\\elsewhere\\acme.tlb");
  FixtureKey prog(HKEY_LOCAL_MACHINE, kClasses + L"TavikTest.Acme.1");
  prog.Set(L"CLSID", L"", kFound);
  // A single value named after the class id in the Toolbar key: only that value is expected, not
  // the Toolbar key.
  test::FixtureValue toolbar(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer\\Toolbar",
                             kFound, L"bar");
  FixtureKey extension(HKEY_LOCAL_MACHINE,
                       std::wstring(L"Software\\Microsoft\\Internet Explorer\\Extensions\\") + kFound);
  extension.Set(L"", L"ButtonText", L"Acme");
  const std::wstring ext = L"Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\";
  FixtureKey preApproved(HKEY_LOCAL_MACHINE, ext + L"PreApproved\\" + kFound);
  // A Settings key below the machine's classes key, expected under that full nested path.
  FixtureKey settingsMachine(HKEY_LOCAL_MACHINE, kClasses + L"SOFTWARE\\Microsoft\\Windows\\"
                                                            L"CurrentVersion\\Ext\\Settings\\" +
                                                    kFound);
  FixtureKey settingsUser(HKEY_CURRENT_USER, ext + L"Settings\\" + kFound);
  FixtureKey stats(HKEY_CURRENT_USER, ext + L"Stats\\" + kFound);
  test::FixtureValue webBrowser(HKEY_CURRENT_USER,
                                L"Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser",
                                kFound, L"web");
  FixtureKey helper(HKEY_LOCAL_MACHINE,
                    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper "
                    L"Objects\\" + std::wstring(kFound));

  Scanner s(install.Record());
  s.scan.ScanClassIds();
  const std::wstring id = kFound;
  // The items of one class key in the order the scan gives them: the key, then each subkey
  // followed by its default value in name order, and the key's own AppID value last.
  auto classTree = [&](const std::wstring& key) {
    return std::vector<std::wstring>{key,
                                     key + L"\\InprocServer32",
                                     key + L"\\InprocServer32 [] = " + dll,
                                     key + L"\\ProgID",
                                     key + L"\\ProgID [] = TavikTest.Acme.1",
                                     key + L"\\TypeLib",
                                     key + L"\\TypeLib [] = " + kLib,
                                     key + L" [AppID] = " + kAppId};
  };
  // The machine's tree is followed by its classes-root twin; Once removes the twin before
  // comparing.
  std::vector<std::wstring> expected = classTree(L"HKLM\\SOFTWARE\\Classes\\CLSID\\" + id);
  for (const std::wstring& item : classTree(L"HKCR\\CLSID\\" + id)) expected.push_back(item);
  const std::wstring lib1 = std::wstring(L"TypeLib\\") + kLib;
  // Prefixes shared by the browser and Ext items of the expected list below.
  const std::wstring ie = L"SOFTWARE\\Microsoft\\Internet Explorer\\";
  const std::wstring extM = L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\";
  const std::wstring extU = L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Ext\\";
  for (const std::wstring& item : std::vector<std::wstring>{
           L"HKCU\\Software\\Classes\\CLSID\\" + id,
           L"HKCU\\Software\\Classes\\CLSID\\" + id + L" [Tavik] = user",
           L"HKLM\\SOFTWARE\\Classes\\AppID\\" + std::wstring(kAppId),
           L"HKLM\\SOFTWARE\\Classes\\AppID\\" + std::wstring(kAppId) + L" [] = Acme",
           L"HKCR\\AppID\\" + std::wstring(kAppId),
           L"HKCR\\AppID\\" + std::wstring(kAppId) + L" [] = Acme",
           // Its type library names a file elsewhere: not the program's (it is kept).
           L"HKLM\\SOFTWARE\\Classes\\TavikTest.Acme.1",
           L"HKLM\\SOFTWARE\\Classes\\TavikTest.Acme.1\\CLSID",
           L"HKLM\\SOFTWARE\\Classes\\TavikTest.Acme.1\\CLSID [] = " + id,
           L"HKCR\\TavikTest.Acme.1",
           L"HKCR\\TavikTest.Acme.1\\CLSID",
           L"HKCR\\TavikTest.Acme.1\\CLSID [] = " + id,
           L"HKLM\\" + ie + L"Toolbar [" + id + L"] = bar",
           L"HKLM\\" + ie + L"Extensions\\" + id,
           L"HKLM\\" + ie + L"Extensions\\" + id + L" [ButtonText] = Acme",
           extM + L"PreApproved\\" + id,
           L"HKLM\\SOFTWARE\\Classes\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Ext\\Settings\\" + id,
           extU + L"Settings\\" + id,
           extU + L"Stats\\" + id,
           L"HKCU\\Software\\Microsoft\\Internet Explorer\\Toolbar\\WebBrowser [" + id + L"] = web",
           L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Browser Helper Objects\\" + id})
    expected.push_back(item);
  // From(n) gives the texts of the items recorded from index n on. Equality therefore checks their
  // order as well as their content.
  EXPECT_EQ(s.From(0), Once(expected));
  // The ProgID the class names becomes the category's only label.
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::MachineProgId)),
            std::vector<std::wstring>{L"TavikTest.Acme.1"});
}

// A class without a server key matches through a verb whose command runs a file in the install
// folder. Only that verb's subtree is recorded, not the class key, the edit verb, its AppID or its
// ProgID.
TEST(ClassScan, ClassWithoutServerIsRecordedFromTheKeyThatRunsTheProgram) {
  InstallFolder install;
  const std::wstring run = L"\"" + install.path + L"\\acme.exe\" \"%1\"";
  FixtureKey cls(HKEY_LOCAL_MACHINE, kClsid + kCommand);
  cls.Set(L"", L"AppID", kAppId);
  cls.Set(L"ProgID", L"", L"TavikTest.Command");
  // The edit verb runs a program elsewhere, so it does not match. The open verb runs the install
  // folder's exe.
  cls.Set(L"shell\\edit\\command", L"", L"C:\\elsewhere\\edit.exe %1");
  cls.Set(L"shell\\open\\command", L"", run);
  FixtureKey app(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\" + kAppId);
  app.Set(L"", L"", L"Acme");
  FixtureKey prog(HKEY_LOCAL_MACHINE, kClasses + L"TavikTest.Command");
  prog.Set(L"CLSID", L"", kCommand);

  Scanner s(install.Record());
  s.scan.ScanClassIds();
  const std::wstring open = std::wstring(L"CLSID\\") + kCommand + L"\\shell\\open";
  EXPECT_EQ(s.From(0), Once((std::vector<std::wstring>{
                           L"HKLM\\SOFTWARE\\Classes\\" + open,
                           L"HKLM\\SOFTWARE\\Classes\\" + open + L"\\command",
                           L"HKLM\\SOFTWARE\\Classes\\" + open + L"\\command [] = " + run,
                           L"HKCR\\" + open,
                           L"HKCR\\" + open + L"\\command",
                           L"HKCR\\" + open + L"\\command [] = " + run})));
  // The matching verb is the class's label in the machine class category.
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::MachineClsid)), std::vector<std::wstring>{L"open"});
  // A class matched through a verb brings no AppID or ProgID along, unlike a class matched by its
  // server.
  EXPECT_TRUE(s.scan.Category(ScanCategory::MachineAppId).empty());
  EXPECT_TRUE(s.scan.Category(ScanCategory::MachineProgId).empty());
}

TEST(ClassScan, AppIdKeysNamingAFoundAppId) {
  InstallFolder install;
  FixtureKey cls(HKEY_LOCAL_MACHINE, kClsid + kFound);
  cls.Set(L"", L"AppID", kAppId);
  cls.Set(L"LocalServer32", L"", install.path + L"\\acme.exe");
  FixtureKey app(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\" + kAppId);
  // AppID keys named by an executable are found through their AppID value. taviktestacme.exe names
  // the found class's AppID, while taviktestother.exe names an id no found class has.
  FixtureKey byName(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\taviktestacme.exe");
  byName.Set(L"", L"AppID", kAppId);
  FixtureKey other(HKEY_LOCAL_MACHINE, kClasses + L"AppID\\taviktestother.exe");
  other.Set(L"", L"AppID", kUnrelated);

  Scanner s(install.Record());
  s.scan.ScanClassIds();
  // Items up to here come from ScanClassIds, which also gathers the found AppIDs that
  // ScanAppIdsByValue then looks for.
  size_t mark = s.regs.size();
  s.scan.ScanAppIdsByValue();
  EXPECT_EQ(s.From(mark), Once((std::vector<std::wstring>{
                              L"HKLM\\SOFTWARE\\Classes\\AppID\\taviktestacme.exe",
                              L"HKLM\\SOFTWARE\\Classes\\AppID\\taviktestacme.exe [AppID] = " +
                                  std::wstring(kAppId),
                              L"HKCR\\AppID\\taviktestacme.exe",
                              L"HKCR\\AppID\\taviktestacme.exe [AppID] = " + std::wstring(kAppId)})));

  // Without a found class there is no application identifier to look for.
  Scanner none(install.Record());
  // ScanAppIdsByValue runs here without ScanClassIds before it.
  none.scan.ScanAppIdsByValue();
  // gtest evaluates the streamed message only when the check fails, when regs is not empty, so
  // at(0) then has an item to give.
  EXPECT_TRUE(none.regs.empty()) << ToUtf8(test::ItemText(none.regs.at(0)));
}

TEST(ClassScan, ClassesAndFileTypes) {
  InstallFolder install;
  const std::wstring exe = install.path + L"\\acme.exe";
  // kFound, through its in-process server, and kLocal, through its local server, are found. Their
  // ProgIDs (TavikTest.Acme.1, TavikTest.Bare) are therefore recorded by the class walk.
  FixtureKey found(HKEY_LOCAL_MACHINE, kClsid + kFound);
  found.Set(L"InprocServer32", L"", install.path + L"\\acme.dll");
  found.Set(L"ProgID", L"", L"TavikTest.Acme.1");
  FixtureKey bareClass(HKEY_LOCAL_MACHINE, kClsid + kLocal);
  bareClass.Set(L"LocalServer32", L"", exe);
  bareClass.Set(L"ProgID", L"", L"TavikTest.Bare");

  // One subkey default value on a class key named name below the given root's Software\Classes; an
  // empty sub sets the key's own default value.
  struct Fixture {
    HKEY root;
    const wchar_t* name;
    const wchar_t* sub;
    std::wstring value;
  } fixtures[] = {
      {HKEY_LOCAL_MACHINE, L"TavikTest.Acme.1", L"CLSID", kFound},
      // The ProgID of a found class, recorded by the class: once, though a verb matches too.
      {HKEY_LOCAL_MACHINE, L"TavikTest.Bare", L"shell\\open\\command", exe},
      // CurVer names a found ProgID: recorded, whatever class it names itself.
      {HKEY_LOCAL_MACHINE, L"TavikTest.Acme", L"CurVer", L"TavikTest.Acme.1"},
      {HKEY_LOCAL_MACHINE, L"TavikTest.Acme", L"CLSID", kUnrelated},
      {HKEY_LOCAL_MACHINE, L"TavikTest.Other", L"CLSID", kFound},
      {HKEY_LOCAL_MACHINE, L"TavikTest.Verb", L"shell\\open\\command", exe + L" \"%1\""},
      // Only the first verb with a command counts.
      {HKEY_LOCAL_MACHINE, L"TavikTest.FirstVerb", L"shell\\a\\command", L"C:\\elsewhere\\x.exe"},
      {HKEY_LOCAL_MACHINE, L"TavikTest.FirstVerb", L"shell\\b\\command", exe},
      {HKEY_LOCAL_MACHINE, L"TavikTest.NoCommand", L"shell\\a", L"Acme"},
      {HKEY_LOCAL_MACHINE, L"TavikTest.NoCommand", L"shell\\b\\command", exe},
      // File types: only those of a class matched through its verbs.
      {HKEY_LOCAL_MACHINE, L".taviktestverb", L"", L"TavikTest.Verb"},
      {HKEY_LOCAL_MACHINE, L".taviktestacme", L"", L"TavikTest.Acme"},
      {HKEY_LOCAL_MACHINE, L".taviktestother", L"", L"TavikTest.Other"},
      {HKEY_CURRENT_USER, L"TavikTest.UserVerb", L"shell\\open\\command", exe},
      {HKEY_CURRENT_USER, L".taviktestuser", L"", L"TavikTest.UserVerb"},
  };
  // Several fixtures share a class name. Each name gets one FixtureKey, created under the first
  // fixture's root, and every fixture of that name sets its subkey on it.
  std::vector<std::unique_ptr<FixtureKey>> keys;
  for (const Fixture& f : fixtures) {
    bool created = false;
    // Paths are compared without their root key, so one name under both HKLM and HKCU would share
    // the first key made.
    for (const auto& key : keys) created |= key->Path() == kClasses + f.name;
    if (!created) keys.push_back(std::make_unique<FixtureKey>(f.root, kClasses + f.name));
    for (const auto& key : keys)
      if (key->Path() == kClasses + f.name) key->Set(f.sub, L"", f.value);
  }

  // The class walk finds kLocal before kFound (the registry's order): TavikTest.Bare comes first.
  Scanner s(install.Record());
  // The class walk must come first: ScanClasses skips the ProgIDs it recorded and follows CurVer
  // to them.
  s.scan.ScanClassIds();
  size_t mark = s.regs.size();
  // The user's classes: TavikTest.UserVerb matches by its open command, and its file type
  // .taviktestuser follows.
  s.scan.ScanClasses(HKEY_CURRENT_USER, L"\\Software\\Classes", ScanCategory::UserClasses);
  const std::wstring user = L"HKCU\\Software\\Classes\\";
  // HKCU items have no machine twin, so Once leaves this list as it is.
  EXPECT_EQ(s.From(mark), Once((std::vector<std::wstring>{
                              user + L"TavikTest.UserVerb",
                              user + L"TavikTest.UserVerb\\shell",
                              user + L"TavikTest.UserVerb\\shell\\open",
                              user + L"TavikTest.UserVerb\\shell\\open\\command",
                              user + L"TavikTest.UserVerb\\shell\\open\\command [] = " + exe,
                              user + L".taviktestuser",
                              user + L".taviktestuser [] = TavikTest.UserVerb"})));

  mark = s.regs.size();
  s.scan.ScanClasses(HKEY_LOCAL_MACHINE, L"\\Software\\Classes", ScanCategory::MachineProgId);
  std::vector<std::wstring> expected;
  // Appends items to expected in the order given.
  auto add = [&](std::initializer_list<std::wstring> items) {
    for (const std::wstring& item : items) expected.push_back(item);
  };
  // TavikTest.Acme is recorded because its CurVer names the found ProgID TavikTest.Acme.1, even
  // though its own CLSID names an unrelated class.
  for (const std::wstring root : {L"HKLM\\Software\\Classes\\", L"HKCR\\"})
    add({root + L"TavikTest.Acme", root + L"TavikTest.Acme\\CLSID",
         root + L"TavikTest.Acme\\CLSID [] = " + kUnrelated, root + L"TavikTest.Acme\\CurVer",
         root + L"TavikTest.Acme\\CurVer [] = TavikTest.Acme.1"});
  const std::wstring machine = L"HKLM\\Software\\Classes\\";
  // NoCommand's first verb has no command, so verb b counts. Once drops HKCR twins, so listing
  // them or not for a key changes nothing.
  add({machine + L"TavikTest.NoCommand", machine + L"TavikTest.NoCommand\\shell",
       machine + L"TavikTest.NoCommand\\shell\\a",
       machine + L"TavikTest.NoCommand\\shell\\a [] = Acme",
       machine + L"TavikTest.NoCommand\\shell\\b",
       machine + L"TavikTest.NoCommand\\shell\\b\\command",
       machine + L"TavikTest.NoCommand\\shell\\b\\command [] = " + exe});
  // TavikTest.Other is recorded because its CLSID names the found class.
  for (const std::wstring root : {L"HKLM\\Software\\Classes\\", L"HKCR\\"})
    add({root + L"TavikTest.Other", root + L"TavikTest.Other\\CLSID",
         root + L"TavikTest.Other\\CLSID [] = " + kFound});
  add({machine + L"TavikTest.Verb", machine + L"TavikTest.Verb\\shell",
       machine + L"TavikTest.Verb\\shell\\open", machine + L"TavikTest.Verb\\shell\\open\\command",
       machine + L"TavikTest.Verb\\shell\\open\\command [] = " + exe + L" \"%1\""});
  // .taviktestverb points to a class matched through its verbs. .taviktestacme and .taviktestother
  // point to classes matched otherwise, and FirstVerb's first command runs a program elsewhere, so
  // none of them appears.
  for (const std::wstring root : {L"HKLM\\Software\\Classes\\", L"HKCR\\"})
    add({root + L".taviktestverb", root + L".taviktestverb [] = TavikTest.Verb"});
  EXPECT_EQ(s.From(mark), Once(expected));
  // The class walk's two labels come first, followed by this walk's labels; order is checked in
  // full.
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::MachineProgId)),
            (std::vector<std::wstring>{L"TavikTest.Bare", L"TavikTest.Acme.1", L"TavikTest.Acme",
                                       L"TavikTest.Other", L".taviktestverb",
                                       L"TavikTest.NoCommand", L"TavikTest.Verb"}));
}

// The common file classes such as exefile and * give only their verbs running the program and the
// shell extension handlers naming a found class, never their other keys.
TEST(ClassScan, CommonFileClassesGiveOnlyTheirVerbsAndHandlers) {
  InstallFolder install;
  const std::wstring run = L"\"" + install.path + L"\\acme.exe\" \"%1\"";
  FixtureKey found(HKEY_LOCAL_MACHINE, kClsid + kFound);
  found.Set(L"InprocServer32", L"", install.path + L"\\acme.dll");
  FixtureKey verb(HKEY_LOCAL_MACHINE, kClasses + L"exefile\\shell\\TavikTestRun");
  verb.Set(L"command", L"", run);
  // A second exefile verb whose command runs a program elsewhere: it is not expected.
  FixtureKey otherVerb(HKEY_LOCAL_MACHINE, kClasses + L"exefile\\shell\\TavikTestElse");
  otherVerb.Set(L"command", L"", L"C:\\elsewhere\\x.exe \"%1\"");
  // The context menu handler names the found class by its default value, while the property sheet
  // handler's key is named by the class id itself.
  FixtureKey menu(HKEY_LOCAL_MACHINE,
                  kClasses + L"*\\shellex\\ContextMenuHandlers\\TavikTestAcme");
  menu.Set(L"", L"", kFound);
  FixtureKey sheet(HKEY_LOCAL_MACHINE,
                   kClasses + L"*\\shellex\\PropertySheetHandlers\\" + kFound);

  Scanner s(install.Record());
  s.scan.ScanClassIds();
  size_t mark = s.regs.size();
  s.scan.ScanCommonFileClasses();
  const std::wstring menuPath = L"*\\shellex\\ContextMenuHandlers\\TavikTestAcme";
  const std::wstring sheetPath = std::wstring(L"*\\shellex\\PropertySheetHandlers\\") + kFound;
  const std::wstring verbPath = L"exefile\\shell\\TavikTestRun";
  const std::wstring machine = L"HKLM\\SOFTWARE\\Classes\\";
  EXPECT_EQ(s.From(mark), Once((std::vector<std::wstring>{
                machine + menuPath, machine + menuPath + L" [] = " + kFound, L"HKCR\\" + menuPath,
                L"HKCR\\" + menuPath + L" [] = " + kFound, machine + sheetPath,
                L"HKCR\\" + sheetPath, machine + verbPath, machine + verbPath + L"\\command",
                machine + verbPath + L"\\command [] = " + run, L"HKCR\\" + verbPath,
                L"HKCR\\" + verbPath + L"\\command", L"HKCR\\" + verbPath + L"\\command [] = " + run})));
  // Every common class has its label, the verb sits below exefile's "shell" label.
  TGroupList& progIds = s.scan.Category(ScanCategory::MachineProgId);
  // progIds holds 16 groups in all.
  EXPECT_EQ(progIds.size(), 16u);
  TRegeditItemGroup* exefile = progIds.Find(L"exefile");
  ASSERT_NE(exefile, nullptr);
  // exefile's group is a label, not a key item; its shell label holds the verb.
  EXPECT_EQ(exefile->IsKey, 0);
  ASSERT_NE(exefile->Children.Find(L"shell"), nullptr);
  EXPECT_EQ(Names(exefile->Children.Find(L"shell")->Children),
            std::vector<std::wstring>{L"TavikTestRun"});

  // All files: the same handlers, found again in a category of their own, are offered once.
  mark = s.regs.size();
  // The * handlers are met again here. They add no items but get two shellex labels in their own
  // category.
  s.scan.ScanAllFilesHandlers();
  EXPECT_EQ(s.From(mark), std::vector<std::wstring>{});
  EXPECT_EQ(Names(s.scan.Category(ScanCategory::AllFilesMachine)),
            (std::vector<std::wstring>{L"shellex", L"shellex"}));

  // With no class found only the verb remains.
  Scanner none(install.Record());
  // Without ScanClassIds no class is found, so neither handler matches.
  none.scan.ScanCommonFileClasses();
  none.scan.ScanAllFilesHandlers();
  // From(0) covers both scans, and only exefile's verb remains.
  EXPECT_EQ(none.From(0), Once((std::vector<std::wstring>{machine + verbPath, machine + verbPath + L"\\command",
                                       machine + verbPath + L"\\command [] = " + run,
                                       L"HKCR\\" + verbPath, L"HKCR\\" + verbPath + L"\\command",
                                       L"HKCR\\" + verbPath + L"\\command [] = " + run})));
}

// An interface is recorded when its TypeLib names a library with a win32 file in the folder, a
// library found through a class and itself the program's, or when its ProxyStubClsid32 names a
// found class.
TEST(ClassScan, InterfacesOfFoundLibrariesAndClasses) {
  InstallFolder install;
  constexpr wchar_t kByLibrary[] = L"{C6A49473-2DD9-43B4-8EEB-407307BA3F3C}";
  constexpr wchar_t kByLibraryFile[] = L"{CD41FC70-55AD-47B2-BEEC-F98E1E355450}";
  constexpr wchar_t kLibraryElsewhere[] = L"{DC782FC0-1EF4-4C8E-98E0-6925B832BF89}";
  constexpr wchar_t kByProxy[] = L"{B798F309-8702-4DF9-AD1F-79F64ED9C887}";
  constexpr wchar_t kEmptyLibrary[] = L"{A9A45EF1-EE23-4965-A268-6BCE19383978}";
  FixtureKey found(HKEY_LOCAL_MACHINE, kClsid + kFound);
  found.Set(L"InprocServer32", L"", install.path + L"\\acme.dll");
  found.Set(L"TypeLib", L"", kLib);
  FixtureKey lib(HKEY_LOCAL_MACHINE, kClasses + L"TypeLib\\" + kLib);
  lib.Set(L"1.0\\0\\win32", L"", L"C:\\elsewhere\\acme.tlb");
  FixtureKey libInFolder(HKEY_LOCAL_MACHINE, kClasses + L"TypeLib\\" + kLibInFolder);
  libInFolder.Set(L"1.0\\FLAGS", L"", L"0");
  libInFolder.Set(L"1.0\\0\\win32", L"", install.path + L"\\acme.tlb");
  FixtureKey libElsewhere(HKEY_LOCAL_MACHINE, kClasses + L"TypeLib\\" + kLibElsewhere);
  libElsewhere.Set(L"1.0\\0\\win32", L"", L"C:\\elsewhere\\other.tlb");
  // Only win32 entries count, so this library's file in the folder does not make it the program's.
  libElsewhere.Set(L"2.0\\0\\win64", L"", install.path + L"\\acme.tlb");  // win32 only

  struct Case {
    const wchar_t* id;
    const wchar_t* sub;
    const wchar_t* value;
  } cases[] = {
      {kByLibrary, L"TypeLib", kLib},
      {kByLibraryFile, L"TypeLib", kLibInFolder},
      {kLibraryElsewhere, L"TypeLib", kLibElsewhere},
      {kByProxy, L"ProxyStubClsid32", kFound},
      {kEmptyLibrary, L"TypeLib", L""},  // an empty library id: nothing, the proxy is not asked
      {kEmptyLibrary, L"ProxyStubClsid32", kFound},
  };
  // Consecutive cases with the same id share one key, which is how kEmptyLibrary's two subkeys
  // land on one interface key.
  std::vector<std::unique_ptr<FixtureKey>> keys;
  for (const Case& c : cases) {
    const std::wstring path = kClasses + L"Interface\\" + c.id;
    if (keys.empty() || keys.back()->Path() != path)
      keys.push_back(std::make_unique<FixtureKey>(HKEY_LOCAL_MACHINE, path));
    keys.back()->Set(c.sub, L"", c.value);
  }
  // The items of one interface with one subkey, first under the machine's classes and then under
  // the classes root.
  auto recorded = [&](const wchar_t* id, const wchar_t* sub, const wchar_t* value) {
    std::vector<std::wstring> items;
    for (const std::wstring root : {L"HKLM\\SOFTWARE\\Classes\\", L"HKCR\\"}) {
      const std::wstring key = root + L"Interface\\" + id;
      items.insert(items.end(), {key, key + L"\\" + sub, key + L"\\" + sub + L" [] = " + value});
    }
    return items;
  };

  // In the registry's order: kByProxy, kByLibraryFile. kByLibrary's library (found through the
  // class) names a file elsewhere: neither it nor its interface is the program's.
  Scanner s(install.Record());
  // The class walk must run first, so that kFound and its library kLib are known to
  // ScanInterfaces.
  s.scan.ScanClassIds();
  size_t mark = s.regs.size();
  s.scan.ScanInterfaces();
  std::vector<std::wstring> expected = recorded(kByProxy, L"ProxyStubClsid32", kFound);
  for (const std::wstring& item : recorded(kByLibraryFile, L"TypeLib", kLibInFolder))
    expected.push_back(item);
  EXPECT_EQ(s.From(mark), Once(expected));

  // With no class found only the library whose file lies in the folder finds its interface.
  Scanner none(install.Record());
  // Without the class walk kByProxy's proxy names no found class, and only the library file in the
  // folder still matches.
  none.scan.ScanInterfaces();
  EXPECT_EQ(none.From(0), Once(recorded(kByLibraryFile, L"TypeLib", kLibInFolder)));
}

// Cancels the scan given at creation when it receives WM_APP.
LRESULT CALLBACK CancelWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // GWLP_USERDATA must hold the scan's address before WM_APP arrives; the test sets it before
  // posting.
  if (message == WM_APP) {
    reinterpret_cast<TRegeditScanClasses*>(GetWindowLongPtrW(window, GWLP_USERDATA))->Cancel();
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(ClassScan, CancelFromAMessageHandlerStopsTheClassWalk) {
  InstallFolder install;
  FixtureKey found(HKEY_LOCAL_MACHINE, kClsid + kFound);
  found.Set(L"InprocServer32", L"", install.path + L"\\acme.dll");

  // A run without cancelling proves the class is found, so the empty list below comes from the
  // cancel alone.
  Scanner uncancelled(install.Record());
  uncancelled.scan.ScanClassIds();
  ASSERT_TRUE(uncancelled.scan.Category(ScanCategory::MachineClsid).Contains(kFound));

  WNDCLASSW windowClass = {};
  windowClass.lpfnWndProc = CancelWindowProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"TavikTestCancelScan";
  RegisterClassW(&windowClass);
  // A message-only window (HWND_MESSAGE), which needs no display but has a queue on this thread.
  HWND window = CreateWindowW(L"TavikTestCancelScan", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  Scanner s(install.Record());
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&s.scan));
  // The posted message waits in this thread's queue until the walk dispatches messages.
  ASSERT_TRUE(PostMessageW(window, WM_APP, 0, 0));
  // The walk lets the window handle its messages at the first class, and stops there. (The
  // driver then skips every later area.)
  s.scan.ScanClassIds();
  EXPECT_TRUE(s.scan.Cancelled());
  // The message, and with it front(), is evaluated only when the check fails, when regs has an
  // item.
  EXPECT_TRUE(s.regs.empty()) << s.regs.size() << " items, the first "
                              << ToUtf8(test::ItemText(s.regs.front()));
  // Removes the window and its class so that a later run can register the class name again.
  DestroyWindow(window);
  UnregisterClassW(L"TavikTestCancelScan", windowClass.hInstance);
}

}  // namespace
}  // namespace tavik
