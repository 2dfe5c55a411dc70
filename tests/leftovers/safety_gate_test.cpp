// The safety gate against the real folders and registry of the prefix: the system's and the
// user's folders in every spelling, what another installed program owns, Windows' own classes,
// shared registrations, folders with other programs' shortcuts, a suite named like the vendor, a
// stale record and forced files. Links are made by the host and tested in the leftover corpus.
#include "leftovers/safety_gate.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include "leftovers/area_fixtures.h"
#include "leftovers/regedit_scan.h"
#include "sys/folders.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::ComApartment;
using test::SaveShellLink;
using test::ScratchKey;
using test::ScratchTree;

constexpr uint32_t kHkcu = 0x80000001u;
constexpr uint32_t kHkcr = 0x80000000u;
constexpr uint32_t kHklm = 0x80000002u;
constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::wstring ShortForm(const std::wstring& path) {
  wchar_t buffer[MAX_PATH] = {};
  DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : path;
}

std::wstring Parent(const std::wstring& path) { return path.substr(0, path.rfind(L'\\')); }

// Two programs side by side: the owner, whose leftovers are judged, and another one of the same
// vendor, installed, with its folder, its uninstall entry and its vendor key.
class GateFixture : public ::testing::Test {
 protected:
  GateFixture()
      : tree_(TempFolder() + L"GateVendor"),
        otherEntry_(HKEY_CURRENT_USER, std::wstring(kUninstall) + L"GateOtherTool", false),
        vendor_(HKEY_CURRENT_USER, L"Software\\GateVendor", false) {
    tree_.File(L"Owner Tool\\owner.exe");
    tree_.File(L"Other Tool\\other.exe");
    otherEntry_.SetString(L"", L"DisplayName", L"Gate Other Tool");
    otherEntry_.SetString(L"", L"UninstallString", tree_.Path(L"Other Tool\\uninst.exe"));
    otherEntry_.SetString(L"", L"InstallLocation", tree_.Path(L"Other Tool"));
    owner_.DisplayName = L"Gate Owner Tool";
    owner_.Publisher = L"GateVendor";
    owner_.RootKey = L"HKEY_CURRENT_USER";
    owner_.KeyPath = L"\\" + std::wstring(kUninstall) + L"GateOwnerTool";
    owner_.InstallLocation = tree_.Path(L"Owner Tool");
  }

  ScratchTree tree_;
  ScratchKey otherEntry_;
  ScratchKey vendor_;
  TSoftInfo owner_;
};

TEST_F(GateFixture, TheUsersAndTheSystemsFoldersInEverySpelling) {
  TSafetyGate gate(&owner_);
  const std::wstring programFiles = SpecialFolderPath(CSIDL_PROGRAM_FILES);
  const std::wstring profile = SpecialFolderPath(CSIDL_PROFILE);
  ASSERT_FALSE(programFiles.empty());
  ASSERT_FALSE(profile.empty());
  std::vector<std::wstring> refused = {
      programFiles, programFiles + L"\\.", programFiles + L"\\\\", programFiles + L"\\Acme\\..",
      ShortForm(programFiles), programFiles.substr(0, 2) + L"/" + programFiles.substr(3),
      L"C:\\", L"C:", L"c:\\.", WindowsFolder(), SystemFolder(), WindowsFolder() + L"\\SysWOW64",
      WindowsFolder() + L"\\Sysnative", WindowsFolder() + L"\\Fonts", profile,
      profile + L"\\Downloads", profile + L"\\Documents", profile + L"\\Music",
      profile + L"\\Pictures", profile + L"\\Videos", profile + L"\\Desktop", Parent(profile),
      SpecialFolderPath(CSIDL_APPDATA), SpecialFolderPath(CSIDL_LOCAL_APPDATA),
      SpecialFolderPath(CSIDL_COMMON_APPDATA), SpecialFolderPath(CSIDL_STARTMENU),
      SpecialFolderPath(CSIDL_PROGRAMS), SpecialFolderPath(CSIDL_COMMON_PROGRAMS),
      SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON), SpecialFolderPath(CSIDL_PROGRAM_FILESX86),
      SpecialFolderPath(CSIDL_COMMON_DOCUMENTS), Parent(SpecialFolderPath(CSIDL_COMMON_DOCUMENTS)),
      // A folder that holds one of them.
      Parent(SpecialFolderPath(CSIDL_APPDATA)), L"relative\\folder", L"",
  };
  for (const std::wstring& path : refused) {
    EXPECT_FALSE(gate.CheckFolder(path, false).Allowed()) << ToUtf8(path);
    EXPECT_FALSE(gate.CheckFolder(path, true).Allowed()) << ToUtf8(path);
  }
  // What lies in them is the program's only where its own claims say so: its vendor's folder
  // (the vendor has no other program here), its own shortcut; never the user's download beside it.
  ComApartment com;
  const std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
  for (const std::wstring& path : {appData + L"\\GateVendor\\Owner", appData + L"\\Gate Owner Tool"})
    EXPECT_TRUE(gate.CheckFolder(path, true).Allowed())
        << ToUtf8(path) << ": " << ToUtf8(gate.CheckFolder(path, true).reason);
  for (const std::wstring& path :
       {programFiles + L"\\Gate Owner Tool", profile + L"\\Downloads\\setup.exe",
        appData + L"\\Gate Other Tool", appData + L"\\Owner Tool"})
    EXPECT_FALSE(gate.CheckFolder(path, true).Allowed()) << ToUtf8(path);
  ScratchTree desktop(profile + L"\\Desktop\\Gate Owner Tool test");
  ASSERT_TRUE(SaveShellLink(tree_.Path(L"Owner Tool\\owner.exe"), desktop.Path(L"Owner Tool.lnk")));
  desktop.File(L"notes.txt");
  EXPECT_TRUE(gate.CheckFile(desktop.Path(L"Owner Tool.lnk")).Allowed())
      << ToUtf8(gate.CheckFile(desktop.Path(L"Owner Tool.lnk")).reason);
  const TGateVerdict notes = gate.CheckFile(desktop.Path(L"notes.txt"));
  EXPECT_FALSE(notes.Allowed());
  EXPECT_EQ(int(notes.keep), int(TKeepReason::UserFolder)) << ToUtf8(notes.reason);
  EXPECT_FALSE(gate.CheckFolder(desktop.Path(), true).Allowed());
}

TEST_F(GateFixture, AnotherInstalledProgramsFoldersAndKeys) {
  TSafetyGate gate(&owner_);
  struct Case {
    std::wstring path;
    bool allowed;
  } folders[] = {
      {tree_.Path(L"Owner Tool"), true},
      {tree_.Path(L"Owner Tool\\owner.exe"), true},
      {tree_.Path(L"Other Tool"), false},
      {tree_.Path(L"Other Tool\\other.exe"), false},
      {tree_.Path(L"OTHER TOOL\\.\\other.exe"), false},
      // The vendor's folder holds the other program's folder.
      {tree_.Path(), false},
      // A folder named like the other program below the program's own named piece.
      {tree_.Path(L"Owner Tool\\Gate Other Tool"), false},
      {SpecialFolderPath(CSIDL_APPDATA) + L"\\GateVendor\\Gate Other Tool\\a.ini", false},
  };
  for (const Case& c : folders)
    EXPECT_EQ(gate.CheckFolder(c.path, true).Allowed(), c.allowed) << ToUtf8(c.path);

  vendor_.SetString(L"Gate Owner Tool", L"Path", tree_.Path(L"Owner Tool"));
  vendor_.SetString(L"Gate Other Tool", L"Path", tree_.Path(L"Other Tool"));
  vendor_.SetString(L"Shared", L"Last", tree_.Path(L"Other Tool\\other.exe"));
  struct KeyCase {
    std::wstring path;
    bool allowed;
  } keys[] = {
      {L"Software\\GateVendor\\Gate Owner Tool", true},
      {L"Software\\GateVendor\\Gate Other Tool", false},
      {L"Software\\GateVendor", false},          // holds the other program's key
      {L"Software\\GateVendor\\Shared", false},  // names the other program's folder
      {std::wstring(kUninstall) + L"GateOtherTool", false},
      {std::wstring(kUninstall) + L"GateOwnerTool", true},
  };
  for (const KeyCase& c : keys)
    EXPECT_EQ(gate.CheckKey(kHkcu, c.path, false).Allowed(), c.allowed) << ToUtf8(c.path);
  EXPECT_FALSE(gate.CheckValue(kHkcu, std::wstring(kUninstall) + L"GateOtherTool",
                               L"DisplayName", false)
                   .Allowed());
  EXPECT_FALSE(gate.CheckValue(kHkcu, L"Software\\GateVendor\\Shared", L"Last", false).Allowed());
  EXPECT_TRUE(
      gate.CheckValue(kHkcu, L"Software\\GateVendor\\Gate Owner Tool", L"Path", false).Allowed());

  // Without an owner nothing is anyone's to delete.
  TSafetyGate byPath(nullptr);
  EXPECT_FALSE(byPath.CheckFile(tree_.Path(L"Other Tool\\other.exe")).Allowed());
  EXPECT_FALSE(byPath.CheckFile(tree_.Path(L"Owner Tool\\owner.exe")).Allowed());
}

// A suite named like the vendor does not take the vendor's program's own leftovers, while a
// folder named after the suite inside the program's folder is the suite's.
TEST_F(GateFixture, AVendorNamedSuiteKeepsOnlyWhatIsItsOwn) {
  ScratchKey suite(HKEY_CURRENT_USER, std::wstring(kUninstall) + L"GateVendorSuite", false);
  suite.SetString(L"", L"DisplayName", L"GateVendor");
  suite.SetString(L"", L"Publisher", L"GateVendor");
  suite.SetString(L"", L"InstallLocation", tree_.Path(L"Suite"));
  tree_.File(L"Suite\\suite.exe");
  tree_.File(L"Owner Tool\\data.dat");
  vendor_.SetString(L"Gate Owner Tool", L"Path", tree_.Path(L"Owner Tool"));
  TSafetyGate gate(&owner_);
  for (const std::wstring& path : {tree_.Path(L"Owner Tool"), tree_.Path(L"Owner Tool\\data.dat")})
    EXPECT_TRUE(gate.CheckFolder(path, true).Allowed())
        << ToUtf8(path) << ": " << ToUtf8(gate.CheckFolder(path, true).reason);
  const std::wstring appData = SpecialFolderPath(CSIDL_APPDATA);
  EXPECT_TRUE(gate.CheckFolder(appData + L"\\GateVendor\\Gate Owner Tool", true).Allowed());
  // The vendor has another program now: its folder as a whole is no longer the owner's.
  EXPECT_FALSE(gate.CheckFolder(appData + L"\\GateVendor", true).Allowed());
  EXPECT_TRUE(gate.CheckKey(kHkcu, L"Software\\GateVendor\\Gate Owner Tool", false).Allowed());
  EXPECT_TRUE(
      gate.CheckValue(kHkcu, L"Software\\GateVendor\\Gate Owner Tool", L"Path", false).Allowed());
  const TGateVerdict inside = gate.CheckFolder(tree_.Path(L"Owner Tool\\GateVendor"), false);
  EXPECT_FALSE(inside.Allowed());
  EXPECT_EQ(inside.owner, L"GateVendor");
  EXPECT_FALSE(gate.CheckFolder(tree_.Path(L"Suite"), true).Allowed());
}

// A record of a program removed and installed again under a new key into the same folder: the
// program there now is another program, with everything it claims.
TEST_F(GateFixture, AStaleRecordLeavesTheProgramInstalledAgain) {
  ScratchKey again(HKEY_CURRENT_USER, std::wstring(kUninstall) + L"GateOwnerTool 2", false);
  again.SetString(L"", L"DisplayName", L"Gate Owner Tool");
  again.SetString(L"", L"Publisher", L"GateVendor");
  again.SetString(L"", L"InstallLocation", tree_.Path(L"Owner Tool"));
  TSafetyGate stale(&owner_);
  const TGateVerdict verdict = stale.CheckFile(tree_.Path(L"Owner Tool\\owner.exe"));
  EXPECT_FALSE(verdict.Allowed());
  EXPECT_EQ(int(verdict.keep), int(TKeepReason::OtherProgram));
  EXPECT_EQ(verdict.owner, L"Gate Owner Tool");
  // The installed entry itself is the program: its scan offers its own folder.
  TSoftInfo installed = owner_;
  installed.KeyPath = L"\\" + std::wstring(kUninstall) + L"GateOwnerTool 2";
  TSafetyGate current(&installed);
  EXPECT_TRUE(current.CheckFile(tree_.Path(L"Owner Tool\\owner.exe")).Allowed());
}

// A forced uninstall of one file: its folder only where nothing of the user's, the system's or
// another program's holds it; the file alone in one of the user's folders; nothing in Windows'.
TEST_F(GateFixture, AForcedFileTakesOnlyWhatIsItsOwn) {
  ScratchTree documents(SpecialFolderPath(CSIDL_PERSONAL) + L"\\Gate Forced test");
  documents.File(L"tool.exe");
  documents.File(L"letter.doc");
  const TSoftInfo inDocuments = ForcedFileRecord(documents.Path(L"tool.exe"));
  TSafetyGate user(&inDocuments);
  EXPECT_TRUE(user.OwnerFolder().empty());
  EXPECT_TRUE(user.CheckFile(documents.Path(L"tool.exe")).Allowed());
  EXPECT_FALSE(user.CheckFile(documents.Path(L"letter.doc")).Allowed());
  EXPECT_FALSE(user.CheckFolder(documents.Path(), true).Allowed());

  const TSoftInfo drivers = ForcedFileRecord(WindowsFolder() + L"\\Sysnative\\drivers\\null.sys");
  TSafetyGate system(&drivers);
  EXPECT_FALSE(system.CheckFile(drivers.ForcedFile).Allowed());
  EXPECT_FALSE(system.CheckFolder(WindowsFolder() + L"\\Sysnative\\drivers", true).Allowed());
  EXPECT_FALSE(system.CheckFile(WindowsFolder() + L"\\Sysnative\\drivers\\etc\\hosts").Allowed());

  ScratchTree loose(L"C:\\Gate Forced Loose");
  loose.File(L"tool.exe");
  loose.File(L"tool.dat");
  const TSoftInfo alone = ForcedFileRecord(loose.Path(L"tool.exe"));
  TSafetyGate folder(&alone);
  EXPECT_FALSE(folder.OwnerFolder().empty());
  EXPECT_TRUE(folder.CheckFolder(loose.Path(), true).Allowed());
  EXPECT_TRUE(folder.CheckFile(loose.Path(L"tool.dat")).Allowed());

  // In another program's folder, below it: the file alone.
  tree_.File(L"Other Tool\\bin\\helper.exe");
  const TSoftInfo nested = ForcedFileRecord(tree_.Path(L"Other Tool\\bin\\helper.exe"));
  TSafetyGate other(&nested);
  EXPECT_TRUE(other.CheckFile(nested.ForcedFile).Allowed());
  EXPECT_FALSE(other.CheckFile(tree_.Path(L"Other Tool\\other.exe")).Allowed());
}

TEST_F(GateFixture, RootsAreaKeysWindowsClassesAndSharedRegistrations) {
  TSafetyGate gate(&owner_);
  struct Case {
    uint32_t root;
    std::wstring path;
    bool allowed;
  } keys[] = {
      {kHklm, L"", false},
      {kHkcu, std::wstring(kUninstall), false},
      {kHklm, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", false},
      {kHkcr, L"CLSID", false},
      {kHklm, L"SYSTEM\\CurrentControlSet\\Enum\\Root", false},
      {kHkcr, L"txtfile", false},
      {kHkcr, L".txt", false},
      {kHkcr, L"http", false},
      {kHkcr, L"txtfile\\shell", false},
      {kHkcr, L"txtfile\\shell\\GateEdit", true},
      {kHkcu, L"Software\\Classes\\htmlfile\\shell\\GateEdit\\command", true},
  };
  for (const Case& c : keys)
    EXPECT_EQ(gate.CheckKey(c.root, c.path, false).Allowed(), c.allowed) << ToUtf8(c.path);
  EXPECT_FALSE(gate.CheckValue(kHkcr, L".txt", L"", false).Allowed());
  EXPECT_TRUE(gate.CheckValue(kHkcr, L".txt\\OpenWithProgids", L"GateOwner.Doc", false).Allowed());

  // A class of the program's own is its own while everything in it is in its folder.
  ScratchKey own(HKEY_CURRENT_USER, L"Software\\Classes\\GateOwner.Doc", false);
  own.SetString(L"DefaultIcon", L"", tree_.Path(L"Owner Tool\\owner.exe") + L",0");
  own.SetString(L"shell\\open\\command", L"", L"\"" + tree_.Path(L"Owner Tool\\owner.exe") +
                                                  L"\" \"%1\"");
  EXPECT_TRUE(gate.CheckKey(kHkcu, own.Path(), false).Allowed());
  // A verb or icon of someone else's makes it shared: only its own verbs may go.
  own.SetString(L"shell\\print\\command", L"", L"%SystemRoot%\\system32\\notepad.exe /p \"%1\"",
                REG_EXPAND_SZ);
  EXPECT_FALSE(gate.CheckKey(kHkcu, own.Path(), false).Allowed());
  EXPECT_TRUE(gate.CheckKey(kHkcu, own.Path() + L"\\shell\\open", false).Allowed());
}

TEST_F(GateFixture, AFolderFoundByNameHoldsNothingOfOthers) {
  ComApartment com;
  TSafetyGate gate(&owner_);
  ScratchTree named(SpecialFolderPath(CSIDL_APPDATA) + L"\\Gate Owner Tool");
  named.File(L"settings.ini");
  // Its own shortcut, to its folder or to nothing any more, is its own.
  ASSERT_TRUE(SaveShellLink(tree_.Path(L"Owner Tool\\owner.exe"), named.Path(L"Owner.lnk")));
  ASSERT_TRUE(SaveShellLink(tree_.Path(L"Owner Tool\\gone.exe"), named.Path(L"Gone.lnk")));
  EXPECT_TRUE(gate.CheckFolder(named.Path(), true).Allowed());
  // A live shortcut to elsewhere is another program's.
  ASSERT_TRUE(SaveShellLink(tree_.Path(L"Other Tool\\other.exe"), named.Path(L"Other.lnk")));
  EXPECT_FALSE(gate.CheckFolder(named.Path(), true).Allowed());
  DeleteFileW(named.Path(L"Other.lnk").c_str());
  named.Folder(L"Gate Other Tool");
  EXPECT_FALSE(gate.CheckFolder(named.Path(), true).Allowed());
}

}  // namespace
}  // namespace tavik
