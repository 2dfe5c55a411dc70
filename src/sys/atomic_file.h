// Whole-file rewrites (cache, logs, INI files): the new content is written to a temporary file
// beside the target, flushed to the disk, and then swapped in by one rename, so a crash at any
// moment leaves either the old file or the new one, never half of one.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// Replaces the file at `path` (or creates it) with `bytes`. False when any step fails; the
// temporary file is then removed and an existing file is left as it was. The folder must exist.
bool WriteFileAtomically(const std::wstring& path, std::string_view bytes);

}  // namespace tavik
