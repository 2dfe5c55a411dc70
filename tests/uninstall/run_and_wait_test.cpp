#include "uninstall/run_and_wait.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <atomic>
#include <string>
#include <vector>

#include "sys/file_ops.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {
namespace {

// The stand-in uninstaller beside the test program.
std::wstring FixturePath(const std::wstring& name = L"wait_fixture.exe") {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\')) + L"\\" + name;
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// A fresh folder below the temporary folder, removed afterwards.
struct TempFolder {
  std::wstring path;
  explicit TempFolder(const wchar_t* name) {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    path = std::wstring(temp) + name;
    DeleteFolderTree(path);
    CreateDirectoryW(path.c_str(), nullptr);
  }
  ~TempFolder() { DeleteFolderTree(path); }
  size_t CountFiles(const wchar_t* pattern) const {
    size_t count = 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\" + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return 0;
    do ++count;
    while (FindNextFileW(find, &data));
    FindClose(find);
    return count;
  }
};

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Ends every running process of that executable name; how many there were.
int EndProcessesNamed(const std::wstring& name) {
  int ended = 0;
  UniqueKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32W entry = {};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more;
       more = Process32NextW(snapshot.get(), &entry)) {
    if (!EqualsIgnoreCase(entry.szExeFile, name)) continue;
    UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE, FALSE, entry.th32ProcessID));
    if (process && TerminateProcess(process.get(), 9)) ++ended;
  }
  return ended;
}

// A copy of the stand-in under another name.
std::wstring CopyFixture(const TempFolder& folder, const wchar_t* name) {
  const std::wstring copy = folder.path + L"\\" + name;
  CopyFileW(FixturePath().c_str(), copy.c_str(), FALSE);
  return copy;
}

TEST(RunAndWait, FollowsTheProcessesAnUninstallerLeavesBehind) {
  TempFolder folder(L"tavik-run-wait-tree");
  // The started program exits at once; the copy it started sleeps and then leaves a mark.
  const std::wstring mark = folder.path + L"\\copy.done";
  const std::wstring command = Quoted(FixturePath()) + L" start " + Quoted(FixturePath()) +
                               L" sleep 1500 " + Quoted(mark);
  std::vector<std::wstring> shown;
  TRunWaitHooks hooks;
  hooks.showProgress = [&](const std::wstring& text) { shown.push_back(text); };
  const TRunWaitResult result = RunAndWait(command, L"Standard Uninstall Demo", hooks);
  ASSERT_TRUE(result.Started);
  EXPECT_TRUE(result.Followed);
  EXPECT_TRUE(Exists(mark)) << "the wait ended before the process the uninstaller started";
  EXPECT_FALSE(result.Cancelled || result.BrowsersLeft || result.QueriesFailed);
  EXPECT_TRUE(result.ExitCodeKnown);
  EXPECT_EQ(result.ExitCode, 0u);
  EXPECT_GE(result.MostProcesses, 1u);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), L"Standard Uninstall Demo.");
}

TEST(RunAndWait, WaitsForMoreProcessesThanTheFirstBufferHolds) {
  TempFolder folder(L"tavik-run-wait-many");
  constexpr int kCopies = 120;
  const std::wstring command = Quoted(FixturePath()) + L" hold " + std::to_wstring(kCopies) +
                               L" 1000 " + Quoted(folder.path);
  const TRunWaitResult result = RunAndWait(command, L"", TRunWaitHooks{});
  ASSERT_TRUE(result.Started);
  EXPECT_FALSE(result.QueriesFailed) << "the process list did not fit";
  EXPECT_GE(result.MostProcesses, size_t(kCopies));
  EXPECT_EQ(folder.CountFiles(L"*.done"), size_t(kCopies))
      << "the wait ended while copies were still running";
}

TEST(RunAndWait, OnlyWebBrowsersLeftEndTheWait) {
  TempFolder folder(L"tavik-run-wait-browser");
  const std::wstring browser = CopyFixture(folder, L"firefox.exe");
  const std::wstring command =
      Quoted(FixturePath()) + L" start " + Quoted(browser) + L" sleep 120000";
  const TRunWaitResult result = RunAndWait(command, L"", TRunWaitHooks{});
  ASSERT_TRUE(result.Started);
  EXPECT_TRUE(result.BrowsersLeft);
  EXPECT_EQ(EndProcessesNamed(L"firefox.exe"), 1) << "the browser should still be running";
}

TEST(RunAndWait, CancelEndsTheWaitAndLeavesTheUninstallerRunning) {
  TempFolder folder(L"tavik-run-wait-cancel");
  const std::wstring program = CopyFixture(folder, L"cancel-target.exe");
  std::atomic<bool> cancel{false};
  int polls = 0;
  TRunWaitHooks hooks;
  hooks.cancel = &cancel;
  hooks.showProgress = [&](const std::wstring&) {
    if (++polls == 3) cancel = true;
  };
  const TRunWaitResult result = RunAndWait(Quoted(program) + L" sleep 120000", L"x", hooks);
  ASSERT_TRUE(result.Started);
  EXPECT_TRUE(result.Cancelled);
  EXPECT_FALSE(result.ExitCodeKnown);
  EXPECT_EQ(EndProcessesNamed(L"cancel-target.exe"), 1) << "cancelling ended the uninstaller";
}

TEST(RunAndWait, StartFailuresAndExitCodesAreReported) {
  TRunWaitResult missing = RunAndWait(L"\"C:\\no such folder\\uninst.exe\" /S", L"", {});
  EXPECT_FALSE(missing.Started);
  EXPECT_NE(missing.StartError, 0u);
  EXPECT_FALSE(RunAndWait(L"", L"", {}).Started);

  TRunWaitResult exited = RunAndWait(Quoted(FixturePath()) + L" exit 3", L"", {});
  ASSERT_TRUE(exited.Started);
  EXPECT_TRUE(exited.ExitCodeKnown);
  EXPECT_EQ(exited.ExitCode, 3u);
}

TEST(RunAndWait, LongCommandLinesAreStartedWhole) {
  TempFolder folder(L"tavik-run-wait-long");
  const std::wstring echo = folder.path + L"\\command.txt";
  const std::wstring tail(900, L'x');
  const std::wstring command = Quoted(FixturePath()) + L" echo " + Quoted(echo) + L" " + tail;
  ASSERT_GT(command.size(), 512u);
  ASSERT_TRUE(RunAndWait(command, L"", {}).Started);
  HANDLE file = CreateFileW(echo.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  std::wstring text(4096, L'\0');
  DWORD read = 0;
  ReadFile(file, text.data(), DWORD(text.size() * sizeof(wchar_t)), &read, nullptr);
  CloseHandle(file);
  text.resize(read / sizeof(wchar_t));
  EXPECT_EQ(Trim(text), command);
}

// The same wait from inside a job that forbids breakaway: the test program starts itself in
// such a job and runs the test below there.
constexpr wchar_t kInJobVariable[] = L"TAVIK_RUN_WAIT_IN_JOB";

TEST(RunAndWaitInJob, StartsWithoutBreakawayWhereTheJobForbidsIt) {
  wchar_t flag[8] = {};
  if (GetEnvironmentVariableW(kInJobVariable, flag, 8) == 0)
    GTEST_SKIP() << "runs inside the job that the next test makes";
  BOOL inJob = FALSE;
  ASSERT_TRUE(IsProcessInJob(GetCurrentProcess(), nullptr, &inJob) && inJob);
  // The plain start with breakaway is refused here, so the retry is what runs.
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION info = {};
  std::wstring probe = Quoted(FixturePath()) + L" exit 0";
  ASSERT_FALSE(CreateProcessW(nullptr, probe.data(), nullptr, nullptr, FALSE,
                              CREATE_BREAKAWAY_FROM_JOB, nullptr, nullptr, &startup, &info));
  ASSERT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));

  TempFolder folder(L"tavik-run-wait-in-job");
  const std::wstring mark = folder.path + L"\\copy.done";
  const TRunWaitResult result =
      RunAndWait(Quoted(FixturePath()) + L" start " + Quoted(FixturePath()) + L" sleep 800 " +
                     Quoted(mark),
                 L"", {});
  ASSERT_TRUE(result.Started) << result.StartError;
  EXPECT_TRUE(Exists(mark)) << "the wait ended before the uninstaller's copy";
}

TEST(RunAndWait, RunsInsideAJobThatForbidsBreakaway) {
  UniqueKernelHandle job(CreateJobObjectW(nullptr, nullptr));
  ASSERT_TRUE(job);
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command =
      Quoted(self) + L" --gtest_filter=RunAndWaitInJob.StartsWithoutBreakawayWhereTheJobForbidsIt";
  SetEnvironmentVariableW(kInJobVariable, L"1");
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION info = {};
  const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                                      CREATE_SUSPENDED, nullptr, nullptr, &startup, &info);
  SetEnvironmentVariableW(kInJobVariable, nullptr);
  ASSERT_TRUE(started);
  UniqueKernelHandle process(info.hProcess), thread(info.hThread);
  ASSERT_TRUE(AssignProcessToJobObject(job.get(), process.get()));
  ResumeThread(thread.get());
  ASSERT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  DWORD code = 1;
  GetExitCodeProcess(process.get(), &code);
  EXPECT_EQ(code, 0u) << "the run inside the job failed (its output is above)";
}

}  // namespace
}  // namespace tavik
