// Services with their device keys, firewall lists, event log sources and the shell's name cache,
// against keys written into the prefix's registry. The install folder need not exist: these
// areas only compare texts with it.
#include "leftovers/regedit_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "leftovers/area_fixtures.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::ItemTexts;
using test::Lines;
using test::ParentKeys;
using test::ScratchKey;
using test::ScratchValues;

constexpr wchar_t kInstallDir[] = L"C:\\Program Files\\Tavik Svc 7d1";
const std::wstring kServices = L"SYSTEM\\CurrentControlSet\\services\\";
const std::wstring kEnum = L"SYSTEM\\CurrentControlSet\\Enum\\";
const std::wstring kPolicy =
    L"SYSTEM\\CurrentControlSet\\services\\SharedAccess\\Parameters\\FirewallPolicy\\";
const std::wstring kEventLog = L"SYSTEM\\CurrentControlSet\\services\\eventlog\\";
const std::wstring kMuiCache = L"Software\\Microsoft\\Windows\\ShellNoRoam\\MUICache";

struct AreaRun {
  TShowRegInfoList regs;
  TRegeditScanClasses scan;

  explicit AreaRun(bool cancelled = false) {
    TSoftInfo record;
    record.DisplayName = L"Tavik Svc";
    record.InstallLocation = kInstallDir;
    scan.Init(&regs, nullptr, nullptr, record, nullptr);
    if (cancelled) scan.Cancel();
  }
};

std::wstring In(const wchar_t* file) { return std::wstring(kInstallDir) + L"\\" + file; }

// A service is found through a string value naming a program of the install folder; its whole
// key is recorded, then the Enum keys of the devices its Enum key counts.
TEST(SystemScan, ServicesByTheirTextValuesAndTheirDevices) {
  ParentKeys parents(HKEY_LOCAL_MACHINE, {kEnum + L"Root"}, false);
  ScratchKey service(HKEY_LOCAL_MACHINE, kServices + L"TavikTestSvcA", false);
  service.SetDword(L"", L"Start", 3);
  service.SetString(L"", L"ImagePath", L"\"" + In(L"svc.exe") + L"\" -service", REG_EXPAND_SZ);
  service.SetDword(L"Enum", L"Count", 4);
  service.SetString(L"Enum", L"0", L"Root\\LEGACY_TAVIKTESTSVCA\\0000");
  service.SetString(L"Enum", L"1", L"");
  // No backslash: that key would sit where the enumerators (Root, PCI ...) do; never offered.
  service.SetString(L"Enum", L"2", L"TAVIKTESTNOSLASH");
  service.SetString(L"Enum", L"3", L"Root\\LEGACY_TAVIKTESTSVCA\\0001");  // the same key again
  service.SetString(L"Enum", L"4", L"Root\\TAVIKTEST_BEYOND\\0000");      // beyond Count
  // Only other value types name the folder: a multi-string and a binary of ANSI text.
  ScratchKey hidden(HKEY_LOCAL_MACHINE, kServices + L"TavikTestSvcB", false);
  const std::wstring multi = In(L"svc.exe") + L'\0' + In(L"b.exe") + L'\0';
  hidden.SetBytes(L"", L"DependOnFiles", REG_MULTI_SZ, multi.c_str(),
                  DWORD((multi.size() + 1) * sizeof(wchar_t)));
  const std::string ansi = ToUtf8(In(L"svc.exe"));
  hidden.SetBytes(L"", L"Blob", REG_BINARY, ansi.data(), DWORD(ansi.size()));
  hidden.SetString(L"", L"ImagePath", L"C:\\Program Files\\Tavik Svc 7d1x\\svc.exe");

  ScratchKey device(HKEY_LOCAL_MACHINE, kEnum + L"Root\\LEGACY_TAVIKTESTSVCA", false);
  device.SetString(L"0000", L"Service", L"TavikTestSvcA");
  ScratchKey bare(HKEY_LOCAL_MACHINE, kEnum + L"TAVIKTESTNOSLASH", false);
  bare.SetString(L"", L"Service", L"TavikTestSvcA");
  ScratchKey beyond(HKEY_LOCAL_MACHINE, kEnum + L"Root\\TAVIKTEST_BEYOND", false);
  beyond.CreateSubkey(L"0000");

  AreaRun run;
  run.scan.ScanServices();
  const std::wstring svc = L"HKLM " + kServices + L"TavikTestSvcA";
  const std::vector<std::wstring> expected = {
      svc,
      svc + L"\\Enum",
      L"HKLM " + kEnum + L"Root\\LEGACY_TAVIKTESTSVCA",
      L"HKLM " + kEnum + L"Root\\LEGACY_TAVIKTESTSVCA\\0000",
  };
  const std::vector<std::wstring> keys = ItemTexts(run.regs, true);
  EXPECT_EQ(keys, expected) << "seen:" << Lines(keys);
  const std::vector<std::wstring> all = ItemTexts(run.regs);
  for (const std::wstring& value : {svc + L" | ImagePath = \"" + In(L"svc.exe") + L"\" -service",
                                    svc + L" | Start = 3", svc + L"\\Enum | Count = 4"})
    EXPECT_NE(std::find(all.begin(), all.end(), value), all.end()) << ToUtf8(value);
  TGroupList& devices = run.scan.Category(ScanCategory::Devices);
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices.NameAt(0), L"LEGACY_TAVIKTESTSVCA");
  EXPECT_EQ(run.scan.Category(ScanCategory::Services).size(), 1u);
}

// Every value of the four lists that names the install folder becomes a value item of its label
// group; the other rules of the same key are not touched.
TEST(SystemScan, FirewallValuesNamingTheProgram) {
  ScratchValues rules(HKEY_LOCAL_MACHINE, kPolicy + L"FirewallRules", false);
  rules.Set(L"TavikRuleOther", L"v2.10|Action=Allow|Dir=In|App=C:\\Program Files\\Other\\o.exe|");
  const std::wstring rule = L"v2.10|Action=Allow|Dir=In|App=" + In(L"svc.exe") + L"|Name=Tavik|";
  rules.Set(L"TavikRule", rule);
  ScratchValues list(HKEY_LOCAL_MACHINE, kPolicy + L"StandardProfile\\AuthorizedApplications\\List",
                     false);
  list.Set(In(L"svc.exe"), In(L"svc.exe") + L":*:Enabled:Tavik");
  list.Set(L"C:\\Other\\o.exe", L"C:\\Other\\o.exe:*:Enabled:Other");

  AreaRun run;
  run.scan.ScanFirewall();
  const std::vector<std::wstring> expected = {
      L"HKLM " + kPolicy + L"FirewallRules | TavikRule = " + rule,
      L"HKLM " + kPolicy + L"StandardProfile\\AuthorizedApplications\\List | " + In(L"svc.exe") +
          L" = " + In(L"svc.exe") + L":*:Enabled:Tavik",
  };
  EXPECT_EQ(ItemTexts(run.regs), expected) << "seen:" << Lines(ItemTexts(run.regs));

  TGroupList& firewall = run.scan.Category(ScanCategory::Firewall);
  ASSERT_NE(firewall.Find(L"FirewallRules"), nullptr);
  EXPECT_NE(firewall.Find(L"FirewallRules")->Values.Find(L"TavikRule"), nullptr);
  // The restricted-services groups exist although their keys do not.
  TRegeditItemGroup* restricted = firewall.Find(L"RestrictedServices");
  ASSERT_NE(restricted, nullptr);
  EXPECT_EQ(restricted->Children.size(), 2u);
  for (const wchar_t* kind : {L"Configurable", L"Static"}) {
    TRegeditItemGroup* group = restricted->Children.Find(kind);
    ASSERT_NE(group, nullptr) << ToUtf8(kind);
    EXPECT_NE(group->Children.Find(L"System"), nullptr) << ToUtf8(kind);
  }
}

// The "FirewallRules" group stands for a key that opened; the others are always there.
TEST(SystemScan, FirewallRulesGroupOnlyWhenItsKeyOpens) {
  if (test::KeyExists(HKEY_LOCAL_MACHINE, kPolicy + L"FirewallRules", false))
    GTEST_SKIP() << "the prefix has firewall rules of its own";
  AreaRun run;
  run.scan.ScanFirewall();
  TGroupList& firewall = run.scan.Category(ScanCategory::Firewall);
  EXPECT_EQ(firewall.Find(L"FirewallRules"), nullptr);
  EXPECT_NE(firewall.Find(L"RestrictedServices"), nullptr);
  EXPECT_NE(firewall.Find(L"StandardProfile"), nullptr);
  EXPECT_TRUE(run.regs.empty());
}

// An event log source is recorded whole when any of its values names the install folder.
TEST(SystemScan, EventLogSources) {
  ParentKeys parents(HKEY_LOCAL_MACHINE, {kEventLog + L"Application", kEventLog + L"System"},
                     false);
  ScratchKey application(HKEY_LOCAL_MACHINE, kEventLog + L"Application\\TavikTestSource", false);
  application.SetDword(L"", L"TypesSupported", 7);
  application.SetString(L"", L"EventMessageFile", In(L"messages.dll"), REG_EXPAND_SZ);
  ScratchKey system(HKEY_LOCAL_MACHINE, kEventLog + L"System\\TavikTestDriver", false);
  system.SetString(L"", L"EventMessageFile", L"%SystemRoot%\\System32\\IoLogMsg.dll");
  system.SetString(L"Sub", L"File", In(L"driver.sys"));  // a subkey's value does not count
  ScratchKey systemToo(HKEY_LOCAL_MACHINE, kEventLog + L"System\\TavikTestSource2", false);
  systemToo.SetString(L"", L"CategoryMessageFile", In(L"categories.dll"));

  AreaRun run;
  run.scan.ScanEventLog();
  const std::vector<std::wstring> keys = ItemTexts(run.regs, true);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"HKLM " + kEventLog + L"Application\\TavikTestSource",
                                             L"HKLM " + kEventLog + L"System\\TavikTestSource2"}))
      << "seen:" << Lines(keys);
  EXPECT_EQ(run.regs.size(), 5u) << Lines(ItemTexts(run.regs));
  TGroupList& logs = run.scan.Category(ScanCategory::EventLog);
  ASSERT_NE(logs.Find(L"Application"), nullptr);
  EXPECT_NE(logs.Find(L"Application")->Children.Find(L"TavikTestSource"), nullptr);
}

// Cached program names are value names; only the names are compared.
TEST(SystemScan, ShellNameCacheByValueName) {
  ScratchValues cache(HKEY_CURRENT_USER, kMuiCache, false);
  cache.Set(In(L"svc.exe"), L"Tavik Service");
  cache.Set(L"C:\\Program Files\\Other\\other.exe", In(L"svc.exe"));
  cache.Set(L"C:\\PROGRAM FILES\\TAVIK SVC 7D1\\TOOLS\\T.EXE", L"Tool");

  AreaRun run;
  run.scan.ScanShellNameCache();
  std::vector<std::wstring> expected = {
      L"HKCU " + kMuiCache + L" | " + In(L"svc.exe") + L" = Tavik Service",
      L"HKCU " + kMuiCache + L" | C:\\PROGRAM FILES\\TAVIK SVC 7D1\\TOOLS\\T.EXE = Tool",
  };
  std::vector<std::wstring> seen = ItemTexts(run.regs);
  std::sort(seen.begin(), seen.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(seen, expected) << "seen:" << Lines(seen);
  ASSERT_NE(run.scan.Category(ScanCategory::ShellNameCache).Find(L"MUICache"), nullptr);
}

// A scan cancelled before an area starts records nothing in it.
TEST(SystemScan, CancelledAreasRecordNothing) {
  ScratchKey service(HKEY_LOCAL_MACHINE, kServices + L"TavikTestSvcC", false);
  service.SetString(L"", L"ImagePath", In(L"svc.exe"));
  ScratchKey source(HKEY_LOCAL_MACHINE, kEventLog + L"Application\\TavikTestSourceC", false);
  source.SetString(L"", L"EventMessageFile", In(L"messages.dll"));
  ScratchValues rules(HKEY_LOCAL_MACHINE, kPolicy + L"FirewallRules", false);
  rules.Set(L"TavikRuleC", L"App=" + In(L"svc.exe"));
  ScratchValues cache(HKEY_CURRENT_USER, kMuiCache, false);
  cache.Set(In(L"svc.exe"), L"Tavik Service");

  struct Case {
    const char* area;
    std::function<void(TRegeditScanClasses&)> run;
  } cases[] = {
      {"services", [](TRegeditScanClasses& s) { s.ScanServices(); }},
      {"firewall", [](TRegeditScanClasses& s) { s.ScanFirewall(); }},
      {"event log", [](TRegeditScanClasses& s) { s.ScanEventLog(); }},
      {"name cache", [](TRegeditScanClasses& s) { s.ScanShellNameCache(); }},
  };
  for (const Case& c : cases) {
    AreaRun live;
    c.run(live.scan);
    EXPECT_FALSE(live.regs.empty()) << c.area << ": the fixture is found when not cancelled";
    AreaRun cancelled(true);
    c.run(cancelled.scan);
    EXPECT_TRUE(cancelled.regs.empty()) << c.area << ":" << Lines(ItemTexts(cancelled.regs));
  }
}

}  // namespace
}  // namespace tavik
