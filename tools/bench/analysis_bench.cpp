// Benchmark of the background analysis, run under Wine in a scratch prefix:
//   analysis_bench populate FILES PROGRAMS   a program folder tree of FILES files, and PROGRAMS
//                                            uninstall entries each with a folder of its own
//   analysis_bench measure                   times the size measurement of the tree beside a bare
//                                            walk of it with the system's directory listing (one
//                                            run, ratio); then a first start with a whole pass,
//                                            and a start that takes every size from the cache
//                                            beside the enumeration alone
//   analysis_bench clean                     removes the tree, the folders and the entries
// It prints figures and asserts nothing about time.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "inventory/folder_size.h"
#include "inventory/installed_programs.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_info.h"
#include "sys/file_ops.h"
#include "sys/folders.h"

namespace {

using tavik::TSoftInfoList;

constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kPrefix[] = L"TavikBench App ";

std::wstring BenchRoot() { return tavik::TempFolder() + L"TavikBench"; }
std::wstring TreeFolder() { return BenchRoot() + L"\\Tree"; }
std::wstring AppsFolder() { return BenchRoot() + L"\\Apps"; }
std::wstring CacheFile() { return BenchRoot() + L"\\SoftwareCache.ini"; }

bool WriteSizedFile(const std::wstring& path, DWORD size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER end;
  end.QuadPart = size;
  bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
  CloseHandle(file);
  return ok;
}

void SetString(HKEY key, const wchar_t* name, const std::wstring& value) {
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 DWORD((value.size() + 1) * sizeof(wchar_t)));
}

std::wstring AppName(int i) {
  wchar_t name[64];
  swprintf(name, 64, L"%ls%04d", kPrefix, i);
  return name;
}

// The tree: 50 top folders, each with 8 subfolders of two levels, files spread over them.
int Populate(int files, int programs) {
  CreateDirectoryW(BenchRoot().c_str(), nullptr);
  CreateDirectoryW(TreeFolder().c_str(), nullptr);
  std::vector<std::wstring> folders;
  for (int top = 0; top < 50; ++top) {
    std::wstring a = TreeFolder() + L"\\module" + std::to_wstring(top);
    CreateDirectoryW(a.c_str(), nullptr);
    folders.push_back(a);
    for (int sub = 0; sub < 8; ++sub) {
      std::wstring b = a + L"\\part" + std::to_wstring(sub);
      CreateDirectoryW(b.c_str(), nullptr);
      std::wstring c = b + L"\\data";
      CreateDirectoryW(c.c_str(), nullptr);
      folders.push_back(b);
      folders.push_back(c);
    }
  }
  for (int i = 0; i < files; ++i) {
    std::wstring path = folders[size_t(i) % folders.size()] + L"\\file" + std::to_wstring(i) +
                        (i % 3 ? L".dll" : L".dat");
    if (!WriteSizedFile(path, DWORD(100 + (i * 7919) % 60000))) return 1;
  }

  CreateDirectoryW(AppsFolder().c_str(), nullptr);
  for (int i = 0; i < programs; ++i) {
    std::wstring folder = AppsFolder() + L"\\" + AppName(i);
    CreateDirectoryW(folder.c_str(), nullptr);
    for (int f = 0; f < 50; ++f)
      WriteSizedFile(folder + L"\\part" + std::to_wstring(f) + L".bin", DWORD(1000 + f + i));
    WriteSizedFile(folder + L"\\unins000.exe", 4096);
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, (kUninstall + AppName(i)).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
      return 1;
    SetString(key, L"DisplayName", AppName(i));
    SetString(key, L"UninstallString", L"\"" + folder + L"\\unins000.exe\" /S");
    SetString(key, L"Publisher", L"Bench Software");
    RegCloseKey(key);
  }
  return 0;
}

int Clean() {
  tavik::DeleteFolderTree(BenchRoot());
  HKEY uninstall;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kUninstall, 0, KEY_ALL_ACCESS, &uninstall) ==
      ERROR_SUCCESS) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(uninstall, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      if (wcsncmp(name, kPrefix, wcslen(kPrefix)) == 0) names.push_back(name);
    }
    for (const auto& n : names) RegDeleteKeyW(uninstall, n.c_str());
    RegCloseKey(uninstall);
  }
  return 0;
}

// What any size measurement must do at least: list every folder of the tree once with the
// system's directory listing and add up the file sizes; recursive, no bookkeeping.
void BareWalk(const std::wstring& folder, int64_t& total, size_t& files) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    if (entry.cFileName[0] == L'.' &&
        (entry.cFileName[1] == 0 || (entry.cFileName[1] == L'.' && entry.cFileName[2] == 0)))
      continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      BareWalk(folder + L"\\" + entry.cFileName, total, files);
    } else {
      total += int64_t((uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
      ++files;
    }
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

using tavik::bench::Median;
using tavik::bench::Milliseconds;

size_t BenchRecordsWithSize(const TSoftInfoList& records) {
  return size_t(std::count_if(records.begin(), records.end(), [](const auto& r) {
    return !r->Hidden && r->DisplayName.rfind(kPrefix, 0) == 0 && r->Size != 0;
  }));
}

int Measure() {
  constexpr int kRounds = 5;
  const std::wstring tree = TreeFolder();
  int64_t measured = 0, bare = 0;
  size_t files = 0;
  // One walk first so that neither side pays for a cold listing.
  BareWalk(tree, bare, files);
  std::vector<double> sizeTimes, bareTimes;
  for (int round = 0; round < kRounds; ++round) {
    sizeTimes.push_back(Milliseconds([&] { measured = tavik::FolderSize(tree); }));
    bareTimes.push_back(Milliseconds([&] {
      bare = 0;
      files = 0;
      BareWalk(tree, bare, files);
    }));
  }
  double s = Median(sizeTimes), b = Median(bareTimes);
  std::printf("tree: %zu files, %lld bytes (size measurement: %lld bytes)\n", files,
              static_cast<long long>(bare), static_cast<long long>(measured));
  std::printf("size measurement (FolderSize): %.1f ms (median of %d)\n", s, kRounds);
  std::printf("bare walk, FindFirstFileW/FindNextFileW: %.1f ms (median of %d)\n", b, kRounds);
  std::printf("ratio: %.2f\n", s / b);

  // Starts: the first one with a whole pass that measures every program and writes the cache,
  // then starts that take every size from it.
  tavik::ProgramImageLists images;
  tavik::InventoryRowList rows;
  DeleteFileW(CacheFile().c_str());
  size_t programs = 0, fromCache = 0, records = 0;
  double firstStart = Milliseconds([&] {
    tavik::TSoftwareInfo info(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                              CacheFile(), L"1 Item", L"%d Items", true);
    info.WaitForAnalysis(INFINITE);
    programs = BenchRecordsWithSize(info.Records());
  });
  std::vector<double> cachedStarts, enumerations;
  for (int round = 0; round < kRounds; ++round) {
    cachedStarts.push_back(Milliseconds([&] {
      tavik::TSoftwareInfo info(&rows, images.Small.get(), images.Large.get(), images.Huge.get(),
                                CacheFile(), L"1 Item", L"%d Items", false);
      fromCache = BenchRecordsWithSize(info.Records());
      records = info.Records().size();
    }));
    enumerations.push_back(Milliseconds([&] {
      TSoftInfoList list;
      tavik::CollectInstalledPrograms(list);
    }));
  }
  double c = Median(cachedStarts), e = Median(enumerations);
  std::printf("first start with a whole pass: %.1f ms (%zu programs measured)\n", firstStart,
              programs);
  std::printf("start taking every size from the cache: %.1f ms (median of %d; %zu of %zu "
              "programs sized from the cache, %zu records)\n",
              c, kRounds, fromCache, programs, records);
  std::printf("enumeration alone (CollectInstalledPrograms): %.1f ms (median of %d)\n", e,
              kRounds);
  std::printf("ratio start from cache / enumeration: %.2f\n", c / e);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::wstring command = argc > 1 ? argv[1] : L"";
  if (command == L"populate" && argc > 3) return Populate(_wtoi(argv[2]), _wtoi(argv[3]));
  if (command == L"measure") return Measure();
  if (command == L"clean") return Clean();
  std::fprintf(stderr, "usage: analysis_bench populate FILES PROGRAMS | measure | clean\n");
  return 2;
}
