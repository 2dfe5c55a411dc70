// The class identifiers of the leftover scan: every class of the machine whose server lies in
// the install folder, with the keys that refer to it (application identifier, type library,
// ProgID, browser add-on keys), and the classes that only run a program of the folder from one
// of their commands; then the application identifier keys that name a found one.
#include "leftovers/regedit_scan.h"

#include "leftovers/class_scan_keys.h"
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

// The long form of a path written with short (8.3) names; the text unchanged when it is not the
// path of something that exists. Short names carry a tilde: a text without one is its own long
// form, and passing it by keeps the walk of every class off the file system.
std::wstring LongPathForm(const std::wstring& text) {
  if (text.find(L'~') == std::wstring::npos) return text;
  wchar_t buffer[MAX_PATH];
  DWORD length = GetLongPathNameW(text.c_str(), buffer, MAX_PATH);
  if (length == 0) return text;
  if (length < MAX_PATH) return std::wstring(buffer, length);
  std::wstring longer(length, L'\0');  // `length` counts the terminating null here
  DWORD written = GetLongPathNameW(text.c_str(), longer.data(), length);
  if (written == 0 || written >= length) return text;
  longer.resize(written);
  return longer;
}

// The server test on an open InprocServer32 or LocalServer32 key: its file, in its long form,
// lies in the install folder.
bool ServerInFolder(HKEY server, const std::wstring& searchKey) {
  std::wstring file = ValueText(server, nullptr);
  if (Trim(file).empty()) return false;
  return MatchesSearchKey(LongPathForm(file), searchKey);
}

// Depth-first search of a key's subtree for the first key K whose K\command runs something in
// the install folder (K itself is tested before its subkeys).
class CommandSearch {
 public:
  CommandSearch(const std::wstring& searchKey, REGSAM access)
      : searchKey_(searchKey), access_(access) {}

  // True when the key or a key below it is a hit; `path` (the key's path) then holds the hit's.
  bool Search(HKEY key, std::wstring& path) {
    std::vector<std::wstring> names = SubkeyNameList(key);
    return Search(key, names, nullptr, path);
  }

  // The same with the key's subkey names read already; `opened` may hold some of those subkeys
  // open (a null entry is opened here).
  bool Search(HKEY key, const std::vector<std::wstring>& names, std::vector<UniqueKey>* opened,
              std::wstring& path) {
    for (const std::wstring& name : names) {
      if (!EqualsIgnoreCase(name, L"command")) continue;
      UniqueKey command = OpenSubkey(key, name.c_str(), access_);
      if (command && MatchesSearchKey(ValueText(command.get(), nullptr), searchKey_)) return true;
      break;
    }
    for (size_t i = 0; i < names.size(); ++i) {
      UniqueKey own;
      HKEY child = opened != nullptr ? (*opened)[i].get() : nullptr;
      if (child == nullptr) {
        own = OpenSubkey(key, names[i].c_str(), access_);
        child = own.get();
      }
      if (child == nullptr) continue;
      size_t mark = path.size();
      path += L'\\';
      path += names[i];
      if (Search(child, path)) return true;
      path.resize(mark);
    }
    return false;
  }

 private:
  const std::wstring& searchKey_;
  REGSAM access_;
};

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
    scan.AddKey(scan.Category(machineList), machine, name, keyPath);
    scan.AddKey(scan.Category(rootList), HKEY_CLASSES_ROOT, name, ClassesRootTwin(keyPath));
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
  UniqueKey classes = OpenKey(HKEY_LOCAL_MACHINE, kMachineClsid);
  if (!classes) return;
  const REGSAM access = ViewAccess();
  CommandSearch commands(SearchKey(), access);
  SubkeyNames ids(classes.get());
  while (ids.Next()) {
    if (StopRequested(*this)) return;
    UniqueKey classKey = OpenSubkey(classes.get(), ids.Name(), access);
    if (!classKey) continue;
    const std::wstring id(ids.View());
    // The subkeys are read once: the server test opens its keys, the command search reuses them.
    std::vector<std::wstring> names = SubkeyNameList(classKey.get());
    std::vector<UniqueKey> opened(names.size());
    bool found = false;
    for (const wchar_t* server : {L"InprocServer32", L"LocalServer32"}) {
      for (size_t i = 0; i < names.size() && !found; ++i) {
        if (!EqualsIgnoreCase(names[i], server)) continue;
        opened[i] = OpenSubkey(classKey.get(), names[i].c_str(), access);
        found = opened[i] && ServerInFolder(opened[i].get(), SearchKey());
        break;
      }
      if (found) break;
    }
    if (found) {
      RecordFoundClass(*this, id, classKey.get());
      continue;
    }
    std::wstring path = JoinKeyPath(kMachineClsid, id);
    if (commands.Search(classKey.get(), names, &opened, path)) {
      const std::wstring name = LastPathComponent(path);
      AddKey(Category(ScanCategory::MachineClsid), HKEY_LOCAL_MACHINE, name, path);
      AddKey(Category(ScanCategory::ClassesRootClsid), HKEY_CLASSES_ROOT, name,
             ClassesRootTwin(path));
    }
  }
}

// Application identifier keys (typically named after an executable) whose AppID value
// names a found application identifier.
void TRegeditScanClasses::ScanAppIdsByValue() {
  TGroupList& found = Category(ScanCategory::MachineAppId);
  if (found.empty()) return;
  UniqueKey appIds = OpenKey(HKEY_LOCAL_MACHINE, kMachineAppId);
  if (!appIds) return;
  const REGSAM access = ViewAccess();
  SubkeyNames names(appIds.get());
  while (names.Next()) {
    if (StopRequested(*this)) return;
    UniqueKey appId = OpenSubkey(appIds.get(), names.Name(), access);
    if (!appId) continue;
    std::wstring id = ValueText(appId.get(), L"AppID");
    if (id.empty() || !found.Contains(id)) continue;
    const std::wstring name(names.View());
    const std::wstring path = JoinKeyPath(kMachineAppId, name);
    AddKey(found, HKEY_LOCAL_MACHINE, name, path);
    AddKey(Category(ScanCategory::ClassesRootAppId), HKEY_CLASSES_ROOT, name,
           ClassesRootTwin(path));
  }
}

}  // namespace tavik
