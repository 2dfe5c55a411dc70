// What a deletion came to, in the words shown at its end: the Powerful Scan window's message and
// `tavik-cli delete`'s last line say the same counts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik {

struct TDeletionCounts {
  size_t deleted = 0;      // gone now (or not there any more)
  size_t atNextStart = 0;  // in use: the system deletes it at the next start
  size_t kept = 0;         // the safety gate kept it
  size_t failed = 0;       // the system refused; untouched or partly deleted
};

// The format ("Deleted: %d. At next start: %d. Kept: %d. Failed: %d.") with its "%d" replaced by
// the four counts in that order; a format with fewer "%d" uses fewer, other text is kept as it is.
std::wstring DeletionEndText(std::wstring_view format, const TDeletionCounts& counts);

// The format's "%s" replaced by `text` (the first one only).
std::wstring WithText(std::wstring_view format, std::wstring_view text);

}  // namespace tavik
