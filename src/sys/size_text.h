// Size text: bytes as " Byte", " KB", " MB" or " GB" with two decimals above 1023 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace tavik {

// `decimalSeparator` is the user's (the platform's FormatSize supplies it).
std::wstring FormatSize(int64_t bytes, wchar_t decimalSeparator);

}  // namespace tavik
