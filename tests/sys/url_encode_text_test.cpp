/*
 * Checks UrlEncodeBytes. Letters, digits and @!$'()*-._ pass unchanged, and a blank becomes '+'.
 * Every other byte, NUL and bytes above 0x7F included, becomes '%' followed by two lowercase hex
 * digits.
 */
#include "sys/url_encode_text.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(UrlEncodeText, EncodesByteByByte) {
  struct Case { std::string in; std::string out; } cases[] = {
      // A blank and an umlaut's ANSI byte (code page 1252).
      {"M\xE4rchen Player", "M%e4rchen+Player"},
      {"AZaz09@!$'()*-._", "AZaz09@!$'()*-._"},
      {"a+b&c=d/e?f#g%h", "a%2bb%26c%3dd%2fe%3ff%23g%25h"},
      {"~`^[]{}|\\\"<>,;:", "%7e%60%5e%5b%5d%7b%7d%7c%5c%22%3c%3e%2c%3b%3a"},
      {"  ", "++"},
      {std::string("\0\x01\x7f\x80\xff", 5), "%00%01%7f%80%ff"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlEncodeBytes(c.in), c.out) << "input: " << c.in;
}

}  // namespace
}  // namespace tavik
