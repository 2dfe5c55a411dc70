// The web addresses that the main window opens: a web search for a program's name (Search
// Online), the maker's support forum (Online help, Check for updates) and the maker's home page
// (the maker logo). The hosts are settings; the paths and queries are fixed.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// The hosts, each as scheme and host without a trailing slash. The defaults are the addresses
// that the program ships with; this is the one place that names them.
struct TWebHosts {
  std::wstring Search = L"https://www.google.com";
  std::wstring Forum = L"https://forum.tavikuninstaller.com";
  std::wstring Home = L"https://www.tavikuninstaller.com";
};

// Search + "/search?source=hp&q=" + the caption in UTF-8, percent-encoded (UrlEncodeBytes:
// letters, digits, @ ! $ ' ( ) * - . _ stay, a blank becomes "+", every other byte "%xx") +
// "&meta=&aq=f&aqi=g10&aql=&oq=&gs_rfai=". The caption is the list row's, "(x64)" included.
std::wstring SearchOnlineAddress(std::wstring_view caption, const TWebHosts& hosts = {});

// Forum + "/showthread.php?t=9293".
std::wstring SupportForumAddress(const TWebHosts& hosts = {});

// Home + "/".
std::wstring HomePageAddress(const TWebHosts& hosts = {});

}  // namespace tavik
