#include "inventory/nsis_mark.h"

namespace tavik {

namespace {

constexpr uint32_t kNsisSignature = 0xDEADBEEF;
constexpr uint32_t kNsisUninstallFlag = 1;

uint32_t Word(std::string_view bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}

uint16_t Half(std::string_view bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

}  // namespace

std::optional<uint32_t> PeOverlayOffset(std::string_view headers) {
  // "MZ", the PE header's offset at 0x3C, "PE\0\0", the file header (20 bytes) with the section
  // count at +2 and the optional header's size at +16, then the section table: 40 bytes a
  // section, the raw data's size at +16 and its offset at +20.
  if (headers.size() < 0x40 || headers[0] != 'M' || headers[1] != 'Z') return std::nullopt;
  const uint32_t pe = Word(headers, 0x3C);
  if (pe > headers.size() || headers.size() - pe < 24) return std::nullopt;
  if (headers.substr(pe, 4) != std::string_view("PE\0\0", 4)) return std::nullopt;
  const uint32_t sections = Half(headers, pe + 6);
  const uint32_t optionalSize = Half(headers, pe + 20);
  const uint64_t table = uint64_t(pe) + 24 + optionalSize;
  if (sections == 0 || table + uint64_t(sections) * 40 > headers.size()) return std::nullopt;
  uint64_t end = 0;
  for (uint32_t i = 0; i < sections; ++i) {
    const size_t section = size_t(table) + i * 40;
    const uint32_t rawSize = Word(headers, section + 16);
    const uint32_t rawOffset = Word(headers, section + 20);
    if (rawSize != 0 && uint64_t(rawOffset) + rawSize > end) end = uint64_t(rawOffset) + rawSize;
  }
  if (end == 0 || end > UINT32_MAX) return std::nullopt;
  return uint32_t(end);
}

uint32_t NsisHeaderOffset(uint32_t overlayOffset) {
  const uint64_t rounded = (uint64_t(overlayOffset) + 511) / 512 * 512;
  return rounded > UINT32_MAX ? overlayOffset : uint32_t(rounded);
}

bool IsNsisUninstallerHeader(std::string_view bytes) {
  if (bytes.size() < kNsisFirstHeaderSize) return false;
  return (Word(bytes, 0) & kNsisUninstallFlag) != 0 && Word(bytes, 4) == kNsisSignature &&
         bytes.substr(8, 12) == "NullsoftInst";
}

}  // namespace tavik
