// Benchmark of the grouped list view (TkvListView) in a real window, over the main window's row
// layout (three columns, ten sub-items a row) held by its model (TSoftwareRows). For 200 and for
// 2,000 rows it prints one line per step:
//   step=NAME rows=N ms=X messages=M
// where X is the time of one run of the step (paint-page and scroll-page: the median of 15) and
// M counts the window messages that the step sent or posted to the windows of this thread,
// counted by message hooks (WH_CALLWNDPROC and WH_GETMESSAGE), not estimated.
// Steps: fill (a category shown: the model cleared and refilled in one bracket), sort-name,
// sort-size, sort-date (a column's rule over every row), groups (three groups shown as header
// rows), update-one (the analysis hands over one record: its row found by record index and
// redrawn alone), paint-page (one full page painted), scroll-page (scrolled by one page).
// Asserts nothing about time.
//   list_view_bench [--rows N ...] [--show SECONDS]
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "bench/bench_timing.h"
#include "bench/list_demo.h"
#include "controls/list_view.h"
#include "controls/window_base.h"
#include "inventory/inventory_rows.h"
#include "inventory/short_date_text.h"
#include "inventory/software_rows.h"
#include "sys/locale.h"

namespace {

using tavik::bench::Median;
using tavik::bench::Milliseconds;

// Counts the messages that reach window procedures of this thread: sent ones through
// WH_CALLWNDPROC, posted ones as they are taken from the queue through WH_GETMESSAGE.
class TMessageCounter {
 public:
  TMessageCounter() {
    count_ = 0;
    sent_ = SetWindowsHookExW(WH_CALLWNDPROC, &Sent, nullptr, GetCurrentThreadId());
    posted_ = SetWindowsHookExW(WH_GETMESSAGE, &Posted, nullptr, GetCurrentThreadId());
  }
  ~TMessageCounter() {
    if (sent_ != nullptr) UnhookWindowsHookEx(sent_);
    if (posted_ != nullptr) UnhookWindowsHookEx(posted_);
  }
  TMessageCounter(const TMessageCounter&) = delete;
  TMessageCounter& operator=(const TMessageCounter&) = delete;
  bool Working() const { return sent_ != nullptr && posted_ != nullptr; }
  static long Count() { return count_; }

 private:
  static LRESULT CALLBACK Sent(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) ++count_;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static LRESULT CALLBACK Posted(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == PM_REMOVE) ++count_;
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline long count_ = 0;
  HHOOK sent_ = nullptr, posted_ = nullptr;
};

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

class TBenchFrame : public tavik::TWindowBase {
 public:
  bool Create() {
    if (!RegisterWindowClass(L"TavikListViewBench", 0, nullptr)) return false;
    if (CreateWindowFor(L"TavikListViewBench", L"Tavik list view",
                        WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, 0, 20, 20, 1000, 700,
                        nullptr, 0) == nullptr)
      return false;
    return true;
  }

 protected:
  bool OnPaint(HDC dc, const RECT& area) override {
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    return true;
  }
  bool PaintsWholeClient() const override { return true; }
};

// A program of the list as the inventory writes it: name, size and date texts of the kinds the
// analysis writes, and the other sub-items.
tavik::InventoryRow ProgramRow(int n) {
  static const wchar_t* const kNames[] = {L"Aurora Photo Studio", L"Brightline Notes",
                                          L"Cobalt Media Player", L"Driftwood Backup",
                                          L"Ember Code Editor",   L"Fjord Mail",
                                          L"Granite Disk Tools",  L"Harbor VPN Client"};
  static const wchar_t* const kUnits[] = {L" Byte", L" KB", L" MB", L" GB"};
  tavik::InventoryRow row;
  row.Caption = std::wstring(kNames[n % 8]) + L" " + std::to_wstring(n);
  row.ImageIndex = n % 4;
  const int unit = (n * 7) % 4;
  const std::wstring size = unit == 0 ? std::to_wstring(100 + n % 900) + kUnits[0]
                                      : std::to_wstring(1 + (n * 37) % 999) + L"." +
                                            std::to_wstring(10 + n % 90) + kUnits[unit];
  std::wstring date;
  if (n % 11 != 0) {  // some programs have no install date
    const auto day = tavik::TDateTime::FromDate(2000 + n % 26, 1 + n % 12, 1 + n % 28);
    date = day ? tavik::FormatShortDate(*day) : L"";
  }
  row.SubItems = {size,
                  date,
                  L"1." + std::to_wstring(n % 10),
                  L"Publisher " + std::to_wstring(n % 40),
                  L"https://example.org/help/" + std::to_wstring(n),
                  L"C:\\Program Files\\Program " + std::to_wstring(n),
                  L"HKEY_LOCAL_MACHINE",
                  L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\P" +
                      std::to_wstring(n),
                  std::to_wstring(n),
                  n % 3 == 0 ? L"-1" : L"0"};
  return row;
}

std::wstring UserShortDatePattern() {
  wchar_t pattern[80] = {};
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern, 80) == 0) return L"M/d/yyyy";
  return pattern;
}

void Print(const char* step, int rows, double ms, long messages) {
  std::printf("step=%s rows=%d ms=%.3f messages=%ld\n", step, rows, ms, messages);
  std::fflush(stdout);
}

// One step: its time and the messages it caused.
template <class Step>
void Measure(const char* name, int rows, Step step) {
  const long before = TMessageCounter::Count();
  const double ms = Milliseconds(step);
  Print(name, rows, ms, TMessageCounter::Count() - before);
}

template <class Step>
void MeasureMedian(const char* name, int rows, int runs, Step step) {
  std::vector<double> times;
  long messages = 0;
  for (int i = 0; i < runs; ++i) {
    const long before = TMessageCounter::Count();
    times.push_back(Milliseconds(step));
    messages = TMessageCounter::Count() - before;  // the same each time; the last is printed
  }
  Print(name, rows, Median(times), messages);
}

bool RunFor(TBenchFrame& frame, int rows, int showSeconds) {
  RECT client = {};
  GetClientRect(frame.Handle(), &client);
  tavik::TListDemoResources resources;
  tavik::TSoftwareRows model;
  tavik::TkvListView list;
  if (!list.Create(frame.Handle(), 12, 12, client.right - 24, client.bottom - 24, 1,
                   WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT |
                       LVS_SHOWSELALWAYS,
                   0))
    return false;
  frame.Components().Add(L"ListView_SoftwareList", tavik::ComponentKind::ListView, list.Handle());
  const bool complete = tavik::ApplyListSkin(list, resources);
  list.SetItemHeight(25);
  ListView_SetExtendedListViewStyleEx(list.Handle(), LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  const struct { const wchar_t* caption; int width; int format; } columns[] = {
      {L"Software Name", 560, LVCFMT_LEFT},
      {L"Size", 120, LVCFMT_RIGHT},
      {L"Install Date", 200, LVCFMT_LEFT}};
  for (int i = 0; i < 3; ++i) {
    std::wstring caption = columns[i].caption;
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.cx = columns[i].width;
    column.fmt = columns[i].format;
    column.pszText = caption.data();
    ListView_InsertColumn(list.Handle(), i, &column);
  }
  list.InitColumns();
  list.SetColumnKind(0, tavik::CellKind::IconText);
  list.SetItemLeftOffset(-10);
  list.SetRowSource(&model.Rows());
  UpdateWindow(frame.Handle());
  Pump();

  const std::wstring pattern = UserShortDatePattern();
  std::vector<tavik::InventoryRow> programs;
  for (int n = 0; n < rows; ++n) programs.push_back(ProgramRow(n));
  const auto parseDate = [&pattern](std::wstring_view text) {
    return tavik::ParseShortDate(text, pattern, 2026);
  };
  if (!complete) std::printf("(the skin is incomplete)\n");

  Measure("fill", rows, [&] {
    model.BeginUpdate();
    model.ClearRows();
    for (const tavik::InventoryRow& row : programs) model.AddRow(row);
    model.EndUpdate();
  });
  Pump();
  Measure("sort-name", rows,
          [&] { model.Sort(tavik::SoftwareSortColumn::Name, false, parseDate); });
  Measure("sort-size", rows,
          [&] { model.Sort(tavik::SoftwareSortColumn::Size, true, parseDate); });
  Measure("sort-date", rows,
          [&] { model.Sort(tavik::SoftwareSortColumn::InstallDate, true, parseDate); });
  Pump();

  // The rows fall into three groups by thirds (not measured), then the groups are shown.
  model.Rows().BeginUpdate();
  for (int row = 0; row < model.Rows().RowCount(); ++row)
    model.Rows().SetGroup(row, 1 + row * 3 / rows);
  model.Rows().EndUpdate();
  Pump();
  Measure("groups", rows, [&] {
    tavik::AddDemoGroups(list);
    list.SetOpenGroupDraw(true);
  });
  Pump();

  // The analysis completes a record shown far down the list.
  tavik::TSoftInfo record;
  record.DisplayName = L"Completed";
  record.UseSize = L"12.34 MB";
  record.InstallDate = L"";
  record.ImageIndex = 3;
  Measure("update-one", rows,
          [&] { tavik::RefreshRecordRows(model, size_t(rows * 2 / 3), record, {}); });
  Pump();

  const HWND handle = list.Handle();
  MeasureMedian("paint-page", rows, 15, [&] {
    RedrawWindow(handle, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  });
  const int perPage = ListView_GetCountPerPage(handle);
  RECT first = {};
  ListView_GetItemRect(handle, 0, &first, LVIR_BOUNDS);
  const int rowHeight = first.bottom - first.top;
  MeasureMedian("scroll-page", rows, 15, [&] {
    ListView_Scroll(handle, 0, perPage * rowHeight);
    UpdateWindow(handle);
  });

  if (showSeconds > 0) {
    ListView_Scroll(handle, 0, -ListView_GetTopIndex(handle) * rowHeight);
    list.SelectRow(2);
    list.UpdateScrollBars();
    SetFocus(handle);
    PumpFor(static_cast<DWORD>(showSeconds) * 1000);
  }
  list.SetRowSource(nullptr);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<int> counts;
  int showSeconds = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::wcscmp(argv[i], L"--rows") == 0) counts.push_back(_wtoi(argv[i + 1]));
    if (std::wcscmp(argv[i], L"--show") == 0) showSeconds = _wtoi(argv[i + 1]);
  }
  if (counts.empty()) counts = {200, 2000};

  TBenchFrame frame;
  if (!frame.Create()) {
    std::printf("no window\n");
    return 1;
  }
  UpdateWindow(frame.Handle());
  Pump();
  TMessageCounter counter;
  if (!counter.Working()) {
    std::printf("the message hooks could not be set\n");
    return 1;
  }
  for (std::size_t i = 0; i < counts.size(); ++i)
    if (!RunFor(frame, counts[i], i + 1 == counts.size() ? showSeconds : 0)) {
      std::printf("no list view\n");
      return 1;
    }
  return 0;
}
