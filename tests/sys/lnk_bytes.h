// Bytes of small shortcut (.lnk) files for the tests, laid out as the Shell Link binary format
// describes them: the 76-byte header, an optional ID list, and a LinkInfo block whose header
// (28 bytes) is followed by the local base path and the common path suffix.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace tavik::test {

struct LnkSpec {
  uint32_t headerSize = 76;
  bool hasIdList = false;
  uint16_t idListSize = 20;  // bytes of the ID list after its size field
  bool hasLinkInfo = true;
  uint32_t linkInfoFlags = 1;
  std::string localBasePath = "C:\\Tools\\app.exe";  // written with its NUL
  std::string afterPath;    // bytes right after the path's NUL, before the suffix
  std::string pathSuffix;   // the common path suffix, written with its NUL
  bool withNetworkOffset = false;  // the network offset names the suffix instead of being 0
};

inline void PutWord32(std::string& bytes, size_t at, uint32_t value) {
  if (bytes.size() < at + 4) bytes.resize(at + 4, '\0');
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string LnkBytes(const LnkSpec& spec) {
  std::string bytes(76, '\0');
  PutWord32(bytes, 0, spec.headerSize);
  // The shell link class id 00021401-0000-0000-C000-000000000046.
  const unsigned char clsid[16] = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                   0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
  bytes.replace(4, 16, reinterpret_cast<const char*>(clsid), 16);
  PutWord32(bytes, 20, (spec.hasIdList ? 0x1u : 0u) | (spec.hasLinkInfo ? 0x2u : 0u));
  PutWord32(bytes, 60, 1);  // show command: normal
  if (spec.hasIdList) {
    bytes += static_cast<char>(spec.idListSize & 0xFF);
    bytes += static_cast<char>(spec.idListSize >> 8);
    bytes.append(spec.idListSize, '\x5A');
  }
  const uint32_t headerSize = 28;
  const uint32_t pathAt = headerSize;
  const uint32_t suffixAt =
      pathAt + uint32_t(spec.localBasePath.size() + 1 + spec.afterPath.size());
  std::string info(headerSize, '\0');
  PutWord32(info, 4, headerSize);
  PutWord32(info, 8, spec.linkInfoFlags);
  PutWord32(info, 16, pathAt);
  PutWord32(info, 20, spec.withNetworkOffset ? suffixAt : 0);
  PutWord32(info, 24, suffixAt);
  info += spec.localBasePath;
  info += '\0';
  info += spec.afterPath;
  info += spec.pathSuffix;
  info += '\0';
  PutWord32(info, 0, uint32_t(info.size()));
  bytes += info;
  bytes.append(4, '\0');  // no string data, no extra blocks: the terminal block
  return bytes;
}

// The bytes of a fixture file in tests/fixtures/lnk.
inline std::string LnkFixture(const std::string& name) {
  std::ifstream file(std::string(TAVIK_LNK_FIXTURES) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace tavik::test
