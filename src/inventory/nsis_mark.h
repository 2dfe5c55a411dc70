// The mark by which an NSIS uninstaller is known from its file. An NSIS program is a small
// Windows program (the stub) with its data appended after the last section of the image: the
// data begins with NSIS's "first header", 28 bytes of little-endian 32-bit words:
//   flags, 0xDEADBEEF, "Null" "soft" "Inst" (the text "NullsoftInst"), the header's length and
//   the length of all the data that follows.
// The stub finds it at a 512-byte boundary of the file; makensis writes it right where the image
// ends (its sections end on 512-byte boundaries). The flags' lowest bit (1) marks an uninstaller:
// WriteUninstaller sets it in the copy it writes, an installer has it clear. A file that is only
// named "uninst.exe" carries no such header.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavik {

// How many bytes of the file's beginning PeOverlayOffset needs at most.
inline constexpr size_t kPeHeadersSize = 4096;
// The size of NSIS's first header.
inline constexpr size_t kNsisFirstHeaderSize = 28;

// Where the image of a Windows program ends in its file (the end of its last section's raw
// data), read from the file's first bytes; nothing when they are not the headers of a program
// or the section table lies beyond them.
std::optional<uint32_t> PeOverlayOffset(std::string_view headers);
// The offset where NSIS's first header would be: the overlay's offset rounded up to 512.
uint32_t NsisHeaderOffset(uint32_t overlayOffset);
// Whether `bytes` begin with NSIS's first header whose flags mark an uninstaller.
bool IsNsisUninstallerHeader(std::string_view bytes);

}  // namespace tavik
