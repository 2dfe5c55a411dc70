// The order of a whole scan: the registry areas, then the file system.
#include "leftovers/regedit_scan.h"
#include "leftovers/scan_rules.h"
#include "sys/wow64.h"

namespace tavik {

// Clears earlier results and registers the label groups before BeginScan. Without a search key
// only the uninstall and installer data, AppIDs matched by value and the files are scanned; every
// other area needs the key. Each step runs only while Cancelled() is false, so a cancel skips the
// remaining areas but still reaches the Idle state.
void TRegeditScanClasses::Scan() {
  Clear();
  AddLabelGroup(Category(ScanCategory::Toolbar), L"Toolbar");
  AddLabelGroup(Category(ScanCategory::Extension), L"Extensions");
  AddLabelGroup(Category(ScanCategory::BrowserToolbar), L"WebBrowser");
  BeginScan();
  const bool hasKey = !searchKey_.empty();
  // The product code is the last piece of the record's key path; it goes to both the installer
  // step and the file scan.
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
    // A 32-bit program's vendor keys in the 64-bit view too (its installer may write both).
    if (!Cancelled() && IsWow64() && !record_.Is64Bit) {
      ScopedView64 view(*this, true);
      TGroupList vendors64;
      ScanVendorKeys(HKEY_LOCAL_MACHINE, L"\\SOFTWARE", vendors64);
      Category(ScanCategory::VendorMachine).Append(std::move(vendors64));
    }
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

// Scans only the file system, with no product code and without the Clear and label-group setup
// that Scan does first.
void TRegeditScanClasses::ScanFilesOnly() {
  BeginScan();
  ScanFiles(L"");
  state_.store(ScanState::Idle);
}

}  // namespace tavik
