// Reading Windows shortcut (.lnk) files from their bytes, in the published Shell Link binary
// format: the kind of target a shortcut has, and the texts that may name its local target. The
// bytes are outside input: every read is checked against their end.
//
// Layout used here (all numbers little-endian):
//   offset 0   header size, 76 in every shortcut
//   offset 20  link flags: bit 0 a target ID list follows the header, bit 1 a LinkInfo block
//              is present
//   offset 76  the ID list (when bit 0 is set): its 16-bit size, then that many bytes
//   B          the LinkInfo block, right after the header or the ID list; words from B:
//              B+8 LinkInfo flags (1 volume and local base path, 2 network relative link),
//              B+16 local base path offset, B+20 network link offset,
//              B+24 common path suffix offset (offsets counted from B)
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

// What ShortcutLinkType reports.
enum ShortcutLinkKind : int {
  kShortcutLocal = 0,             // LinkInfo flags 1: a volume and a local base path
  kShortcutNetwork = 1,           // flags 2: a network relative link only
  kShortcutLocalAndNetwork = 2,   // flags 3: both
  kShortcutOtherTarget = 3,       // any other flags, or no LinkInfo block at all
  kShortcutBadHeader = 4,         // the header size is not 76
  kShortcutMissing = 5,           // no such file (decided by the caller)
  kShortcutReadError = 6,         // the file could not be read, or ends before a needed field
};

// Shortcuts are a few kilobytes; readers need not look further than this.
constexpr size_t kShortcutReadLimit = 1 << 20;

// The kind of shortcut the bytes of an existing file make (never kShortcutMissing).
ShortcutLinkKind ShortcutLinkKindOf(std::string_view bytes);

// The texts that may name the local target of a shortcut, in the order they are tried.
struct ShortcutTargetCandidates {
  // The bytes from the local base path up to their first NUL: an ANSI path for the caller to
  // convert with the system's ANSI code page.
  std::string ansiPath;
  // The same bytes, each as the character with its value.
  std::wstring bytePath;
  // UTF-16LE text after that NUL, up to a zero unit or the end of the bytes between the offsets,
  // read from the byte after the NUL and from one byte further.
  std::wstring widePath;
  std::wstring shiftedWidePath;
};

// The target candidates of a shortcut of kind kShortcutLocal. The bytes read are those from the
// local base path offset up to the network link offset (when that is 0, the common path suffix
// offset); nothing when the shortcut is of another kind, the second offset is not after the
// first, the two are more than 260 bytes apart, or the bytes end before the second offset.
std::optional<ShortcutTargetCandidates> ShortcutTargetCandidatesOf(std::string_view bytes);

}  // namespace tavik
