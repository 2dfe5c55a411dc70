// One instance at a time, with the real program (TAVIK_PROGRAM names it): a second start ends
// with exit code 0 and brings the first one back from minimised; its "/rightmenu" argument
// reaches the first one, which takes a real hand-over file and leaves any other file alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/context_menu_hand_over.h"
#include "app/main_form.h"
#include "test_support/message_pump.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

std::wstring ProgramPath() {
  wchar_t buffer[1024] = {};
  const DWORD length = GetEnvironmentVariableW(L"TAVIK_PROGRAM", buffer, 1024);
  if (length == 0 || length >= 1024) return L"";
  std::wstring path = buffer;
  if (path[0] == L'/') {
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    path = L"Z:" + path;
  }
  return path;
}

struct Process {
  PROCESS_INFORMATION info = {};
  bool Start(const std::wstring& program, const std::wstring& arguments) {
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup = {sizeof(startup)};
    return CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &info) != FALSE;
  }
  ~Process() {
    if (info.hProcess != nullptr) {
      if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(info.hProcess, 9);
      CloseHandle(info.hProcess);
      CloseHandle(info.hThread);
    }
  }
};

// The main window of the process, once it is there.
HWND MainWindowOf(DWORD processId, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  do {
    for (HWND window = FindWindowW(kMainWindowClass, nullptr); window != nullptr;
         window = FindWindowExW(nullptr, window, kMainWindowClass, nullptr)) {
      DWORD owner = 0;
      GetWindowThreadProcessId(window, &owner);
      if (owner == processId && IsWindowVisible(window)) return window;
    }
    test::PumpMessagesFor(50);
  } while (GetTickCount() - start < timeoutMs);
  return nullptr;
}

TEST(SingleInstance, ASecondStartActivatesTheFirstAndEnds) {
  const std::wstring program = ProgramPath();
  if (program.empty()) GTEST_SKIP() << "TAVIK_PROGRAM is not set";
  test::ScratchFolder folder(L"TavikSingleInstance");
  folder.WriteFile(L"handover.txt", "C:\\windows\\notepad.exe\r\n");
  const std::wstring handOver = folder.Path() + L"\\handover.txt";

  Process first;
  ASSERT_TRUE(first.Start(program, L""));
  const HWND window = MainWindowOf(first.info.dwProcessId, 20000);
  ASSERT_NE(window, nullptr);
  ShowWindow(window, SW_MINIMIZE);
  test::PumpMessagesFor(200);
  ASSERT_TRUE(IsIconic(window));

  Process second;
  ASSERT_TRUE(second.Start(program, L"/rightmenu \"" + handOver + L"\""));
  ASSERT_EQ(WaitForSingleObject(second.info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD exitCode = 1;
  GetExitCodeProcess(second.info.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
  EXPECT_EQ(MainWindowOf(second.info.dwProcessId, 0), nullptr) << "no window of its own";
  test::PumpMessagesFor(300);
  EXPECT_FALSE(IsIconic(window)) << "the first instance is restored";
  EXPECT_EQ(test::FileBytes(handOver), "C:\\windows\\notepad.exe\r\n")
      << "a file outside the hand-over folder is not taken";
  // A real hand-over, written as the Explorer verb writes it, is taken by the running program.
  const std::wstring written = WriteHandOverFile(L"C:\\windows\\notepad.exe");
  ASSERT_FALSE(written.empty());
  Process third;
  ASSERT_TRUE(third.Start(program, L"/rightmenu \"" + written + L"\""));
  ASSERT_EQ(WaitForSingleObject(third.info.hProcess, 20000), WAIT_OBJECT_0);
  bool taken = false;
  for (int i = 0; i < 100 && !taken; ++i) {
    test::PumpMessagesFor(100);
    taken = GetFileAttributesW(written.c_str()) == INVALID_FILE_ATTRIBUTES;
  }
  EXPECT_TRUE(taken) << "the hand-over reached the running program";
  DeleteFileW(written.c_str());
  // Only the first instance's window is there.
  EXPECT_EQ(FindWindowExW(nullptr, window, kMainWindowClass, nullptr), nullptr);

  PostMessageW(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(first.info.hProcess, 20000), WAIT_OBJECT_0);
  GetExitCodeProcess(first.info.hProcess, &exitCode);
  EXPECT_EQ(exitCode, 0u);
}

}  // namespace
}  // namespace tavik
