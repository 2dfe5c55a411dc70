// Start-up of the program: the time from starting TavikUninstaller.exe to the first painted page
// of rows in its list, seen from outside as a user sees it: the main window is shown, its list
// holds rows and has nothing left to paint. The software cache is removed before a cold start.
//
//   first_page_bench.exe PROGRAM cold|warm RUNS
//
// Prints one line: "first page (cold|warm cache): MEDIAN ms (runs: T1 T2 ...; window shown
// after MEDIAN ms)".
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "inventory/software_cache_file.h"

namespace {

double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return double(counter.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

HWND ListOf(DWORD processId, double* shown, double start) {
  for (HWND window = FindWindowW(L"TUninstallForm_Main", nullptr); window != nullptr;
       window = FindWindowExW(nullptr, window, L"TUninstallForm_Main", nullptr)) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != processId || !IsWindowVisible(window)) continue;
    if (*shown < 0) *shown = Now() - start;
    return FindWindowExW(window, nullptr, WC_LISTVIEWW, nullptr);
  }
  return nullptr;
}

// Milliseconds from the start to the first painted page; negative on failure. `shown`: to the
// main window's being visible.
double OneStart(const std::wstring& program, double* shown) {
  *shown = -1;
  std::wstring command = L"\"" + program + L"\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  const double start = Now();
  if (!CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    std::fwprintf(stderr, L"cannot start %ls (error %lu)\n", program.c_str(), GetLastError());
    return -1;
  }
  double painted = -1;
  while (Now() - start < 60000) {
    const HWND list = ListOf(process.dwProcessId, shown, start);
    DWORD_PTR count = 0;
    if (list != nullptr &&
        SendMessageTimeoutW(list, LVM_GETITEMCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &count) &&
        count > 0 && !GetUpdateRect(list, nullptr, FALSE)) {
      painted = Now() - start;
      PostMessageW(GetAncestor(list, GA_ROOT), WM_CLOSE, 0, 0);
      break;
    }
    Sleep(1);
  }
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0)
    TerminateProcess(process.hProcess, 9);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return painted;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) {
    std::fwprintf(stderr, L"usage: first_page_bench PROGRAM cold|warm RUNS\n");
    return 2;
  }
  const std::wstring program = argv[1], mode = argv[2];
  const int runs = std::max(1, _wtoi(argv[3]));
  const std::wstring cache = tavik::SoftwareCachePath();
  std::vector<double> times, windows;
  for (int i = 0; i < runs; ++i) {
    if (mode == L"cold") DeleteFileW(cache.c_str());
    double shown = -1;
    const double ms = OneStart(program, &shown);
    windows.push_back(shown);
    if (ms < 0) {
      std::fwprintf(stderr, L"the program showed no rows\n");
      return 1;
    }
    times.push_back(ms);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  std::wprintf(L"first page (%ls cache): %.0f ms (runs:", mode.c_str(), sorted[sorted.size() / 2]);
  for (double t : times) std::wprintf(L" %.0f", t);
  std::sort(windows.begin(), windows.end());
  std::wprintf(L"; window shown after %.0f ms)\n", windows[windows.size() / 2]);
  return 0;
}
