// Fuzz target: the shortcut (.lnk) byte parser on arbitrary bytes, which are outside input (a
// file dropped on a window). Checks that it never reads out of bounds and keeps its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sys/shortcut_bytes.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tavik::ShortcutLinkKind kind = tavik::ShortcutLinkKindOf(bytes);
  Check(kind >= tavik::kShortcutLocal && kind <= tavik::kShortcutReadError &&
        kind != tavik::kShortcutMissing);
  const auto candidates = tavik::ShortcutTargetCandidatesOf(bytes);
  Check(!candidates || kind == tavik::kShortcutLocal);
  if (candidates) {
    // Everything comes from at most 260 bytes between the two offsets.
    Check(candidates->ansiPath.size() < 260);
    Check(candidates->ansiPath.find('\0') == std::string::npos);
    Check(candidates->bytePath.size() == candidates->ansiPath.size());
    Check(candidates->ansiPath.size() + 1 + 2 * candidates->widePath.size() <= 260);
    Check(candidates->ansiPath.size() + 2 + 2 * candidates->shiftedWidePath.size() <= 260);
  }
  return 0;
}
