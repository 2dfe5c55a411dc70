#include "sys/web_address.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/recorder_log.h"
#include "test_support/registry_fixture.h"
#include "test_support/remote_controls.h"

namespace tavik {
namespace {

using test::RecorderLog;
using test::ScratchFolder;
using test::ScratchKey;

// Every process named iexplore.exe that started since `before` is ended; their command lines
// are returned.
std::vector<std::wstring> EndNewExplorers(const std::set<DWORD>& before) {
  std::vector<std::wstring> commandLines;
  for (DWORD id : test::ProcessIds(L"iexplore.exe")) {
    if (before.count(id)) continue;
    commandLines.push_back(test::ProcessCommandLine(id).value_or(L"<unreadable>"));
    EXPECT_TRUE(test::EndProcess(id));
  }
  return commandLines;
}

// A program stand-in registered for "http" records what it was started with ("scheme", then the
// address). When the shell cannot open an address ("https" here points at a program that does
// not exist), the system's own iexplore.exe is started: the test reads its command line and ends
// it. Anything but a web or mail address is never handed to the shell, even when a program is
// registered for its scheme, and neither is a program's path.
TEST(OpenWebAddress, TriesTheShellFirstAndInternetExplorerOnlyWhenTheShellFails) {
  const std::wstring recorder = test::RecorderPath();
  ScratchFolder folder(L"tavik-web-address");
  RecorderLog log(folder.Path());
  test::SavedValue http(HKEY_LOCAL_MACHINE, L"Software\\Classes\\http\\shell\\open\\command",
                        L"", false);
  test::SavedValue https(HKEY_LOCAL_MACHINE, L"Software\\Classes\\https\\shell\\open\\command",
                         L"", false);
  http.SetString(L"\"" + recorder + L"\" scheme \"%1\"");
  https.SetString(L"\"C:\\no such folder\\no-browser.exe\" \"%1\"");
  ScratchKey scheme(HKEY_LOCAL_MACHINE, L"Software\\Classes\\tavik-web-test", false);
  scheme.SetString(L"", L"", L"URL:Tavik web test");
  scheme.SetString(L"", L"URL Protocol", L"");
  scheme.SetString(L"shell\\open\\command", L"", L"\"" + recorder + L"\" scheme \"%1\"");

  const std::wstring registered = L"http://forum.example/showthread.php?t=9293";
  const std::wstring failing = L"https://search.example/search?q=a+b&oq=";
  struct Case {
    std::wstring address;
    std::vector<std::string> recorded;  // by the scheme's program
    bool explorer;                      // iexplore.exe started with the address
  } cases[] = {
      {registered, {"scheme\t" + ToUtf8(registered)}, false},
      {failing, {}, true},
      {L"", {}, false},
      {L"tavik-web-test://forum.example/", {}, false},
      {recorder, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.address));
    log.Clear();
    const std::set<DWORD> before = test::ProcessIds(L"iexplore.exe");
    EXPECT_EQ(OpenWebAddress(nullptr, c.address), !c.recorded.empty() || c.explorer);
    const auto explorers = EndNewExplorers(before);
    EXPECT_EQ(log.LinesOnceEnded(), c.recorded);
    if (!c.explorer) {
      EXPECT_EQ(explorers.size(), 0u);
      continue;
    }
    ASSERT_EQ(explorers.size(), 1u);
    // "<folder>\iexplore.exe" <address>, the program name quoted or not.
    const std::wstring& line = explorers[0];
    EXPECT_TRUE(EndsWithIgnoreCase(line, L"iexplore.exe\" " + c.address) ||
                EndsWithIgnoreCase(line, L"iexplore.exe " + c.address))
        << ToUtf8(line);
  }
}

}  // namespace
}  // namespace tavik
