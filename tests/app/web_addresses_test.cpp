#include "app/web_addresses.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

constexpr char kTail[] = "&meta=&aq=f&aqi=g10&aql=&oq=&gs_rfai=";

TEST(WebAddresses, SearchOnlineEncodesTheCaptionsUtf8) {
  struct Case { std::wstring caption; std::string query; } cases[] = {
      {L"Lumen Notes 2.1", "Lumen+Notes+2.1"},
      {L"7-Zip 23.01 (x64)", "7-Zip+23.01+(x64)"},
      {L"AZaz09@!$'()*-._", "AZaz09@!$'()*-._"},
      // Characters that would end or change the query are encoded.
      {L"C++ & C# / 100% ?#=~", "C%2b%2b+%26+C%23+%2f+100%25+%3f%23%3d%7e"},
      // Not the ANSI code page: an umlaut is two bytes, a CJK letter three, an emoji four.
      {L"M\u00e4rchen \u4e2d \U0001F600", "M%c3%a4rchen+%e4%b8%ad+%f0%9f%98%80"},
      {L"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToUtf8(SearchOnlineAddress(c.caption)),
              "https://www.google.com/search?source=hp&q=" + c.query + kTail)
        << ToUtf8(c.caption);
}

TEST(WebAddresses, MakerPagesAndOtherHosts) {
  EXPECT_EQ(SupportForumAddress(), L"https://forum.tavikuninstaller.com/showthread.php?t=9293");
  EXPECT_EQ(HomePageAddress(), L"https://www.tavikuninstaller.com/");

  TWebHosts hosts;
  hosts.Search = L"http://search.example.org";
  hosts.Forum = L"http://forum.example.org";
  hosts.Home = L"http://example.org";
  EXPECT_EQ(SearchOnlineAddress(L"a b", hosts),
            L"http://search.example.org/search?source=hp&q=a+b&meta=&aq=f&aqi=g10&aql=&oq=&gs_rfai=");
  EXPECT_EQ(SupportForumAddress(hosts), L"http://forum.example.org/showthread.php?t=9293");
  EXPECT_EQ(HomePageAddress(hosts), L"http://example.org/");
}

}  // namespace
}  // namespace tavik
