// Benchmark of the grouped list view (TkvListView) in a real window: the time to fill it with
// sample rows of every cell kind, to build its group rows, to paint one full page and to scroll
// by one page, from one run (paints and scrolls: the median of several). Prints figures and
// asserts nothing about time.
//   list_view_bench [--rows N] [--show SECONDS] [--shot-top ROW]
// --show keeps the window on the screen for that long afterwards (for a screenshot), scrolled
// so that ROW is the top row.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/list_demo.h"
#include "controls/list_view.h"

namespace {

using tavik::bench::Median;
using tavik::bench::Milliseconds;

LRESULT CALLBACK FrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT client = {};
    GetClientRect(window, &client);
    FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
    return TRUE;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Pump() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void PumpFor(DWORD milliseconds) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < milliseconds) {
    Pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  int rows = 2000, showSeconds = 0, shotTop = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--rows") == 0) rows = _wtoi(argv[i + 1]);
    if (std::wcscmp(argv[i], L"--show") == 0) showSeconds = _wtoi(argv[i + 1]);
    if (std::wcscmp(argv[i], L"--shot-top") == 0) shotTop = _wtoi(argv[i + 1]);
  }

  WNDCLASSW frameClass = {};
  frameClass.lpfnWndProc = &FrameProcedure;
  frameClass.hInstance = GetModuleHandleW(nullptr);
  frameClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  frameClass.lpszClassName = L"TavikListViewBench";
  RegisterClassW(&frameClass);
  const HWND frame = CreateWindowExW(0, frameClass.lpszClassName, L"Tavik list view",
                                     WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 20, 20,
                                     1000, 700, nullptr, nullptr, frameClass.hInstance, nullptr);
  if (frame == nullptr) {
    std::printf("no window\n");
    return 1;
  }
  RECT client = {};
  GetClientRect(frame, &client);
  tavik::TkvListView list;
  if (!list.Create(frame, 12, 12, client.right - 24, client.bottom - 24, 1,
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT |
                       LVS_SHOWSELALWAYS,
                   0)) {
    std::printf("no list view\n");
    return 1;
  }
  tavik::TListDemoResources resources;
  const bool complete = tavik::ApplyListSkin(list, resources);
  ListView_SetExtendedListViewStyleEx(list.Handle(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                                      LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  list.SetCheckBoxOnColumnHeader(true);
  tavik::AddDemoColumns(list);
  UpdateWindow(frame);
  Pump();

  const double fill = Milliseconds([&] { tavik::AddDemoRows(list, rows); });
  const double groups = Milliseconds([&] {
    tavik::AddDemoGroups(list);
    list.SetOpenGroupDraw(true);
  });
  list.UpdateScrollBars();
  Pump();

  const HWND handle = list.Handle();
  RECT listClient = {};
  GetClientRect(handle, &listClient);
  const int perPage = ListView_GetCountPerPage(handle);
  std::vector<double> paints, prints, scrolls;
  for (int i = 0; i < 15; ++i) {
    paints.push_back(Milliseconds([&] {
      RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }));
  }
  const HDC screen = GetDC(nullptr);
  const HDC memory = CreateCompatibleDC(screen);
  const HBITMAP target = CreateCompatibleBitmap(screen, listClient.right, listClient.bottom);
  const HGDIOBJ old = SelectObject(memory, target);
  for (int i = 0; i < 15; ++i)
    prints.push_back(Milliseconds([&] {
      SendMessageW(handle, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(memory), PRF_CLIENT);
    }));
  SelectObject(memory, old);
  DeleteObject(target);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  RECT first = {};
  ListView_GetItemRect(handle, 0, &first, LVIR_BOUNDS);
  const int rowHeight = first.bottom - first.top;
  for (int i = 0; i < 15; ++i) {
    scrolls.push_back(Milliseconds([&] {
      ListView_Scroll(handle, 0, perPage * rowHeight);
      UpdateWindow(handle);
    }));
  }

  std::printf("list view: %d rows of %d cell kinds, %d visible, row height %d%s\n",
              ListView_GetItemCount(handle), tavik::kDemoColumnCount, perPage, rowHeight,
              complete ? "" : " (skin incomplete)");
  std::printf("fill %d rows: %.1f ms\n", rows, fill);
  std::printf("build the group rows (3 groups, every row moved out and back): %.1f ms\n", groups);
  std::printf("paint one full page (RedrawWindow, median of %zu): %.2f ms\n", paints.size(),
              Median(paints));
  std::printf("paint one full page (WM_PRINTCLIENT into a memory DC, median of %zu): %.2f ms\n",
              prints.size(), Median(prints));
  std::printf("scroll by one page (%d rows, LVM_SCROLL + UpdateWindow, median of %zu): %.2f ms\n",
              perPage, scrolls.size(), Median(scrolls));
  std::fflush(stdout);

  if (showSeconds > 0) {
    ListView_Scroll(handle, 0, -ListView_GetTopIndex(handle) * rowHeight);
    if (shotTop > 0) ListView_Scroll(handle, 0, shotTop * rowHeight);
    ListView_SetItemState(handle, shotTop > 0 ? shotTop + 2 : 2, LVIS_SELECTED | LVIS_FOCUSED,
                          LVIS_SELECTED | LVIS_FOCUSED);
    list.UpdateScrollBars();
    SetFocus(handle);
    PumpFor(static_cast<DWORD>(showSeconds) * 1000);
  }
  DestroyWindow(frame);
  return 0;
}
