// Records read back from a saved `tavik-cli list --json` output, so that a program can be scanned
// as it was listed after its uninstall entry has gone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "inventory/soft_info.h"

namespace tavik {
struct JsonValue;
}

namespace tavik::cli {

// The record fields of one object of such an array (what it lacks stays as a new record has it).
TSoftInfo RecordFromJsonObject(const JsonValue& object);

// The record with "Index" `index` of the saved array; nothing (and `error` set) when the text is
// not such an array or holds no record of that index.
std::optional<TSoftInfo> RecordFromJson(std::string_view text, long long index,
                                        std::wstring& error);

}  // namespace tavik::cli
