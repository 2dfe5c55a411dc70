// The order of a whole scan: the registry areas, then the file system.
#include "leftovers/regedit_scan.h"
#include "leftovers/scan_rules.h"

namespace tavik {

void TRegeditScanClasses::Scan() {
  Clear();
  AddLabelGroup(Category(ScanCategory::Toolbar), L"Toolbar");
  AddLabelGroup(Category(ScanCategory::Extension), L"Extensions");
  AddLabelGroup(Category(ScanCategory::BrowserToolbar), L"WebBrowser");
  BeginScan();
  const bool hasKey = !searchKey_.empty();
  const std::wstring productCode = LastPathComponent(record_.KeyPath);

  if (hasKey) ScanClassIds();
  if (!Cancelled()) ScanUninstallKeyAndInstaller(productCode);
  if (!Cancelled()) ScanAppIdsByValue();
  if (hasKey) {
    if (!Cancelled()) ScanCommonFileClasses();
    if (!Cancelled()) ScanClasses(HKEY_CURRENT_USER, L"\\Software\\Classes", ScanCategory::UserClasses);
    if (!Cancelled()) ScanClasses(HKEY_LOCAL_MACHINE, L"\\Software\\Classes", ScanCategory::MachineProgId);
    if (!Cancelled()) ScanInterfaces();
    if (!Cancelled()) ScanServices();
    if (!Cancelled()) ScanFirewall();
    if (!Cancelled()) ScanRunEntries(HKEY_LOCAL_MACHINE, L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\", ScanCategory::RunMachine);
    if (!Cancelled()) ScanRunEntries(HKEY_CURRENT_USER, L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run\\", ScanCategory::RunUser);
    if (!Cancelled()) ScanAppPaths();
    if (!Cancelled()) ScanShellExtensionLists();
    if (!Cancelled()) ScanVendorKeys(HKEY_LOCAL_MACHINE, L"\\SOFTWARE", ScanCategory::VendorMachine);
    if (!Cancelled()) ScanVendorKeys(HKEY_CURRENT_USER, L"\\SOFTWARE", ScanCategory::VendorUser);
    if (!Cancelled()) ScanAllFilesHandlers();
    if (!Cancelled()) ScanControlPanel();
    if (!Cancelled()) ScanClients();
    if (!Cancelled()) ScanEventLog();
    if (!Cancelled()) ScanShellNameCache();
  }
  if (!Cancelled()) ScanFiles(productCode);
  state_.store(ScanState::Idle);
}

void TRegeditScanClasses::ScanFilesOnly() {
  BeginScan();
  ScanFiles(L"");
  state_.store(ScanState::Idle);
}

}  // namespace tavik
