/*
 * Percent-encodes bytes for a web address: UrlEncodeBytes passes over the input once, keeping what
 * StaysAsItIs accepts, writing "+" for a blank and "%" with two hex digits for anything else.
 */
#include "sys/url_encode_text.h"

namespace tavik {

namespace {

bool StaysAsItIs(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '@': case '!': case '$': case '\'': case '(': case ')': case '*': case '-': case '.':
    case '_':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string UrlEncodeBytes(std::string_view ansiBytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string encoded;
  encoded.reserve(ansiBytes.size());
  for (char byte : ansiBytes) {
    // Read as unsigned so a byte above 0x7F gives 128 to 255: 0xE4 indexes kHex at 14 and 4.
    const auto c = static_cast<unsigned char>(byte);
    if (StaysAsItIs(c)) {
      encoded += byte;
    } else if (c == ' ') {
      encoded += '+';
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0x0F];
    }
  }
  return encoded;
}

}  // namespace tavik
