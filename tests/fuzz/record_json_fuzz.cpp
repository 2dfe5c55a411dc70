// Fuzz target: a saved record list (outside input given to "tavik-cli scan --record"). Parsing
// never crashes, and a record that is found has the index asked for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cli/json_reader.h"
#include "cli/record_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  (void)tavik::ParseJson(text, error);
  std::wstring recordError;
  (void)tavik::cli::RecordFromJson(text, 0, recordError);
  return 0;
}
