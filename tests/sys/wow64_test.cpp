#include "sys/wow64.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

#include "sys/folders.h"
#include "sys/text.h"

namespace tavik {
namespace {

constexpr WORD kMachineI386 = 0x014C;
constexpr WORD kMachineAmd64 = 0x8664;

// The machine field of a program file's PE header; 0 when it cannot be read. Which kernel32.dll
// the system folder shows tells whether redirection is on (32-bit) or off (64-bit).
WORD MachineOf(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  BYTE header[4096] = {};
  DWORD read = 0;
  ReadFile(file, header, sizeof(header), &read, nullptr);
  CloseHandle(file);
  if (read < 0x40) return 0;
  DWORD peAt = *reinterpret_cast<const DWORD*>(header + 0x3C);
  if (peAt + 6 > read) return 0;
  return *reinterpret_cast<const WORD*>(header + peAt + 4);
}

WORD SystemKernelMachine() { return MachineOf(SystemFolder() + L"\\kernel32.dll"); }

TEST(Wow64, RedirectionOffShowsTheSixtyFourBitSystemFolder) {
  ASSERT_TRUE(IsWow64());
  ASSERT_EQ(SystemKernelMachine(), kMachineI386);
  ASSERT_TRUE(SetWow64Redirection(true));
  EXPECT_EQ(SystemKernelMachine(), kMachineAmd64);
  // A second switch-off keeps the first saved value: one switch-on ends both.
  EXPECT_TRUE(SetWow64Redirection(true));
  EXPECT_EQ(SystemKernelMachine(), kMachineAmd64);
  ASSERT_TRUE(SetWow64Redirection(false));
  EXPECT_EQ(SystemKernelMachine(), kMachineI386);
  // Switching on where nothing is off changes nothing.
  EXPECT_TRUE(SetWow64Redirection(false));
  EXPECT_EQ(SystemKernelMachine(), kMachineI386);
}

// Redirection belongs to a thread: a second thread that switches it off and on again while the
// first has it off leaves the first thread's state and saved value alone.
TEST(Wow64, EachThreadSwitchesItsOwnRedirection) {
  ASSERT_TRUE(IsWow64());
  ASSERT_TRUE(SetWow64Redirection(true));
  WORD otherBefore = 0, otherOff = 0, otherAfter = 0;
  bool otherSwitchedOff = false, otherSwitchedOn = false;
  std::thread other([&] {
    otherBefore = SystemKernelMachine();
    otherSwitchedOff = SetWow64Redirection(true);
    otherOff = SystemKernelMachine();
    otherSwitchedOn = SetWow64Redirection(false);
    otherAfter = SystemKernelMachine();
  });
  other.join();
  EXPECT_EQ(otherBefore, kMachineI386) << "a new thread starts with redirection on";
  EXPECT_TRUE(otherSwitchedOff);
  EXPECT_EQ(otherOff, kMachineAmd64);
  EXPECT_TRUE(otherSwitchedOn);
  EXPECT_EQ(otherAfter, kMachineI386);
  EXPECT_EQ(SystemKernelMachine(), kMachineAmd64) << "this thread still has it off";
  ASSERT_TRUE(SetWow64Redirection(false));
  EXPECT_EQ(SystemKernelMachine(), kMachineI386);
}

}  // namespace
}  // namespace tavik
