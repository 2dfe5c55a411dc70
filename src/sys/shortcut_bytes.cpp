/*
 * Parses shortcut bytes in two steps. FindLinkInfo reads the header and link flags to find where
 * the LinkInfo block starts and to classify the shortcut by that block's flags.
 * ShortcutTargetCandidatesOf reuses that place to cut out the local base path. Every field is read
 * through Word32 or Word16, whose bounds checks turn a short buffer into nothing instead of a read
 * past the end.
 */
#include "sys/shortcut_bytes.h"

#include <cstdint>

namespace tavik {

namespace {

constexpr uint32_t kHeaderSize = 76;
constexpr size_t kLinkFlagsAt = 20;
constexpr uint32_t kHasTargetIdList = 0x1;
constexpr uint32_t kHasLinkInfo = 0x2;
constexpr uint64_t kMaxTargetBytes = 260;

// A little-endian word at `at`; nothing when the bytes end before it.
std::optional<uint32_t> Word32(std::string_view bytes, uint64_t at) {
  // Testing `at` against the size first keeps size - at from wrapping; at = size - 3 fails, at =
  // size - 4 reads the last four bytes.
  if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
  uint32_t value = 0;
  // Built from the highest byte down, so the byte at `at` ends up lowest.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::optional<uint16_t> Word16(std::string_view bytes, uint64_t at) {
  if (at > bytes.size() || bytes.size() - at < 2) return std::nullopt;
  return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                               (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The kind that the link flags and LinkInfo flags give, and where the LinkInfo block starts.
struct LinkInfoPlace {
  ShortcutLinkKind kind = kShortcutReadError;
  uint64_t base = 0;
};

LinkInfoPlace FindLinkInfo(std::string_view bytes) {
  const auto headerSize = Word32(bytes, 0);
  if (!headerSize) return {kShortcutReadError};
  if (*headerSize != kHeaderSize) return {kShortcutBadHeader};
  const auto linkFlags = Word32(bytes, kLinkFlagsAt);
  if (!linkFlags) return {kShortcutReadError};
  uint64_t base = kHeaderSize;
  if (*linkFlags & kHasTargetIdList) {
    const auto idListSize = Word16(bytes, kHeaderSize);
    if (!idListSize) return {kShortcutReadError};
    // The 2 covers the size field itself; an ID list size of 20 puts the LinkInfo block at 76 + 2
    // + 20 = 98.
    base += 2 + *idListSize;
  }
  // Without a LinkInfo block the bytes at its place belong to something else.
  if (!(*linkFlags & kHasLinkInfo)) return {kShortcutOtherTarget, base};
  const auto infoFlags = Word32(bytes, base + 8);
  if (!infoFlags) return {kShortcutReadError};
  // Only the exact values 1, 2 and 3 are recognised; a flag word with any other bit set counts as
  // another target.
  switch (*infoFlags) {
    case 1: return {kShortcutLocal, base};
    case 2: return {kShortcutNetwork, base};
    case 3: return {kShortcutLocalAndNetwork, base};
    default: return {kShortcutOtherTarget, base};
  }
}

// UTF-16LE units from `at` up to a zero unit or the end of `bytes`.
std::wstring WideTextAt(std::string_view bytes, size_t at) {
  std::wstring text;
  // Stops when fewer than two bytes remain, so an odd trailing byte is dropped.
  while (at + 1 < bytes.size()) {
    const auto unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[at]) |
                                           (static_cast<unsigned char>(bytes[at + 1]) << 8));
    if (unit == 0) break;
    text += unit;
    at += 2;
  }
  return text;
}

}  // namespace

ShortcutLinkKind ShortcutLinkKindOf(std::string_view bytes) { return FindLinkInfo(bytes).kind; }

std::optional<ShortcutTargetCandidates> ShortcutTargetCandidatesOf(std::string_view bytes) {
  const LinkInfoPlace place = FindLinkInfo(bytes);
  if (place.kind != kShortcutLocal) return std::nullopt;
  const auto localBasePath = Word32(bytes, place.base + 16);
  auto end = Word32(bytes, place.base + 20);
  // A zero network link offset means there is no network link, and the common path suffix offset
  // then marks the end.
  if (end && *end == 0) end = Word32(bytes, place.base + 24);
  if (!localBasePath || !end) return std::nullopt;
  // With base 98, local base path 28 and end 60, this reads 32 bytes from byte 126.
  if (*end <= *localBasePath || *end - *localBasePath > kMaxTargetBytes) return std::nullopt;
  const uint64_t from = place.base + *localBasePath;
  const uint64_t count = *end - *localBasePath;
  // Compared by subtraction so that from + count cannot overflow.
  if (from > bytes.size() || bytes.size() - from < count) return std::nullopt;
  const std::string_view region = bytes.substr(from, count);

  ShortcutTargetCandidates candidates;
  const size_t nul = region.find('\0');
  candidates.ansiPath = std::string(region.substr(0, nul));
  for (char byte : candidates.ansiPath)
    candidates.bytePath += static_cast<wchar_t>(static_cast<unsigned char>(byte));
  if (nul != std::string_view::npos) {
    candidates.widePath = WideTextAt(region, nul + 1);
    // Both alignments of the wide text are kept, and the caller takes whichever names an existing
    // file.
    candidates.shiftedWidePath = WideTextAt(region, nul + 2);
  }
  return candidates;
}

}  // namespace tavik
