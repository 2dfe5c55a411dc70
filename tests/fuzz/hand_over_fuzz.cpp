// Fuzz target: the first line of a context-menu hand-over file, whose bytes are outside input
// (any process of the user can write the hand-over folder). Checks that the reader never reads
// out of bounds, that a line it gives could be a path, and that the writer's bytes for it read
// back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/hand_over_format.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto line = tavik::HandOverFirstLine(bytes);
  if (!line) return 0;
  Check(!line->empty());
  Check(line->find_first_of(std::wstring_view(L"\r\n\0", 3)) == std::wstring::npos);
  Check(tavik::HandOverFirstLine(tavik::HandOverFileBytes(*line)) == line);
  return 0;
}
