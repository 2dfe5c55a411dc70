// The uninstall key and installer data area, against installer data written into the prefix's
// registry in the 64-bit view (the records say Is64Bit, so every key is opened in that view).
#include "leftovers/regedit_scan.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "leftovers/area_fixtures.h"
#include "leftovers/scan_rules.h"
#include "sys/folders.h"
#include "sys/registry_text.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {
namespace {

using test::ItemTexts;
using test::Lines;
using test::ScratchKey;
using test::ScratchTree;
using test::ScratchValues;

constexpr wchar_t kCode[] = L"{7A5C1E20-3B4D-4F6A-9C8B-1D2E3F4A5B6C}";
constexpr wchar_t kOtherPacked[] = L"0123456789ABCDEF0123456789ABCDEF";
const std::wstring kUninstall = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::wstring kInstaller = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\";
const std::wstring kClassesInstaller = L"SOFTWARE\\Classes\\Installer\\";
const std::wstring kUserInstaller = L"Software\\Microsoft\\Installer\\";
// The product's owner sorts after the other user, so the owners-first order shows.
const std::wstring kOwner = L"S-1-5-21-740574-740575-740576-1001";
const std::wstring kOther = L"S-1-5-21-740574-740575-740576-1000";

TSoftInfo Record(const std::wstring& keyName, const std::wstring& installLocation,
                 const wchar_t* root = L"HKEY_LOCAL_MACHINE") {
  TSoftInfo record;
  record.DisplayName = L"Tavik Installer Test";
  record.RootKey = root;
  record.KeyPath = L"\\" + kUninstall + keyName;
  record.InstallLocation = installLocation;
  record.Is64Bit = true;
  return record;
}

struct AreaRun {
  TShowRegInfoList regs;
  TFileInfoList files;
  TRegeditScanClasses scan;

  explicit AreaRun(const TSoftInfo& record) {
    scan.Init(&regs, &files, nullptr, record, nullptr);
    scan.ScanUninstallKeyAndInstaller(LastPathComponent(record.KeyPath));
  }
};

// A product as the Windows Installer leaves it: uninstall key with "Comments", upgrade codes,
// UserData of the owner (product and components) and of another user sharing a component,
// installer folders, and the registrations below Classes\Installer and the user's Installer key.
TEST(InstallerScan, ProductDataOfOwnersOtherUsersAndClassesRoot) {
  const std::wstring packed = PackedProductCode(kCode);
  ASSERT_EQ(packed.size(), 32u);
  ScratchTree install(TempFolder() + L"TavikAcme");
  install.Folder(L"Data");
  install.File(L"app.exe");
  ScratchTree shared(TempFolder() + L"TavikAcmeShared");
  const std::wstring installDir = install.Path() + L"\\";
  const std::wstring sharedDir = shared.Path() + L"\\";

  test::ParentKeys parents(HKEY_LOCAL_MACHINE,
                           {kUninstall, kInstaller + L"UpgradeCodes", kInstaller + L"UserData",
                            kClassesInstaller + L"Features", kClassesInstaller + L"Products",
                            kClassesInstaller + L"UpgradeCodes"},
                           true);
  test::ParentKeys userParents(HKEY_CURRENT_USER, {kUserInstaller + L"Products"}, false);
  ScratchKey uninstall(HKEY_LOCAL_MACHINE, kUninstall + kCode, true);
  uninstall.SetString(L"", L"DisplayName", L"Tavik Installer Test");
  uninstall.SetString(L"", L"Comments", L"");
  ScratchKey upgrade1(HKEY_LOCAL_MACHINE, kInstaller + L"UpgradeCodes\\TAVIKUPGRADE1", true);
  upgrade1.SetString(L"", packed, L"");
  ScratchKey upgrade2(HKEY_LOCAL_MACHINE, kInstaller + L"UpgradeCodes\\TAVIKUPGRADE2", true);
  upgrade2.SetString(L"", kOtherPacked, L"");

  ScratchKey owner(HKEY_LOCAL_MACHINE, kInstaller + L"UserData\\" + kOwner, true);
  owner.SetString(L"Products\\" + packed + L"\\InstallProperties", L"DisplayName", L"Tavik");
  // C1: a file; shared with another product. C2: an existing folder outside the install folder.
  // C3: another product's only. C4: the Windows folder, shared by everything.
  owner.SetString(L"Components\\TAVIKC1", packed, installDir + L"app.exe");
  owner.SetString(L"Components\\TAVIKC1", kOtherPacked, L"C:\\Other\\other.exe");
  owner.SetString(L"Components\\TAVIKC2", packed, sharedDir);
  owner.SetString(L"Components\\TAVIKC3", kOtherPacked, installDir + L"Data\\");
  owner.SetString(L"Components\\TAVIKC4", packed, WindowsFolder() + L"\\");
  ScratchKey other(HKEY_LOCAL_MACHINE, kInstaller + L"UserData\\" + kOther, true);
  other.SetString(L"Components\\TAVIKC1", kOtherPacked, L"C:\\Other\\other.exe");
  other.SetString(L"Components\\TAVIKC3", kOtherPacked, L"C:\\Other\\");

  ScratchValues folders(HKEY_LOCAL_MACHINE, kInstaller + L"Folders", true);
  const std::wstring otherDir = TempFolder() + L"TavikAcmeOther\\";
  for (const std::wstring& folder :
       {installDir + L"Data\\", installDir, otherDir, sharedDir + L"Sub\\"})
    folders.Set(folder, L"");

  ScratchKey features(HKEY_LOCAL_MACHINE, kClassesInstaller + L"Features\\" + packed, true);
  features.SetString(L"", L"Complete", L"");
  ScratchKey products(HKEY_LOCAL_MACHINE, kClassesInstaller + L"Products\\" + packed, true);
  products.SetString(L"", L"ProductName", L"Tavik Installer Test");
  ScratchKey classUpgrade1(HKEY_LOCAL_MACHINE, kClassesInstaller + L"UpgradeCodes\\TAVIKUPGRADE1",
                           true);
  classUpgrade1.SetString(L"", packed, L"");
  ScratchKey classUpgrade2(HKEY_LOCAL_MACHINE, kClassesInstaller + L"UpgradeCodes\\TAVIKUPGRADE2",
                           true);
  classUpgrade2.SetString(L"", kOtherPacked, L"");
  ScratchKey userProducts(HKEY_CURRENT_USER, kUserInstaller + L"Products\\" + packed, false);
  userProducts.SetString(L"", L"ProductName", L"Tavik Installer Test");

  AreaRun run(Record(kCode, install.Path()));

  const std::wstring userData = L"HKLM " + kInstaller + L"UserData\\";
  const std::vector<std::wstring> expected = {
      L"HKLM " + kUninstall + kCode,
      L"HKLM " + kInstaller + L"UpgradeCodes\\TAVIKUPGRADE1",
      userData + kOwner + L"\\Products\\" + packed,
      userData + kOwner + L"\\Products\\" + packed + L"\\InstallProperties",
      // C1 is shared with another product: it stays, only the product's value in it goes.
      userData + kOwner + L"\\Components\\TAVIKC2",
      userData + kOwner + L"\\Components\\TAVIKC4",
      // The classes root's twin of each machine key below is the same key (Classes\\Installer
      // is one key for both views): recorded once, at its real place.
      L"HKLM " + kClassesInstaller + L"Features\\" + packed,
      L"HKLM " + kClassesInstaller + L"Products\\" + packed,
      L"HKLM " + kClassesInstaller + L"UpgradeCodes\\TAVIKUPGRADE1",
      L"HKCU " + kUserInstaller + L"Products\\" + packed,
  };
  const std::vector<std::wstring> keys = ItemTexts(run.regs, true);
  EXPECT_EQ(keys, expected) << "seen:" << Lines(keys);

  // A component of its own is recorded whole; of a shared one only the product's own value, and
  // never the other product's.
  const std::vector<std::wstring> all = ItemTexts(run.regs);
  const std::wstring c1 = userData + kOwner + L"\\Components\\TAVIKC1 | ";
  for (const std::wstring& value : {c1 + packed + L" = " + installDir + L"app.exe",
                                    L"HKLM " + kUninstall + kCode + L" | Comments = "})
    EXPECT_NE(std::find(all.begin(), all.end(), value), all.end()) << ToUtf8(value);
  for (const std::wstring& value :
       {c1 + kOtherPacked + L" = C:\\Other\\other.exe",
        userData + kOther + L"\\Components\\TAVIKC1 | " + kOtherPacked +
            L" = C:\\Other\\other.exe"})
    EXPECT_EQ(std::find(all.begin(), all.end(), value), all.end()) << ToUtf8(value);

  // Installer folders in the install folder or in a component's folder; not AcmeOther. C1 (a
  // component another product registers too) lies in the install folder: that folder is shared
  // with the other product, and its entries stay.
  std::vector<std::wstring> folderItems;
  for (const std::wstring& text : all)
    if (StartsWith(text, L"HKLM " + kInstaller + L"Folders | ")) folderItems.push_back(text);
  std::vector<std::wstring> expectedFolders;
  for (const std::wstring& folder : {sharedDir + L"Sub\\"})
    expectedFolders.push_back(L"HKLM " + kInstaller + L"Folders | " + folder + L" = ");
  std::sort(folderItems.begin(), folderItems.end());
  std::sort(expectedFolders.begin(), expectedFolders.end());
  EXPECT_EQ(folderItems, expectedFolders) << "seen:" << Lines(folderItems);

  // Only the component whose key path is an existing folder gives a folder to search, and never
  // the Windows folder (its contents are no program's leftovers).
  EXPECT_EQ(run.scan.ComponentPaths(), std::vector<std::wstring>{AsciiLower(sharedDir)})
      << Lines(run.scan.ComponentPaths());
  TRegeditItemGroup* userLabel = run.scan.Category(ScanCategory::InstallerData).Find(L"UserData");
  ASSERT_NE(userLabel, nullptr);
  TRegeditItemGroup* ownerGroup = userLabel->Children.Find(kOwner);
  ASSERT_NE(ownerGroup, nullptr);
  ASSERT_NE(ownerGroup->Children.Find(L"Components"), nullptr);
  EXPECT_EQ(ownerGroup->Children.Find(L"Components")->Children.size(), 3u);
  EXPECT_EQ(ownerGroup->IsKey, 0);

  // Without an install folder only a component's folder selects installer folders: an empty
  // search key matches nothing (every folder name contains the empty text).
  AreaRun noLocation(Record(kCode, L""));
  std::vector<std::wstring> folderItemsWithoutLocation;
  for (const std::wstring& text : ItemTexts(noLocation.regs))
    if (StartsWith(text, L"HKLM " + kInstaller + L"Folders | "))
      folderItemsWithoutLocation.push_back(text);
  EXPECT_EQ(
      folderItemsWithoutLocation,
      std::vector<std::wstring>{L"HKLM " + kInstaller + L"Folders | " + sharedDir + L"Sub\\ = "})
      << "seen:" << Lines(folderItemsWithoutLocation);
  EXPECT_EQ(ItemTexts(noLocation.regs, true), expected) << Lines(ItemTexts(noLocation.regs, true));

  // Without "Comments" the key is not the installer's: the key alone.
  {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, (kUninstall + kCode).c_str(), 0,
                            KEY_SET_VALUE | KEY_WOW64_64KEY, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueW(key, L"Comments"), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  AreaRun plain(Record(kCode, install.Path()));
  EXPECT_EQ(ItemTexts(plain.regs),
            (std::vector<std::wstring>{
                L"HKLM " + kUninstall + kCode,
                L"HKLM " + kUninstall + kCode + L" | DisplayName = Tavik Installer Test"}))
      << Lines(ItemTexts(plain.regs));
  EXPECT_TRUE(plain.scan.ComponentPaths().empty());
}

// Keys that are not a Windows Installer product's, or not there, give the key alone or nothing.
TEST(InstallerScan, KeysThatAreNoInstallerProduct) {
  test::ParentKeys parents(HKEY_LOCAL_MACHINE, {kUninstall, kInstaller + L"UpgradeCodes"}, true);
  ScratchKey named(HKEY_LOCAL_MACHINE, kUninstall + L"TavikAcmeTool", true);
  named.SetString(L"", L"Comments", L"");
  // A product code without braces is no product code.
  ScratchKey unbraced(HKEY_LOCAL_MACHINE, kUninstall + L"7A5C1E20-3B4D-4F6A-9C8B-1D2E3F4A5B6C",
                      true);
  unbraced.SetString(L"", L"Comments", L"");
  ScratchKey packedUpgrade(HKEY_LOCAL_MACHINE, kInstaller + L"UpgradeCodes\\TAVIKUPGRADE3", true);
  packedUpgrade.SetString(L"", PackedProductCode(kCode), L"");

  struct Case {
    std::wstring keyName;
    std::vector<std::wstring> items;
  } cases[] = {
      {L"TavikAcmeTool",
       {L"HKLM " + kUninstall + L"TavikAcmeTool",
        L"HKLM " + kUninstall + L"TavikAcmeTool | Comments = "}},
      {L"7A5C1E20-3B4D-4F6A-9C8B-1D2E3F4A5B6C",
       {L"HKLM " + kUninstall + L"7A5C1E20-3B4D-4F6A-9C8B-1D2E3F4A5B6C",
        L"HKLM " + kUninstall + L"7A5C1E20-3B4D-4F6A-9C8B-1D2E3F4A5B6C | Comments = "}},
      {kCode, {}},  // no such uninstall key: the area ends
  };
  for (const Case& c : cases) {
    AreaRun run(Record(c.keyName, L""));
    EXPECT_EQ(ItemTexts(run.regs), c.items)
        << ToUtf8(c.keyName) << ", seen:" << Lines(ItemTexts(run.regs));
  }
}

// A per-user entry's key is read from the current user. The machine's key of the same name
// belongs to a machine-wide installation and is not this program's leftover.
// A 32-bit product on a 64-bit system: its uninstall key is in the 32-bit view, the installer's
// machine data in the 64-bit view only (where both Windows and Wine keep it).
TEST(InstallerScan, MachineDataOfA32BitProductIsReadInThe64BitView) {
  if (!IsWow64()) GTEST_SKIP() << "one registry view only";
  const std::wstring packed = PackedProductCode(kCode);
  test::ParentKeys parents32(HKEY_LOCAL_MACHINE, {kUninstall}, false);
  test::ParentKeys parents64(HKEY_LOCAL_MACHINE, {kInstaller + L"UserData"}, true);
  ScratchKey uninstall(HKEY_LOCAL_MACHINE, kUninstall + kCode, false);
  uninstall.SetString(L"", L"Comments", L"");
  ScratchKey owner(HKEY_LOCAL_MACHINE, kInstaller + L"UserData\\" + kOwner, true);
  owner.SetString(L"Products\\" + packed, L"", L"");
  owner.SetString(L"Components\\TAVIKC9", packed, L"C:\\Tavik32\\app.exe");

  TSoftInfo record = Record(kCode, L"");
  record.Is64Bit = false;
  AreaRun run(record);
  const std::wstring userData = L"HKLM " + kInstaller + L"UserData\\" + kOwner;
  EXPECT_EQ(ItemTexts(run.regs, true),
            (std::vector<std::wstring>{L"HKLM " + kUninstall + kCode,
                                       userData + L"\\Products\\" + packed,
                                       userData + L"\\Components\\TAVIKC9"}))
      << Lines(ItemTexts(run.regs, true));
  for (const TShowRegInfo& item : run.regs)
    EXPECT_EQ(item.View64, !StartsWith(item.KeyPath, kUninstall)) << ToUtf8(item.KeyPath);
}

TEST(InstallerScan, PerUserEntryIsReadFromTheUser) {
  test::ParentKeys userParents(HKEY_CURRENT_USER, {kUninstall}, false);
  test::ParentKeys machineParents(HKEY_LOCAL_MACHINE, {kUninstall}, true);
  ScratchKey user(HKEY_CURRENT_USER, kUninstall + L"TavikAcmeUser", false);
  user.SetString(L"", L"DisplayName", L"per user");
  ScratchKey machine(HKEY_LOCAL_MACHINE, kUninstall + L"TavikAcmeUser", true);
  machine.SetString(L"", L"DisplayName", L"machine wide");

  TSoftInfo userRecord = Record(L"TavikAcmeUser", L"", L"HKEY_CURRENT_USER");
  userRecord.DisplayName = L"per user";
  AreaRun perUser(userRecord);
  EXPECT_EQ(ItemTexts(perUser.regs),
            (std::vector<std::wstring>{
                L"HKCU " + kUninstall + L"TavikAcmeUser",
                L"HKCU " + kUninstall + L"TavikAcmeUser | DisplayName = per user"}))
      << Lines(ItemTexts(perUser.regs));
  TSoftInfo machineRecord = Record(L"TavikAcmeUser", L"");
  machineRecord.DisplayName = L"machine wide";
  AreaRun perMachine(machineRecord);
  EXPECT_EQ(ItemTexts(perMachine.regs),
            (std::vector<std::wstring>{
                L"HKLM " + kUninstall + L"TavikAcmeUser",
                L"HKLM " + kUninstall + L"TavikAcmeUser | DisplayName = machine wide"}))
      << Lines(ItemTexts(perMachine.regs));
}

}  // namespace
}  // namespace tavik
