/*
 * Checks FormatSize: below 1024 the count is shown in bytes, and from there KB, MB and GB are
 * shown with two decimals and the given separator. GB is the largest unit, and negative values
 * stay in bytes.
 */
#include "sys/size_text.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(SizeText, UnitsChangeAt1024) {
  // 1048575 bytes is 1023.999 KB, which rounds to "1024.00 KB" and does not move up to MB.
  struct Case { int64_t bytes; wchar_t separator; const wchar_t* text; } cases[] = {
      {0, L'.', L"0 Byte"},
      {1, L'.', L"1 Byte"},
      {1023, L'.', L"1023 Byte"},
      {1024, L'.', L"1.00 KB"},
      {1536, L'.', L"1.50 KB"},
      {1536, L',', L"1,50 KB"},
      {-5, L'.', L"-5 Byte"},
      {-5000, L'.', L"-5000 Byte"},
      {1024 * 1024 - 1, L'.', L"1024.00 KB"},
      {1024 * 1024, L'.', L"1.00 MB"},
      {5 * 1024 * 1024 + 1024 * 1024 / 8, L'.', L"5.13 MB"},  // 5.125 rounds up
      {1024LL * 1024 * 1024, L'.', L"1.00 GB"},
      {1024LL * 1024 * 1024 * 1024, L'.', L"1024.00 GB"},
      {int64_t(2147483647) * 1024, L'.', L"2048.00 GB"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatSize(c.bytes, c.separator), c.text) << "bytes: " << c.bytes;
}

}  // namespace
}  // namespace tavik
