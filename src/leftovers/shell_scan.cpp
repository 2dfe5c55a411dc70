// The shell areas of the leftover scan: start-up entries, App Paths, shell extension approval
// lists, vendor keys, control panel applets, client registrations, and the browser add-on
// entries of a toolbar that has no uninstaller of its own.
#include "leftovers/regedit_scan.h"

#include <algorithm>

#include "leftovers/class_scan_keys.h"
#include "leftovers/key_listing.h"
#include "leftovers/scan_rules.h"
#include "sys/path_form.h"
#include "sys/text.h"

namespace tavik {

using namespace class_scan;

namespace {

// True when a value of the open key has a text that names something in the install folder.
bool AnyValueMatches(HKEY key, const std::wstring& searchKey, bool asFolder) {
  ValueTexts values(key);
  while (values.Next()) {
    if (asFolder ? MatchesSearchKeyAsFolder(values.Text(), searchKey)
                 : MatchesSearchKey(values.Text(), searchKey))
      return true;
  }
  return false;
}

// The client test: a value of the key names the install folder or something in it; else a
// subkey is named like the program; else the same holds for one of its subkeys.
bool ClientMatches(HKEY key, REGSAM access, const std::wstring& searchKey,
                   const std::wstring& displayName) {
  if (AnyValueMatches(key, searchKey, true)) return true;
  std::vector<std::wstring> names = SubkeyNameList(key);
  for (const std::wstring& name : names)
    if (EqualsIgnoreCase(name, displayName)) return true;
  for (const std::wstring& name : names) {
    UniqueKey sub = OpenSubkey(key, name.c_str(), access);
    if (sub && ClientMatches(sub.get(), access, searchKey, displayName)) return true;
  }
  return false;
}

}  // namespace

// The start-up entries that run a program of the install folder.
void TRegeditScanClasses::ScanRunEntries(HKEY root, std::wstring_view base,
                                         ScanCategory category) {
  UniqueKey run = OpenKey(root, base);
  if (!run) return;
  TRegeditItemGroup* group = AddLabelGroup(Category(category), L"Run");
  ValueTexts values(run.get());
  while (values.Next()) {
    if (StopRequested(*this)) return;
    if (MatchesSearchKey(values.Text(), SearchKey()))
      AddValue(values.Name(), run.get(), root, group, base);
  }
}

// App Paths entries with a value that continues past the install folder (the
// executable's path; the folder alone, as a Path value without its backslash, does not match).
void TRegeditScanClasses::ScanAppPaths() {
  const TKeyList* appPaths = Index().AppPaths(ReadsView64(), IndexStop());
  if (appPaths == nullptr) return;
  for (const TKeyValues& entry : appPaths->Keys) {
    if (StopRequested(*this)) return;
    if (std::none_of(entry.Values.begin(), entry.Values.end(), [&](const ValueEntry& value) {
          return MatchesSearchKey(value.Text, SearchKey());
        }))
      continue;
    AddKey(Category(ScanCategory::AppPaths), HKEY_LOCAL_MACHINE, entry.Name,
           JoinKeyPath(kAppPaths, entry.Name));
  }
}

// Found classes in the shell's extension lists (Approved and the like).
void TRegeditScanClasses::ScanShellExtensionLists() {
  TGroupList& clsids = Category(ScanCategory::MachineClsid);
  if (clsids.empty()) return;
  UniqueKey lists = OpenKey(HKEY_LOCAL_MACHINE, kShellExtensions);
  if (!lists) return;
  const REGSAM access = ViewAccess();
  class_scan::SubkeyNames names(lists.get());
  while (names.Next()) {
    if (StopRequested(*this)) return;
    UniqueKey list = OpenSubkey(lists.get(), names.Name(), access);
    if (!list) continue;
    const std::wstring path = JoinKeyPath(kShellExtensions, names.View());
    ValueTexts values(list.get());
    while (values.Next()) {
      if (StopRequested(*this)) return;
      if (!clsids.Contains(values.Name())) continue;
      AddValue(values.Name(), list.get(), HKEY_LOCAL_MACHINE,
               LabelGroup(Category(ScanCategory::ShellExtensions), names.View()), path);
    }
  }
}

// A vendor key named like the program (or its vendor's key, when the vendor has no other
// program) is recorded whole, and so is a key below a vendor that is named like the program; every
// other is searched for values that name the install folder.
void TRegeditScanClasses::ScanVendorKeys(HKEY root, std::wstring_view base,
                                         ScanCategory category) {
  ScanVendorKeys(root, base, Category(category));
}

void TRegeditScanClasses::ScanVendorKeys(HKEY root, std::wstring_view base, TGroupList& list) {
  const std::vector<TVendorEntry>* vendors = Index().Vendors(root, ReadsView64(), IndexStop());
  if (vendors == nullptr) return;
  const std::wstring basePath = JoinKeyPath(base, L"");
  const std::vector<std::wstring>& names = Gate().OwnNames();
  const auto isOwnName = [&](std::wstring_view name) {
    return std::find(names.begin(), names.end(), AsciiLower(name)) != names.end();
  };
  for (const TVendorEntry& vendor : *vendors) {
    if (StopRequested(*this)) return;
    const std::wstring path = JoinKeyPath(basePath, vendor.Name);
    // A key named like the program, or its vendor's key when the vendor has no other program:
    // whole, as far as the gate lets it.
    if (isOwnName(vendor.Name) ||
        (!Gate().OwnVendor().empty() && AsciiLower(vendor.Name) == Gate().OwnVendor())) {
      AddKey(list, root, vendor.Name, path);
      continue;
    }
    // The vendor's keys named like the program (below its own publisher's key, by its
    // distinctive word too); what they hold is recorded with them.
    const std::vector<std::wstring>& words = Gate().OwnWords();
    const bool publisher =
        !Gate().OwnPublisher().empty() && AsciiLower(vendor.Name) == Gate().OwnPublisher();
    for (const TVendorEntry::Key& key : vendor.Keys) {
      if (key.Path.size() < 2 || key.Path.find(L'\\', 1) != std::wstring::npos) continue;
      const std::wstring_view name = std::wstring_view(key.Path).substr(1);
      if (isOwnName(name) ||
          (publisher && std::find(words.begin(), words.end(), AsciiLower(name)) != words.end()))
        AddKey(list, root, vendor.Name + key.Path, path + key.Path);
    }
    // Every value of the vendor's subtree that names the install folder or something in it, key
    // by key (a key's values before its subkeys). The scan stops, when asked to, at the next
    // vendor key.
    for (const TVendorEntry::Key& key : vendor.Keys) {
      UniqueKey open;
      for (const ValueEntry& value : key.Values) {
        if (!MatchesSearchKeyAsFolder(value.Text, SearchKey())) continue;
        if (!open) open = OpenKey(root, path + key.Path);
        if (!open) break;
        AddValue(value.Name, open.get(), root, nullptr, path + key.Path);
      }
    }
  }
}

// Control panel applets of the install folder.
void TRegeditScanClasses::ScanControlPanel() {
  TRegeditItemGroup* panel = AddLabelGroup(Category(ScanCategory::ControlPanel), L"Control Panel");
  TRegeditItemGroup* cpls = AddLabelGroup(panel->Children, L"Cpls");
  UniqueKey key = OpenKey(HKEY_LOCAL_MACHINE, kControlPanelCpls);
  if (!key) return;
  ValueTexts values(key.get());
  while (values.Next()) {
    if (StopRequested(*this)) return;
    if (MatchesSearchKey(values.Text(), SearchKey()))
      AddValue(values.Name(), key.get(), HKEY_LOCAL_MACHINE, cpls, kControlPanelCpls);
  }
}

// Clients (browsers, mail programs ...) registered by the program, under a label per
// client type.
void TRegeditScanClasses::ScanClients() {
  UniqueKey clients = OpenKey(HKEY_LOCAL_MACHINE, kClients);
  if (!clients) return;
  const REGSAM access = ViewAccess();
  class_scan::SubkeyNames types(clients.get());
  while (types.Next()) {
    if (StopRequested(*this)) return;
    TRegeditItemGroup* group = AddLabelGroup(Category(ScanCategory::Clients), types.View());
    UniqueKey type = OpenSubkey(clients.get(), types.Name(), access);
    if (!type) continue;
    const std::wstring typePath = JoinKeyPath(kClients, types.View());
    class_scan::SubkeyNames names(type.get());
    while (names.Next()) {
      if (StopRequested(*this)) return;
      UniqueKey client = OpenSubkey(type.get(), names.Name(), access);
      if (client &&
          ClientMatches(client.get(), access, SearchKey(), Record().DisplayName))
        AddKey(group->Children, HKEY_LOCAL_MACHINE, names.View(),
               JoinKeyPath(typePath, names.View()));
    }
  }

  // The program's entries among the applications the shell knows by their file's name
  // ("Applications\tool.exe", machine and user), and its registered application (a value naming
  // its capabilities' key, whose values name its folder).
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring base = L"Software\\Classes\\Applications";
    UniqueKey applications = OpenKey(root, base);
    if (!applications) continue;
    TRegeditItemGroup* group =
        AddLabelGroup(Category(ScanCategory::Clients), L"Applications");
    class_scan::SubkeyNames names(applications.get());
    while (names.Next()) {
      if (StopRequested(*this)) return;
      UniqueKey application = OpenSubkey(applications.get(), names.Name(), access);
      if (application && ClientMatches(application.get(), access, SearchKey(), L""))
        AddKey(group->Children, root, names.View(), JoinKeyPath(base, names.View()));
    }
  }
  for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
    const std::wstring base = L"Software\\RegisteredApplications";
    UniqueKey registered = OpenKey(root, base);
    if (!registered) continue;
    TRegeditItemGroup* group =
        AddLabelGroup(Category(ScanCategory::Clients), L"RegisteredApplications");
    const std::vector<std::wstring>& names = Gate().OwnNames();
    const std::vector<std::wstring>& words = Gate().OwnWords();
    auto named = [&](const std::wstring& text) {
      const std::vector<std::wstring> pieces = SplitPathPieces(AsciiLower(text));
      for (size_t i = 0; i < pieces.size(); ++i) {
        if (std::find(names.begin(), names.end(), pieces[i]) != names.end()) return true;
        // A key below the program's publisher's named by its distinctive word.
        if (i > 0 && !Gate().OwnPublisher().empty() && pieces[i - 1] == Gate().OwnPublisher() &&
            std::find(words.begin(), words.end(), pieces[i]) != words.end())
          return true;
      }
      return false;
    };
    ValueTexts values(registered.get());
    while (values.Next()) {
      if (StopRequested(*this)) return;
      // Named like the program, its capabilities in a key named so, or naming its folder.
      UniqueKey capabilities = OpenKey(root, values.Text());
      if (named(values.Name()) || named(values.Text()) ||
          (capabilities && ClientMatches(capabilities.get(), access, SearchKey(), L"")))
        AddValue(values.Name(), registered.get(), root, group, base);
    }
  }
}

// The browser add-on area: the toolbar entries of the add-on `clsid`.
void TRegeditScanClasses::ScanToolbar(const std::wstring& clsid) {
  TRegeditItemGroup* toolbar = AddLabelGroup(Category(ScanCategory::Toolbar), L"Toolbar");
  if (UniqueKey key = OpenKey(HKEY_LOCAL_MACHINE, kIeToolbar);
      key && HasNamedValue(key.get(), clsid))
    AddValue(clsid, key.get(), HKEY_LOCAL_MACHINE, toolbar, kIeToolbar);
  TRegeditItemGroup* webBrowser =
      AddLabelGroup(Category(ScanCategory::BrowserToolbar), L"WebBrowser");
  if (UniqueKey key = OpenKey(HKEY_CURRENT_USER, kIeWebBrowser);
      key && HasNamedValue(key.get(), clsid))
    AddValue(clsid, key.get(), HKEY_CURRENT_USER, webBrowser, kIeWebBrowser);
}

}  // namespace tavik
