// The journal of removed programs across a crash: tavik-cli runs a batch of two real programs,
// Tessellate Studio (its real NSIS uninstaller, silent) and a second one whose uninstaller
// waits; the test kills the run while the second uninstaller waits. At the next start of the
// program's windows, the main window offers the leftover scan of Tessellate Studio (the
// program that is gone) in one notice, not that of the program still installed; its link
// scans into the Powerful Scan window and the journal then says the scan ran.
#include "app/program_windows.h"

#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "sys/handles.h"
#include "sys/text.h"
#include "test_support/message_pump.h"
#include "test_support/registry_fixture.h"
#include "test_support/saved_file.h"
#include "test_support/screenshot.h"
#include "test_support/test_program_windows.h"
#include "test_support/test_paths.h"
#include "uninstall/run_and_wait.h"

namespace tavik {
namespace {

constexpr wchar_t kTessellateFolder[] = L"C:\\Program Files (x86)\\Tessellate Studio";
constexpr wchar_t kWaiterKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\TavikJournal Waiter";

std::wstring Fixtures() { return test::FixturesFolder(); }


void KillProcessesNamed(const wchar_t* name) {
  UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {sizeof(entry)};
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (lstrcmpiW(entry.szExeFile, name) != 0) continue;
    UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
    if (process) TerminateProcess(process.get(), 9);
  }
}

TEST(JournalEndToEnd, ARunCutOffOffersTheScanAtTheNextStart) {
  test::SavedFile saved(JournalPath());  // the data folder's journal, put back at the end
  ASSERT_TRUE(RunAndWait(L"\"" + Fixtures() + L"\\tessellate-studio-setup.exe\" /S", L"", {})
                  .Started);
  struct Cleanup {
    ~Cleanup() {
      KillProcessesNamed(L"wait_fixture.exe");
      test::RemoveKeyTree(HKEY_CURRENT_USER, kWaiterKey, false);
      if (GetFileAttributesW((std::wstring(kTessellateFolder) + L"\\uninst.exe").c_str()) !=
          INVALID_FILE_ATTRIBUTES)
        RunAndWait(L"\"" + std::wstring(kTessellateFolder) + L"\\uninst.exe\" /S", L"", {});
    }
  } cleanup;
  // The second program: its uninstaller waits two minutes.
  const std::wstring waiter = L"\"" + test::TestFolder() + L"\\wait_fixture.exe\" sleep 120000";
  test::ScratchKey key(HKEY_CURRENT_USER, kWaiterKey, false);
  key.SetString(L"", L"DisplayName", L"TavikJournal Waiter");
  key.SetString(L"", L"UninstallString", waiter);
  key.SetString(L"", L"QuietUninstallString", waiter);

  // The batch, cut off while the second uninstaller waits.
  std::wstring command = L"\"" + test::TestFolder() +
                         L"\\tavik-cli.exe\" uninstall --name \"Tessellate Studio\" --name "
                         L"\"TavikJournal Waiter\" --quiet --no-restore-point --no-backup";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION started = {};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                             nullptr, nullptr, &startup, &started));
  UniqueKernelHandle cli(started.hProcess), thread(started.hThread);
  const TRemovalJournal journal(JournalPath());
  std::vector<TJournalEntry> entries;
  for (int i = 0; i < 1200 && entries.size() < 2; ++i) {
    Sleep(100);
    entries = journal.Read();
  }
  ASSERT_EQ(entries.size(), 2u) << "the run never reached the second program";
  Sleep(500);  // the waiting uninstaller is started
  TerminateProcess(cli.get(), 9);
  WaitForSingleObject(cli.get(), 10000);
  KillProcessesNamed(L"wait_fixture.exe");
  EXPECT_EQ(entries[0].Record.DisplayName, L"Tessellate Studio");
  EXPECT_EQ(entries[1].Record.DisplayName, L"TavikJournal Waiter");
  EXPECT_FALSE(entries[0].Scanned);

  // The next start: one notice for the program that is gone.
  test::ScratchFolder logs(L"TavikJournalE2E Logs"), data(L"TavikJournalE2E Data");
  TProgramOptions options;
  options.main.cacheFile = data.Path() + L"\\SoftwareCache.ini";
  options.main.showMessages = false;
  options.powerScan.logFolder = logs.Path();
  test::TestProgramWindows owned(options);
  TProgramWindows& windows = *owned;
  ASSERT_TRUE(windows.Create());
  windows.Main().Show();
  for (int i = 0; i < 500 && !windows.Main().Loaded(); ++i) test::PumpMessagesFor(20);
  const HWND link = windows.Main().Components().Control(L"Label_JournalScan");
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(IsWindowVisible(link));
  EXPECT_EQ(WindowText(link), L"Find leftovers (1)");
  test::PumpMessagesFor(200);
  test::SaveWindowScreenshot(windows.Main().Handle(), L"main-journal-notice");

  // The link scans into the Powerful Scan window; the driver reads it and closes it.
  std::vector<std::wstring> nodes;
  std::thread driver([&] {
    TPowerScan_Form& scan = windows.PowerScan();
    for (int i = 0; i < 6000 && !IsWindowVisible(scan.Handle()); ++i) Sleep(20);
    if (!IsWindowVisible(scan.Handle())) return;
    Sleep(300);
    for (int node = 0; node < scan.NodeCount() && node < 2; ++node)
      nodes.push_back(scan.NodeText(node));
    PostMessageW(scan.Components().Control(L"Button_Cancel"), BM_CLICK, 0, 0);
  });
  SendMessageW(link, BM_CLICK, 0, 0);
  driver.join();
  ASSERT_FALSE(nodes.empty()) << "the Powerful Scan window never showed";
  EXPECT_EQ(nodes[0].rfind(L"Tessellate Studio(", 0), 0u) << ToUtf8(nodes[0]);
  EXPECT_FALSE(IsWindowVisible(link)) << "the notice stays after the scan";
  entries = journal.Read();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].Scanned);
  EXPECT_FALSE(entries[1].Scanned) << "a program still installed is not scanned";
}

}  // namespace
}  // namespace tavik
