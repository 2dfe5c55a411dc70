// Percent-encoding of a search text for a web address, byte by byte.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// The letters A-Z and a-z, the digits, the at sign and ! $ ' ( ) * - . _ stay; a blank becomes
// "+"; every other byte becomes "%" and two lower-case hexadecimal digits ("%e4").
std::string UrlEncodeBytes(std::string_view ansiBytes);

}  // namespace tavik
