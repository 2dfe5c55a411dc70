// Reads back a registry backup file written by reg_file_writer.h, to put its keys and values back
// through the registry API (the file names no view, so it cannot be imported into the right one
// by itself).
//
// It reads what the writer writes and what regedit exports in the same form: the version line,
// "[path]" sections, "name"= or @= lines with a quoted string, dword:xxxxxxxx or hex bytes
// ("hex:" or "hex(n):"), lines continued with a final "\". Blank lines and lines starting with ";"
// are skipped. Anything else (a "-" deletion, a value outside a section, a bad hex digit) makes
// the whole file unreadable: a backup that cannot be read exactly is not put back half.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "undo/reg_file_writer.h"

namespace tavik {

// The sections of the file's bytes (UTF-16 LE with its byte-order mark); false, with the line's
// number in `error`, when the text is not such a file.
bool ReadRegFile(std::string_view bytes, std::vector<TRegSection>& sections, std::wstring& error);

}  // namespace tavik
