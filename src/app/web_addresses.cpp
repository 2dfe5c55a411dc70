#include "app/web_addresses.h"

#include "sys/text.h"
#include "sys/url_encode_text.h"

namespace tavik {

std::wstring SearchOnlineAddress(std::wstring_view caption, const TWebHosts& hosts) {
  // The encoded text is ASCII: widening it byte by byte is exact.
  const std::string encoded = UrlEncodeBytes(ToUtf8(caption));
  return hosts.Search + L"/search?source=hp&q=" + std::wstring(encoded.begin(), encoded.end()) +
         L"&meta=&aq=f&aqi=g10&aql=&oq=&gs_rfai=";
}

std::wstring SupportForumAddress(const TWebHosts& hosts) {
  return hosts.Forum + L"/showthread.php?t=9293";
}

std::wstring HomePageAddress(const TWebHosts& hosts) { return hosts.Home + L"/"; }

}  // namespace tavik
