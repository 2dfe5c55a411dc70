// The addresses the program opens: web and mail only, whatever an entry writes.
#include "sys/address_scheme.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(AddressScheme, OnlyWebAndMailAddressesOpen) {
  const struct {
    const wchar_t* address;
    bool opens;
  } cases[] = {
      {L"https://www.example.com/help", true},
      {L"HTTP://example.com", true},
      {L"mailto:support@example.com", true},
      {L"http://", false},
      {L"https:///etc/passwd", false},
      {L"mailto:", false},
      {L"C:\\Program Files\\Acme\\evil.exe", false},
      {L"\\\\server\\share\\setup.exe", false},
      {L"file:///C:/Windows/System32/cmd.exe", false},
      {L"javascript:alert(1)", false},
      {L"ms-settings:", false},
      {L"www.example.com", false},
      {L"https://example.com\" --argument", false},
      {L"https://example.com/a b", false},
      {L"https://example.com/\ttab", false},
      {L"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsOpenableAddress(c.address), c.opens) << ToUtf8(c.address);
}

}  // namespace
}  // namespace tavik
