// The class identifiers of the leftover scan: every class of the machine whose server lies in
// the install folder, with the keys that refer to it (application identifier, type library,
// ProgID, browser add-on keys), and the classes that only run a program of the folder from one
// of their commands; then the application identifier keys that name a found one.
#include "leftovers/regedit_scan.h"

#include "leftovers/class_scan_keys.h"
#include "leftovers/key_listing.h"
#include "leftovers/scan_rules.h"
#include "sys/text.h"

namespace tavik {

using namespace class_scan;

namespace {

// A name read from a class's references that names a key below a fixed parent. A backslash
// would name a key elsewhere (a lone one the parent itself), so such a name names none.
bool IsKeyName(const std::wstring& name) {
  return !name.empty() && name.find(L'\\') == std::wstring::npos;
}

// A found class's own key (machine, classes root, user) and the keys that refer to it by its
// identifier, each looked up by its path.
void RecordFoundClass(TRegeditScanClasses& scan, const std::wstring& id, HKEY classKey) {
  const HKEY machine = HKEY_LOCAL_MACHINE, user = HKEY_CURRENT_USER;
  const std::wstring path = JoinKeyPath(kMachineClsid, id);
  scan.AddKey(scan.Category(ScanCategory::MachineClsid), machine, id, path);
  scan.AddKey(scan.Category(ScanCategory::ClassesRootClsid), HKEY_CLASSES_ROOT, id,
              ClassesRootTwin(path));
  scan.AddKey(scan.Category(ScanCategory::UserClsid), user, id, JoinKeyPath(kUserClsid, id));

  // Its application identifier, type library and ProgID, each recorded once, with its twin.
  auto reference = [&](const std::wstring& name, const wchar_t* parent, ScanCategory machineList,
                       ScanCategory rootList) {
    if (!IsKeyName(name) || scan.Category(machineList).Contains(name)) return;
    std::wstring keyPath = JoinKeyPath(parent, name);
    if (scan.AddKey(scan.Category(machineList), machine, name, keyPath) != nullptr ||
        parent != kMachineTypeLib) {
      scan.AddKey(scan.Category(rootList), HKEY_CLASSES_ROOT, name, ClassesRootTwin(keyPath));
      return;
    }
    // A type library with versions of other files: only the versions whose files are the
    // program's.
    UniqueKey library = scan.OpenKey(machine, keyPath);
    if (!library) return;
    TRegeditItemGroup* label = LabelGroup(scan.Category(machineList), name);
    for (const std::wstring& version : tavik::SubkeyNames(library.get()))
      scan.AddKey(label->Children, machine, version, keyPath + L"\\" + version);
  };
  const REGSAM access = scan.ViewAccess();
  reference(ValueText(classKey, L"AppID"), kMachineAppId, ScanCategory::MachineAppId,
            ScanCategory::ClassesRootAppId);
  std::wstring text;
  if (SubkeyDefaultText(classKey, L"TypeLib", access, text))
    reference(text, kMachineTypeLib, ScanCategory::MachineTypeLib,
              ScanCategory::ClassesRootTypeLib);
  if (SubkeyDefaultText(classKey, L"ProgID", access, text))
    reference(text, kMachineClasses, ScanCategory::MachineProgId,
              ScanCategory::ClassesRootProgId);

  // Browser add-on registrations.
  if (UniqueKey toolbar = scan.OpenKey(machine, kIeToolbar);
      toolbar && HasNamedValue(toolbar.get(), id))
    scan.AddValue(id, toolbar.get(), machine,
                  LabelGroup(scan.Category(ScanCategory::Toolbar), L"Toolbar"), kIeToolbar);
  scan.AddKey(LabelGroup(scan.Category(ScanCategory::Extension), L"Extensions")->Children,
              machine, id, JoinKeyPath(kIeExtensions, id));
  scan.AddKey(scan.Category(ScanCategory::PreApproved), machine, id,
              JoinKeyPath(kPreApproved, id));
  scan.AddKey(scan.Category(ScanCategory::ExtensionSettingsMachine), machine, id,
              JoinKeyPath(kExtSettingsMachine, id));
  scan.AddKey(scan.Category(ScanCategory::ExtensionSettingsUser), user, id,
              JoinKeyPath(kExtSettingsUser, id));
  scan.AddKey(scan.Category(ScanCategory::ExtensionStats), user, id, JoinKeyPath(kExtStats, id));
  if (UniqueKey webBrowser = scan.OpenKey(user, kIeWebBrowser);
      webBrowser && HasNamedValue(webBrowser.get(), id))
    scan.AddValue(id, webBrowser.get(), user,
                  LabelGroup(scan.Category(ScanCategory::BrowserToolbar), L"WebBrowser"),
                  kIeWebBrowser);
  scan.AddKey(scan.Category(ScanCategory::BrowserHelperObject), machine, id,
              JoinKeyPath(kBrowserHelperObjects, id));
}

}  // namespace

// Every class identifier of the machine, once. A class whose server lies in the install
// folder is recorded with its references; any other class only where one of its commands runs
// something in the folder.
void TRegeditScanClasses::ScanClassIds() {
  if (SearchKey().empty()) return;
  const std::vector<TClassIdEntry>* ids = Index().ClassIds(ReadsView64(), IndexStop());
  if (ids == nullptr) return;
  UniqueKey classes;  // opened at the first found class: its references are read from it
  for (const TClassIdEntry& entry : *ids) {
    if (StopRequested(*this)) return;
    if (MatchesSearchKey(entry.InprocServer, SearchKey()) ||
        MatchesSearchKey(entry.LocalServer, SearchKey())) {
      if (!classes) classes = OpenKey(HKEY_LOCAL_MACHINE, kMachineClsid);
      if (!classes) continue;
      if (UniqueKey classKey = OpenSubkey(classes.get(), entry.Id.c_str(), ViewAccess()))
        RecordFoundClass(*this, entry.Id, classKey.get());
      continue;
    }
    // The first key of the class (itself, then its subkeys depth first) whose command runs
    // something in the folder.
    for (const TClassIdEntry::Command& command : entry.Commands) {
      if (!MatchesSearchKey(command.Text, SearchKey())) continue;
      const std::wstring path = JoinKeyPath(kMachineClsid, entry.Id) + command.Path;
      const std::wstring name = LastPathComponent(path);
      AddKey(Category(ScanCategory::MachineClsid), HKEY_LOCAL_MACHINE, name, path);
      AddKey(Category(ScanCategory::ClassesRootClsid), HKEY_CLASSES_ROOT, name,
             ClassesRootTwin(path));
      break;
    }
  }
}

// Application identifier keys (typically named after an executable) whose AppID value
// names a found application identifier.
void TRegeditScanClasses::ScanAppIdsByValue() {
  TGroupList& found = Category(ScanCategory::MachineAppId);
  if (found.empty()) return;
  const TKeyList* appIds = Index().AppIds(ReadsView64(), IndexStop());
  if (appIds == nullptr) return;
  for (const TKeyValues& appId : appIds->Keys) {
    if (StopRequested(*this)) return;
    const std::wstring id = ValueTextNamed(appId.Values, L"AppID");
    if (id.empty() || !found.Contains(id)) continue;
    const std::wstring path = JoinKeyPath(kMachineAppId, appId.Name);
    AddKey(found, HKEY_LOCAL_MACHINE, appId.Name, path);
    AddKey(Category(ScanCategory::ClassesRootAppId), HKEY_CLASSES_ROOT, appId.Name,
           ClassesRootTwin(path));
  }
}

}  // namespace tavik
