// The bytes of a log file. New files are written in UTF-16 LE with a byte-order mark, so every
// display name survives, also those the ANSI code page cannot hold, and Notepad still reads them.
// Files of older versions have no mark and are in the system's ANSI code page; a file with a
// UTF-8 mark is read as UTF-8.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// The lines of a file's text: split at CR LF, LF or a lone CR. A final line end adds no empty
// line, so the lines of EncodeLogLines come back as they went in.
std::vector<std::wstring> SplitLogLines(std::wstring_view text);

// The text of a file that starts with a byte-order mark (UTF-16 LE or BE, UTF-8); nothing for a
// file without one, whose bytes are in the ANSI code page that only the platform converts.
// Malformed sequences become U+FFFD.
std::optional<std::wstring> DecodeMarkedLogText(std::string_view bytes);

// The file's bytes: the UTF-16 LE mark, then every line followed by CR LF. Characters beyond
// U+FFFF become surrogate pairs.
std::string EncodeLogLines(const std::vector<std::wstring>& lines);

}  // namespace tavik
