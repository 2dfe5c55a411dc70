#include "uninstall/run_rules.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(RunRules, EntriesThatAreRecordIndexes) {
  const struct {
    const wchar_t* entry;
    int index;
  } cases[] = {
      {L"0", 0},   {L"17", 17},   {L" 3 ", 3},          {L"2147483647", 2147483647},
      {L"-1", -1}, {L"", -1},     {L"1a", -1},          {L"2147483648", -1},
      {L"+4", -1}, {L"0x10", -1}, {L"99999999999", -1}, {L"C:\\file.exe", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(RunEntryIndex(c.entry), c.index) << c.entry;
}

TEST(RunRules, OnlyTheFiveBrowsersAreIgnored) {
  for (const wchar_t* name : {L"iexplore.exe", L"FireFox.EXE", L"chrome.exe", L"opera.exe",
                              L"safari.exe"})
    EXPECT_TRUE(IsIgnoredBrowser(name)) << name;
  for (const wchar_t* name : {L"", L"firefox", L"firefox.exe.exe", L"uninst.exe",
                              L"msiexec.exe", L"C:\\Program Files\\firefox.exe"})
    EXPECT_FALSE(IsIgnoredBrowser(name)) << name;
}

TEST(RunRules, DotsGrowFromOneToFiveAndStartOver) {
  std::wstring seen;
  int tick = 0;
  for (int poll = 0; poll < 52; ++poll) {
    const std::wstring text = WaitProgressText(L"Standard Uninstall Lumen", tick);
    ASSERT_EQ(text.rfind(L"Standard Uninstall Lumen", 0), 0u);
    seen += wchar_t(L'0' + (text.size() - 24));
    tick = NextWaitTick(tick);
  }
  EXPECT_EQ(seen, std::wstring(10, L'1') + std::wstring(10, L'2') + std::wstring(10, L'3') +
                      std::wstring(10, L'4') + std::wstring(10, L'5') + L"11");
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

TEST(RunRules, SilentFormOfAnInstallerProductsCommand) {
  const std::wstring silent = L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} /qn /norestart";
  const struct {
    const wchar_t* command;
    std::wstring silent;
  } cases[] = {
      {L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", silent},
      {L"MsiExec.exe /I{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", silent},
      {L"msiexec /x {6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", silent},
      {L"\"C:\\Windows\\System32\\msiexec.exe\" -i{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}  ", silent},
      {L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} /qb", L""},  // carries options
      {L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A8}", L""},       // short code
      {L"MsiExec.exe /F{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", L""},      // a repair
      {L"MsiExec.exe", L""},
      {L"\"C:\\Program Files\\Lumen Notes\\uninst.exe\"", L""},
      {L"notmsiexec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84}", L""},
      {L"MsiExec.exe /X{6B1D3F4A-8C27-4E59-9A0B-3C5D7E2F1A84} & calc.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(MsiSilentUninstallCommand(c.command), c.silent) << c.command;
}

}  // namespace
}  // namespace tavik
