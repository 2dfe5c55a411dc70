#include "sys/os_info.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

#include "sys/folders.h"
#include "sys/text.h"
#include "sys/saved_value.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

constexpr wchar_t kVersionChildVariable[] = L"TAVIK_VERSION_NAME_OUT";

// Run by VersionNamesOfTheSystemVersions in a child process: writes the version name there.
TEST(OsInfo, ChildReportsVersionName) {
  const std::wstring out = EnvironmentVariable(kVersionChildVariable);
  if (out.empty()) GTEST_SKIP() << "runs as the child of VersionNamesOfTheSystemVersions";
  std::ofstream(ToUtf8(out), std::ios::binary) << ToUtf8(L"[" + WindowsVersionName() + L"]");
}

// This test program run again with one test; its exit code, or nothing when it did not end in
// time.
std::optional<DWORD> RunSelf(const std::wstring& filter) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=" + filter;
  // The child's report goes to its file; its console output would only clutter this one's.
  SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
  HANDLE nul = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                           OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup = {sizeof(startup)};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION process = {};
  const BOOL started = CreateProcessW(self, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  CloseHandle(nul);
  if (!started) return std::nullopt;
  std::optional<DWORD> exitCode;
  if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    exitCode = code;
  } else {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

// Wine takes the version it reports to a program from HKCU\Software\Wine\AppDefaults\<program>
// "Version" at the program's start, so each version is met by a child process.
TEST(OsInfo, VersionNamesOfTheSystemVersions) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring program = self;
  program = program.substr(program.find_last_of(L"\\/") + 1);
  test::ScratchKey appDefaults(HKEY_CURRENT_USER, L"Software\\Wine\\AppDefaults\\" + program,
                               false);
  const std::wstring out = TempFolder() + L"tavik-version-name.txt";
  SetEnvironmentVariableW(kVersionChildVariable, out.c_str());

  struct Case { const wchar_t* wineVersion; const wchar_t* name; } cases[] = {
      {L"nt40", L"Windows NT"},     {L"win2k", L"Windows 2000"},
      {L"winxp", L"Windows XP"},    {L"win2003", L"Windows 2003 Server"},
      {L"vista", L"Windows Vista"}, {L"win7", L"Windows 7"},
      {L"win8", L""},               {L"win81", L""},
      {L"win10", L""},              {L"win98", L""},  // not the NT platform
  };
  for (const auto& c : cases) {
    appDefaults.SetString(L"", L"Version", c.wineVersion);
    DeleteFileW(out.c_str());
    const auto exitCode = RunSelf(L"OsInfo.ChildReportsVersionName");
    ASSERT_TRUE(exitCode.has_value()) << "the child did not end: " << ToUtf8(c.wineVersion);
    EXPECT_EQ(*exitCode, 0u) << ToUtf8(c.wineVersion);
    std::ifstream file(ToUtf8(out), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, ToUtf8(L"[" + std::wstring(c.name) + L"]")) << ToUtf8(c.wineVersion);
  }
  SetEnvironmentVariableW(kVersionChildVariable, nullptr);
  DeleteFileW(out.c_str());
}

TEST(OsInfo, LastAccessTrackingFollowsTheFileSystemSetting) {
  // A fresh prefix has no FileSystem key; it is created for the test and removed again.
  test::SavedValue value(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem",
                         L"NtfsDisableLastAccessUpdate", true);
  value.Remove();
  EXPECT_FALSE(IsLastAccessTracked()) << "no value";
  struct Case { DWORD data; bool tracked; } cases[] = {
      {0, true},           {1, false},
      // From Windows 10 on the top bit marks a setting the system manages.
      {0x80000002, true},  {0x80000003, false},
      {0x80000000, true},  {0x80000001, false},
  };
  for (const auto& c : cases) {
    value.Set(REG_DWORD, &c.data, sizeof(c.data));
    EXPECT_EQ(IsLastAccessTracked(), c.tracked) << "value 0x" << std::hex << c.data;
  }
  const wchar_t text[] = L"0";
  value.Set(REG_SZ, text, sizeof(text));
  EXPECT_FALSE(IsLastAccessTracked()) << "a text value";
}

TEST(OsInfo, ProcessNamesById) {
  EXPECT_EQ(ProcessNameById(GetCurrentProcessId()), L"tavik_platform_tests.exe");
  EXPECT_EQ(ProcessNameById(0xFFFFFFFD), L"") << "an id no process has";

  std::wstring command = L"\"" + SystemFolder() + L"\\notepad.exe\"";
  STARTUPINFOW startup = {sizeof(startup)};
  PROCESS_INFORMATION process = {};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                             nullptr, nullptr, &startup, &process));
  EXPECT_TRUE(EqualsIgnoreCase(ProcessNameById(process.dwProcessId), L"notepad.exe"))
      << ToUtf8(ProcessNameById(process.dwProcessId));
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

}  // namespace
}  // namespace tavik
