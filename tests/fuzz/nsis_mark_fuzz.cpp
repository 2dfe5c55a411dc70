// Fuzz target: the first bytes of an uninstaller's file, which is outside input, read for the
// image's end and NSIS's first header. Checks that the reading never crashes and that the
// offsets it gives keep their promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "inventory/nsis_mark.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (auto overlay = tavik::PeOverlayOffset(bytes)) {
    const uint32_t header = tavik::NsisHeaderOffset(*overlay);
    if (header < *overlay || header % 512 != 0) std::abort();
  }
  tavik::IsNsisUninstallerHeader(bytes);
  return 0;
}
