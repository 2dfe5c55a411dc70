// Benchmark of the inventory's registry pass, run under Wine in a scratch prefix:
//   inventory_bench populate N   writes N synthetic uninstall entries over both hives and views
//   inventory_bench measure      times CollectInstalledPrograms beside a bare loop that reads the
//                                same values of the same keys, in one run, and prints the ratio
//   inventory_bench clean        removes the synthetic entries
// It prints figures and asserts nothing about time.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "inventory/installed_programs.h"

namespace {

constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kPrefix[] = L"TavikBench ";

struct Place {
  HKEY root;
  REGSAM view;
};
// HKLM in each view, and HKCU (one key that both views share).
const Place kPlaces[] = {{HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY},
                         {HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY},
                         {HKEY_CURRENT_USER, 0}};

void SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 DWORD((value.size() + 1) * sizeof(wchar_t)));
}

void SetDword(HKEY key, const wchar_t* name, DWORD value) {
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

int Populate(int count) {
  for (int i = 0; i < count; ++i) {
    const Place& place = kPlaces[i % 5 < 2 ? 0 : i % 5 < 4 ? 1 : 2];
    wchar_t name[64];
    swprintf(name, 64, L"%lsProgram %04d", kPrefix, i);
    HKEY key;
    std::wstring path = std::wstring(kUninstall) + L"\\" + name;
    if (RegCreateKeyExW(place.root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | place.view,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
      return 1;
    std::wstring folder = L"C:\\Program Files (x86)\\" + std::wstring(name);
    // The shown name keeps "K" and "B" apart: a name holding "KB" is a Windows update, which
    // the All Programs category does not show.
    wchar_t shown[64];
    swprintf(shown, 64, L"Tavik Bench Program %04d", i);
    SetString(key, L"DisplayName", shown);
    SetString(key, L"DisplayVersion", L"1." + std::to_wstring(i % 17) + L".0");
    SetString(key, L"Publisher", L"Bench Software " + std::to_wstring(i % 40));
    SetString(key, L"UninstallString", L"\"" + folder + L"\\uninst.exe\" /S");
    SetString(key, L"DisplayIcon", folder + L"\\app.exe,0");
    SetString(key, L"HelpLink", L"https://bench.invalid/help");
    SetString(key, L"URLInfoAbout", L"https://bench.invalid/about");
    // Most folders exist; every tenth is gone, as happens after manual removals.
    if (i % 10 == 0) {
      SetString(key, L"InstallLocation", L"\"" + folder + L"\"");
    } else {
      CreateDirectoryW(folder.c_str(), nullptr);
      SetString(key, L"InstallLocation", folder);
    }
    SetString(key, L"InstallDate", L"2026" + std::wstring(i % 12 < 9 ? L"0" : L"") +
                                       std::to_wstring(i % 12 + 1) + L"15");
    SetDword(key, L"EstimatedSize", DWORD(1000 + i * 37));
    if (i % 50 == 0) SetDword(key, L"SystemComponent", 1);
    RegCloseKey(key);
  }
  return 0;
}

int Clean() {
  for (const Place& place : kPlaces) {
    HKEY uninstall;
    if (RegOpenKeyExW(place.root, kUninstall, 0, KEY_ALL_ACCESS | place.view, &uninstall) !=
        ERROR_SUCCESS)
      continue;
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      if (wcsncmp(name, kPrefix, wcslen(kPrefix)) == 0) names.push_back(name);
    }
    for (const auto& n : names) {
      RegDeleteTreeW(uninstall, n.c_str());
      RegDeleteKeyExW(uninstall, n.c_str(), place.view, 0);
    }
    RegCloseKey(uninstall);
  }
  return 0;
}

// What any reader of the inventory must do at least: every key below Uninstall in both views of
// both roots opened once, its subkeys listed, and the values the inventory uses read once.
size_t BareLoop() {
  static const wchar_t* kValues[] = {
      L"DisplayName",   L"UninstallString", L"Publisher",       L"SystemComponent",
      L"HelpLink",      L"DisplayVersion",  L"URLInfoAbout",    L"URLUpdateInfo",
      L"InstallDate",   L"InstallLocation", L"DisplayIcon",     L"Readme",
      L"EstimatedSize"};
  size_t bytesRead = 0;
  // The same buffer size as the inventory's reader: Wine's server sizes each reply by it.
  BYTE buffer[512];
  for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_64KEY)}) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
      std::vector<std::wstring> paths{kUninstall};
      for (size_t next = 0; next < paths.size(); ++next) {
        HKEY key;
        if (RegOpenKeyExW(root, paths[next].c_str(), 0,
                          KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | view, &key) != ERROR_SUCCESS)
          continue;
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
          DWORD length = 256;
          if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
              ERROR_SUCCESS)
            break;
          paths.push_back(paths[next] + L"\\" + name);
        }
        for (const wchar_t* value : kValues) {
          DWORD size = sizeof(buffer);
          if (RegQueryValueExW(key, value, nullptr, nullptr, buffer, &size) == ERROR_SUCCESS)
            bytesRead += size;
        }
        RegCloseKey(key);
      }
    }
  }
  return bytesRead;
}

using tavik::bench::Median;
using tavik::bench::Milliseconds;

int Measure() {
  constexpr int kRounds = 5;
  std::vector<double> collect, bare;
  size_t records = 0, visible = 0, bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Alternate so that neither side always runs on a warmer server.
    collect.push_back(Milliseconds([&] {
      tavik::TSoftInfoList list;
      tavik::CollectInstalledPrograms(list);
      records = list.size();
      visible = std::count_if(list.begin(), list.end(), [](auto& r) { return !r->Hidden; });
    }));
    bare.push_back(Milliseconds([&] { bytes = BareLoop(); }));
  }
  double c = Median(collect), b = Median(bare);
  std::printf("records: %zu (%zu visible), bare loop read %zu bytes of values\n", records, visible,
              bytes);
  std::printf("CollectInstalledPrograms: %.1f ms (median of %d)\n", c, kRounds);
  std::printf("bare loop, same keys and values: %.1f ms (median of %d)\n", b, kRounds);
  std::printf("ratio: %.2f\n", c / b);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"populate" && argc > 2) return Populate(_wtoi(argv[2]));
  if (command == L"measure") return Measure();
  if (command == L"clean") return Clean();
  std::fprintf(stderr, "usage: inventory_bench populate N | measure | clean\n");
  return 2;
}
