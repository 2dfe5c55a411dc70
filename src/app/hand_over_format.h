// The context-menu hand-over file: its name and its content. Explorer's verb writes one such file
// and starts the program with "/rightmenu" and the file's path; the program reads the first
// line, the path of the file to uninstall by force, and deletes the hand-over file
// (context_menu_hand_over.h).
//
// Name:    "handover-" + 32 hexadecimal digits (16 random bytes, lower case) + ".txt".
// Content: the byte-order mark FF FE, the target's full path in UTF-16 (little-endian), CR LF.
//          UTF-16 holds any path the file system holds, unpaired surrogates included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

std::wstring HandOverFileName(const std::array<uint8_t, 16>& random);

// Whether the name is one that HandOverFileName gives: exactly "handover-", 32 hexadecimal digits
// and ".txt", ASCII letters in any case (the file system ignores it); nothing before or after.
bool IsHandOverFileName(std::wstring_view name);

std::string HandOverFileBytes(std::wstring_view targetPath);

// The first line of a hand-over file's bytes, read as UTF-16 (little-endian) after FF FE, as
// UTF-8 after EF BB BF or without a mark. The line ends at CR, LF or the end of the bytes;
// malformed UTF-8 becomes U+FFFD and an odd last byte of UTF-16 is ignored. Nothing when that
// line is empty or holds a null character (no path does).
std::optional<std::wstring> HandOverFirstLine(std::string_view bytes);

}  // namespace tavik
