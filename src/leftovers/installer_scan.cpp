// The program's own uninstall key and what the Windows Installer keeps about the product: its
// feature, product and upgrade-code registrations (machine, classes root and user), the
// per-user component registrations in UserData, and the installer's folder list. The folders of
// the product's components are handed to the file-system scan.
#include "leftovers/regedit_scan.h"

#include <algorithm>

#include "inventory/program_file_text.h"
#include "leftovers/key_listing.h"
#include "leftovers/scan_rules.h"
#include "sys/folders.h"
#include "sys/registry.h"
#include "sys/registry_text.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

constexpr wchar_t kInstallerKey[] = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\";
constexpr wchar_t kMachineRegistrations[] = L"\\SOFTWARE\\Classes\\Installer\\";
constexpr wchar_t kUserRegistrations[] = L"\\Software\\Microsoft\\Installer\\";

// The root the record's uninstall key lives under: a per-user entry is read from the current
// user, never from the machine, where a key of the same name belongs to another installation.
HKEY UninstallRoot(const TSoftInfo& record) {
  return EqualsIgnoreCase(record.RootKey, L"HKEY_CURRENT_USER") ? HKEY_CURRENT_USER
                                                                : HKEY_LOCAL_MACHINE;
}

// The upgrade codes below `base` + "UpgradeCodes" of `root` that name product `packed` (a value of
// that name), as keys of an "UpgradeCodes" group of `category`; with `twinBase`, also their twins
// under the classes root.
void ScanUpgradeCodes(TRegeditScanClasses& scan, HKEY root, const std::wstring& base,
                      const std::wstring& packed, TGroupList& category,
                      const std::wstring* twinBase) {
  UniqueKey codes = scan.OpenKey(root, base + L"UpgradeCodes");
  if (!codes) return;
  TRegeditItemGroup* label = AddLabelGroup(category, L"UpgradeCodes");
  TRegeditItemGroup* twin =
      twinBase != nullptr
          ? AddLabelGroup(scan.Category(ScanCategory::ClassesRootInstaller), L"UpgradeCodes")
          : nullptr;
  for (const std::wstring& code : SubkeyNames(codes.get())) {
    if (scan.Cancelled()) return;
    scan.PumpMessages();
    UniqueKey key = OpenSubkey(codes.get(), code, scan.ViewAccess());
    if (!key || !HasValue(key.get(), packed)) continue;
    key.reset();
    scan.AddKey(label->Children, root, code, base + L"UpgradeCodes\\" + code);
    if (twin != nullptr)
      scan.AddKey(twin->Children, HKEY_CLASSES_ROOT, code, *twinBase + L"UpgradeCodes\\" + code);
  }
}

// Features, products and upgrade codes of product `packed` below `base` of `root`, into
// `category`; for the machine also their twins under the classes root.
void ScanInstallerRegistrations(TRegeditScanClasses& scan, HKEY root, const std::wstring& base,
                                const std::wstring& packed, ScanCategory category) {
  const bool machine = root == HKEY_LOCAL_MACHINE;
  const std::wstring twinBase = ClassesRootTwin(base);
  for (const wchar_t* kind : {L"Features", L"Products"}) {
    const std::wstring path = base + kind + L"\\" + packed;
    if (!scan.OpenKey(root, path)) continue;
    TRegeditItemGroup* label = AddLabelGroup(scan.Category(category), kind);
    scan.AddKey(label->Children, root, packed, path);
    if (machine) {
      TRegeditItemGroup* twin =
          AddLabelGroup(scan.Category(ScanCategory::ClassesRootInstaller), kind);
      scan.AddKey(twin->Children, HKEY_CLASSES_ROOT, packed, twinBase + kind + L"\\" + packed);
    }
  }
  if (scan.Cancelled()) return;

  ScanUpgradeCodes(scan, root, base, packed, scan.Category(category),
                   machine ? &twinBase : nullptr);
}

// The name of another product that registers the component `key` besides product `packed`
// ("another product" when it is not installed by name); empty when none does.
std::wstring OtherProductOf(TRegeditScanClasses& scan, HKEY key, const std::wstring& packed) {
  for (const ValueEntry& value : ValueEntries(key)) {
    if (EqualsIgnoreCase(value.Name, packed) || value.Name == L"00000000000000000000000000000000")
      continue;
    for (const TOwnershipMap::TProgram& program : scan.Gate().Map().Programs())
      if (EqualsIgnoreCase(PackedProductCode(program.keyName), value.Name))
        return program.name.empty() ? program.keyName : program.name;
    return L"another product";
  }
  return {};
}

// The installer's machine data of product `packed`: upgrade codes, the UserData branches of the
// users who own the product and the same components under every other user, and the installer
// folders that lie in the install folder or in a component's folder.
void ScanInstallerData(TRegeditScanClasses& scan, const std::wstring& packed) {
  // A 64-bit system keeps the installer's machine data in its 64-bit view only, also for 32-bit
  // products: read there, or a 32-bit product's data is never found.
  TRegeditScanClasses::ScopedView64 view(scan, IsWow64());
  const std::wstring base = kInstallerKey;
  TGroupList& data = scan.Category(ScanCategory::InstallerData);

  // 1. Installer folders, tested at the end against the install folder and component folders.
  const std::wstring foldersPath = base + L"Folders";
  UniqueKey folders = scan.OpenKey(HKEY_LOCAL_MACHINE, foldersPath);
  std::vector<std::wstring> folderNames;
  std::vector<std::wstring> folderMatches;
  TRegeditItemGroup* foldersGroup = nullptr;
  if (folders) {
    for (ValueEntry& value : ValueEntries(folders.get()))
      folderNames.push_back(std::move(value.Name));
    foldersGroup = AddLabelGroup(data, L"Folders");
    // An empty search key (no install folder) matches nothing; every folder contains it.
    if (!scan.SearchKey().empty()) folderMatches.push_back(scan.SearchKey());
  }

  // 2. Upgrade codes naming the product.
  ScanUpgradeCodes(scan, HKEY_LOCAL_MACHINE, base, packed, data, nullptr);
  if (scan.Cancelled()) return;

  // 3. Users who own the product (it is in their Products) and the others.
  const std::wstring userDataPath = base + L"UserData";
  if (UniqueKey userData = scan.OpenKey(HKEY_LOCAL_MACHINE, userDataPath)) {
    TRegeditItemGroup* userLabel = AddLabelGroup(data, L"UserData");
    std::vector<std::wstring> owners, others;
    for (const std::wstring& user : SubkeyNames(userData.get())) {
      if (scan.Cancelled()) return;
      scan.PumpMessages();
      const bool owns =
          bool(OpenSubkey(userData.get(), user + L"\\Products\\" + packed, scan.ViewAccess()));
      (owns ? owners : others).push_back(user);
    }

    // 4. Each owner's product key and the components that belong to the product.
    std::vector<std::wstring> componentNames;
    for (const std::wstring& user : owners) {
      if (scan.Cancelled()) return;
      const std::wstring userPath = userDataPath + L"\\" + user;
      TRegeditItemGroup* userGroup = AddLabelGroup(userLabel->Children, user);
      TRegeditItemGroup* products = AddLabelGroup(userGroup->Children, L"Products");
      scan.AddKey(products->Children, HKEY_LOCAL_MACHINE, packed,
                  userPath + L"\\Products\\" + packed);
      TRegeditItemGroup* components = AddLabelGroup(userGroup->Children, L"Components");
      UniqueKey componentsKey =
          OpenSubkey(userData.get(), user + L"\\Components", scan.ViewAccess());
      if (!componentsKey) continue;
      for (const std::wstring& component : SubkeyNames(componentsKey.get())) {
        if (scan.Cancelled()) return;
        scan.PumpMessages();
        UniqueKey key = OpenSubkey(componentsKey.get(), component, scan.ViewAccess());
        if (!key || !HasValue(key.get(), packed)) continue;
        if (std::none_of(
                componentNames.begin(), componentNames.end(),
                [&](const std::wstring& name) { return EqualsIgnoreCase(name, component); }))
          componentNames.push_back(component);
        // The component's key path: a file, a registry path or a folder. Only folders are
        // searched later, and never a folder shared by the system or by many programs.
        const std::wstring keyPath = ReadValueText(key.get(), packed);
        const std::wstring sharedWith = OtherProductOf(scan, key.get(), packed);
        key.reset();
        if (!sharedWith.empty()) {
          // Another product holds the component: its folder is that product's too.
          const std::wstring folder =
              DirectoryExists(keyPath) ? keyPath : std::wstring(FolderOfPath(keyPath));
          if (!folder.empty() && folder.size() > 3 && folder[1] == L':')
            scan.Gate().AddComponentFolder(folder, sharedWith);
        } else if (DirectoryExists(keyPath) && !DeriveSearchKey(keyPath).empty()) {
          const std::wstring folder = AsciiLower(keyPath);
          scan.AddComponentPath(folder);
          if (folders &&
              std::find(folderMatches.begin(), folderMatches.end(), folder) == folderMatches.end())
            folderMatches.push_back(folder);
        }
        const std::wstring componentPath = userPath + L"\\Components\\" + component;
        // A component that another product registers too stays; only the product's own value
        // in it is offered.
        if (!scan.AddKey(components->Children, HKEY_LOCAL_MACHINE, component, componentPath) &&
            !components->Children.Contains(component))
          if (UniqueKey shared = OpenSubkey(componentsKey.get(), component, scan.ViewAccess()))
            scan.AddValue(packed, shared.get(), HKEY_LOCAL_MACHINE,
                          LabelGroup(components->Children, component), componentPath);
      }
    }

    // 5. The same components under every other user.
    for (const std::wstring& user : others) {
      if (scan.Cancelled()) return;
      const std::wstring userPath = userDataPath + L"\\" + user;
      TRegeditItemGroup* userGroup = AddLabelGroup(userLabel->Children, user);
      TRegeditItemGroup* components = AddLabelGroup(userGroup->Children, L"Components");
      for (const std::wstring& component : componentNames) {
        if (scan.Cancelled()) return;
        scan.PumpMessages();
        scan.AddKey(components->Children, HKEY_LOCAL_MACHINE, component,
                    userPath + L"\\Components\\" + component);
      }
    }
  }

  // 6. Installer folders inside the install folder or a component's folder.
  if (!folders) return;
  for (const std::wstring& name : folderNames) {
    if (scan.Cancelled()) return;
    scan.PumpMessages();
    const std::wstring lower = AsciiLower(name);
    for (const std::wstring& match : folderMatches) {
      if (lower.find(match) == std::wstring::npos) continue;
      scan.AddValue(name, folders.get(), HKEY_LOCAL_MACHINE, foldersGroup, foldersPath);
      break;
    }
  }
}

}  // namespace

void TRegeditScanClasses::ScanUninstallKeyAndInstaller(const std::wstring& productCode) {
  const HKEY root = UninstallRoot(record_);
  UniqueKey key = OpenKey(root, uninstallKeyPath_);
  if (!key) return;
  AddKey(Category(ScanCategory::UninstallKey), root, productCode, uninstallKeyPath_);
  // The Windows Installer writes "Comments" (often empty) into every key it makes.
  const bool fromInstaller = HasValue(key.get(), L"Comments");
  key.reset();
  if (!fromInstaller) return;
  const std::wstring packed = PackedProductCode(productCode);
  if (packed.empty()) return;
  if (!Cancelled()) ScanInstallerData(*this, packed);
  if (!Cancelled())
    ScanInstallerRegistrations(*this, HKEY_LOCAL_MACHINE, kMachineRegistrations, packed,
                               ScanCategory::MachineInstaller);
  if (!Cancelled())
    ScanInstallerRegistrations(*this, HKEY_CURRENT_USER, kUserRegistrations, packed,
                               ScanCategory::UserInstaller);
}

}  // namespace tavik
