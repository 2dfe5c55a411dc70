// Registrations of the program with the system: services that run a program of the install
// folder and their device keys, firewall exceptions, event log sources and the shell's cache of
// program names.
#include "leftovers/regedit_scan.h"

#include <algorithm>
#include <utility>

#include "leftovers/key_listing.h"
#include "leftovers/scan_rules.h"
#include "sys/registry.h"

namespace tavik {

namespace {

constexpr wchar_t kServices[] = L"\\SYSTEM\\CurrentControlSet\\services";
constexpr wchar_t kDevices[] = L"\\SYSTEM\\CurrentControlSet\\Enum";
constexpr wchar_t kFirewallPolicy[] =
    L"\\SYSTEM\\CurrentControlSet\\services\\SharedAccess\\Parameters\\FirewallPolicy";
constexpr wchar_t kEventLog[] = L"\\SYSTEM\\CurrentControlSet\\services\\eventlog\\";
constexpr wchar_t kMuiCache[] = L"\\Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache";

// The device instance paths a service's Enum key lists: the values "0" to Count - 1, in that
// order, that hold text. Only values that exist are read, so a damaged Count costs nothing.
std::vector<std::wstring> ServiceDevices(HKEY enumKey) {
  std::vector<std::wstring> devices;
  int64_t count = 0;
  if (!ReadIntegerValue(enumKey, L"Count", count) || count <= 0) return devices;
  std::vector<std::pair<int64_t, std::wstring>> listed;
  for (ValueEntry& value : ValueEntries(enumKey)) {
    // The decimal text of an index: digits without a leading zero ("0" itself excepted).
    const std::wstring& name = value.Name;
    if (name.empty() || name.size() > 10 || (name.size() > 1 && name[0] == L'0') ||
        !std::all_of(name.begin(), name.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; }))
      continue;
    const int64_t index = std::stoll(name);
    if (index < count && !value.Text.empty()) listed.emplace_back(index, std::move(value.Text));
  }
  std::sort(listed.begin(), listed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [index, text] : listed) devices.push_back(std::move(text));
  return devices;
}

}  // namespace

void TRegeditScanClasses::ScanServices() {
  const TKeyList* services = Index().Services(ReadsView64(), IndexStop());
  if (services == nullptr) return;
  UniqueKey servicesKey;  // opened at the first match: its device list is read from it
  std::vector<std::wstring> devices;
  for (const TKeyValues& service : services->Keys) {
    if (Cancelled()) return;
    PumpMessages();
    // Only texts are looked at: the first string value naming the install folder decides.
    if (std::none_of(service.Values.begin(), service.Values.end(), [&](const ValueEntry& value) {
          return (value.Type == REG_SZ || value.Type == REG_EXPAND_SZ) && !value.Text.empty() &&
                 MatchesSearchKey(value.Text, searchKey_);
        }))
      continue;
    AddKey(Category(ScanCategory::Services), HKEY_LOCAL_MACHINE, service.Name,
           std::wstring(kServices) + L"\\" + service.Name);
    if (!servicesKey) servicesKey = OpenKey(HKEY_LOCAL_MACHINE, kServices);
    if (!servicesKey) continue;
    if (UniqueKey enumKey = OpenSubkey(servicesKey.get(), service.Name + L"\\Enum", ViewAccess()))
      for (std::wstring& device : ServiceDevices(enumKey.get()))
        devices.push_back(std::move(device));
  }
  servicesKey.reset();

  // The devices' keys: Root\LEGACY_ACME\0000 records Enum\Root\LEGACY_ACME as LEGACY_ACME.
  for (const std::wstring& device : devices) {
    if (Cancelled()) return;
    PumpMessages();
    const DeviceKey key = DeviceEnumKey(device);
    AddKey(Category(ScanCategory::Devices), HKEY_LOCAL_MACHINE, key.Name,
           std::wstring(kDevices) + L"\\" + key.Path);
  }
}

void TRegeditScanClasses::ScanFirewall() {
  TGroupList& firewall = Category(ScanCategory::Firewall);
  // Every value of the list whose text names the install folder, into `group`.
  auto scanList = [&](const std::wstring& path, TRegeditItemGroup* group) {
    UniqueKey key = OpenKey(HKEY_LOCAL_MACHINE, path);
    if (!key) return;
    for (const ValueEntry& value : ValueEntries(key.get())) {
      if (Cancelled()) return;
      PumpMessages();
      if (!value.Text.empty() && MatchesSearchKey(value.Text, searchKey_))
        AddValue(value.Name, key.get(), HKEY_LOCAL_MACHINE, group, path);
    }
  };
  const std::wstring policy = kFirewallPolicy;

  const std::wstring rules = policy + L"\\FirewallRules";
  if (OpenKey(HKEY_LOCAL_MACHINE, rules))
    scanList(rules, AddLabelGroup(firewall, L"FirewallRules"));
  if (Cancelled()) return;

  TRegeditItemGroup* restricted = LabelGroup(firewall, L"RestrictedServices");
  for (const wchar_t* kind : {L"Configurable", L"Static"}) {
    TRegeditItemGroup* system =
        LabelGroup(LabelGroup(restricted->Children, kind)->Children, L"System");
    scanList(policy + L"\\RestrictedServices\\" + kind + L"\\System", system);
    if (Cancelled()) return;
  }

  TRegeditItemGroup* profile = LabelGroup(firewall, L"StandardProfile");
  TRegeditItemGroup* list =
      LabelGroup(LabelGroup(profile->Children, L"AuthorizedApplications")->Children, L"List");
  scanList(policy + L"\\StandardProfile\\AuthorizedApplications\\List", list);
}

void TRegeditScanClasses::ScanEventLog() {
  for (const bool system : {false, true}) {
    const wchar_t* logName = system ? L"System" : L"Application";
    const TKeyList* log = Index().EventLogSources(system, ReadsView64(), IndexStop());
    if (log == nullptr) return;
    if (!log->Opened) continue;
    const std::wstring logPath = std::wstring(kEventLog) + logName;
    TRegeditItemGroup* group = AddLabelGroup(Category(ScanCategory::EventLog), logName);
    for (const TKeyValues& source : log->Keys) {
      if (Cancelled()) return;
      PumpMessages();
      // A source of the program names one of its files, for instance in EventMessageFile.
      if (std::any_of(source.Values.begin(), source.Values.end(), [&](const ValueEntry& value) {
            return !value.Text.empty() && MatchesSearchKey(value.Text, searchKey_);
          }))
        AddKey(group->Children, HKEY_LOCAL_MACHINE, source.Name, logPath + L"\\" + source.Name);
    }
  }
}

void TRegeditScanClasses::ScanShellNameCache() {
  // The user's own key: the same in both views.
  UniqueKey cache;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, JoinKeyPath(kMuiCache, L"").c_str(), 0, KEY_QUERY_VALUE,
                    cache.put()) != ERROR_SUCCESS)
    return;
  TRegeditItemGroup* group = AddLabelGroup(Category(ScanCategory::ShellNameCache), L"MUICache");
  // The value names are program paths.
  for (const ValueEntry& value : ValueEntries(cache.get())) {
    if (Cancelled()) return;
    PumpMessages();
    if (MatchesSearchKey(value.Name, searchKey_))
      AddValue(value.Name, cache.get(), HKEY_CURRENT_USER, group, kMuiCache);
  }
}

}  // namespace tavik
