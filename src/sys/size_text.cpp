/*
 * Formats a byte count in binary units, dividing by 1024 until the value is below 1024 or GB is
 * reached.
 */
#include "sys/size_text.h"

#include <cmath>

namespace tavik {

namespace {

// Two decimals, rounded half away from zero, with the given separator.
std::wstring TwoDecimals(double value, wchar_t separator) {
  // 1536 bytes gives 1.5 KB, which is 150 hundredths, written as "1", the separator and "50":
  // "1.50 KB".
  long long hundredths = std::llround(value * 100.0);
  std::wstring text = std::to_wstring(hundredths / 100);
  long long cents = hundredths % 100;
  text += separator;
  text += wchar_t(L'0' + cents / 10);
  text += wchar_t(L'0' + cents % 10);
  return text;
}

}  // namespace

std::wstring FormatSize(int64_t bytes, wchar_t decimalSeparator) {
  if (bytes < 1024) return std::to_wstring(bytes) + L" Byte";
  double value = double(bytes) / 1024.0;
  if (value < 1024.0) return TwoDecimals(value, decimalSeparator) + L" KB";
  value /= 1024.0;
  if (value < 1024.0) return TwoDecimals(value, decimalSeparator) + L" MB";
  value /= 1024.0;
  // Values of 1024 GB and more stay in GB.
  return TwoDecimals(value, decimalSeparator) + L" GB";
}

}  // namespace tavik
