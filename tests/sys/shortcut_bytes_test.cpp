#include "sys/shortcut_bytes.h"

#include <gtest/gtest.h>

#include "sys/lnk_bytes.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::LnkBytes;
using test::LnkFixture;
using test::LnkSpec;
using test::PutWord32;

std::string Describe(const LnkSpec& s) {
  return "header " + std::to_string(s.headerSize) + ", id list " +
         (s.hasIdList ? std::to_string(s.idListSize) : std::string("none")) + ", link info " +
         (s.hasLinkInfo ? "flags " + std::to_string(s.linkInfoFlags) : std::string("none")) +
         ", path " + s.localBasePath;
}

TEST(ShortcutBytes, LinkKindFromHeaderAndLinkInfoFlags) {
  struct Case { LnkSpec spec; ShortcutLinkKind kind; } cases[] = {
      {{}, kShortcutLocal},
      {{.linkInfoFlags = 2}, kShortcutNetwork},
      {{.linkInfoFlags = 3}, kShortcutLocalAndNetwork},
      {{.linkInfoFlags = 0}, kShortcutOtherTarget},
      {{.linkInfoFlags = 5}, kShortcutOtherTarget},
      // The ID list moves the LinkInfo block by its size and the size field.
      {{.hasIdList = true}, kShortcutLocal},
      {{.hasIdList = true, .idListSize = 0, .linkInfoFlags = 2}, kShortcutNetwork},
      {{.hasIdList = true, .idListSize = 301, .linkInfoFlags = 3}, kShortcutLocalAndNetwork},
      // No LinkInfo block: the bytes at its place are not read as one.
      {{.hasLinkInfo = false}, kShortcutOtherTarget},
      {{.headerSize = 75}, kShortcutBadHeader},
      {{.headerSize = 0x4C00}, kShortcutBadHeader},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShortcutLinkKindOf(LnkBytes(c.spec)), c.kind) << Describe(c.spec);
}

TEST(ShortcutBytes, TargetCandidatesOfLocalLinks) {
  struct Case {
    LnkSpec spec;
    const char* ansi;
    const wchar_t* wide;
    const wchar_t* shifted;
  } cases[] = {
      {{}, "C:\\Tools\\app.exe", L"", L""},
      {{.hasIdList = true, .idListSize = 77}, "C:\\Tools\\app.exe", L"", L""},
      {{.withNetworkOffset = true}, "C:\\Tools\\app.exe", L"", L""},
      // Text after the NUL, read as UTF-16LE from the next byte and from one byte further.
      {{.afterPath = std::string("a\0b\0\0\0", 6)}, "C:\\Tools\\app.exe", L"ab", L"\u6200"},
      {{.localBasePath = "", .afterPath = std::string("x\0", 2)}, "", L"x", L""},
  };
  for (const auto& c : cases) {
    const auto candidates = ShortcutTargetCandidatesOf(LnkBytes(c.spec));
    ASSERT_TRUE(candidates) << Describe(c.spec);
    EXPECT_EQ(candidates->ansiPath, c.ansi) << Describe(c.spec);
    EXPECT_EQ(candidates->widePath, c.wide) << Describe(c.spec);
    EXPECT_EQ(candidates->shiftedWidePath, c.shifted) << Describe(c.spec);
  }
  // Each byte of the ANSI path also stands as the character with its value.
  const auto latin = ShortcutTargetCandidatesOf(LnkBytes({.localBasePath = "C:\\M\xE4rz.exe"}));
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->ansiPath, "C:\\M\xE4rz.exe");
  EXPECT_EQ(latin->bytePath, L"C:\\M\u00e4rz.exe");
}

TEST(ShortcutBytes, NoTargetOutsideLocalLinksOrWithBadOffsets) {
  for (uint32_t flags : {0u, 2u, 3u, 7u})
    EXPECT_FALSE(ShortcutTargetCandidatesOf(LnkBytes({.linkInfoFlags = flags})))
        << "LinkInfo flags " << flags;
  EXPECT_FALSE(ShortcutTargetCandidatesOf(LnkBytes({.headerSize = 77})));
  EXPECT_FALSE(ShortcutTargetCandidatesOf(LnkBytes({.hasLinkInfo = false})));

  // Offsets rewritten in a local link: local base path (B+16), network (B+20), suffix (B+24).
  const std::string good = LnkBytes({});
  constexpr size_t kBase = 76;
  struct Case { uint32_t path, network, suffix; bool found; } cases[] = {
      {28, 0, 45, true},
      {28, 45, 0, true},     // the network offset, when not 0, ends the path
      {28, 0, 28, false},    // equal offsets
      {45, 0, 28, false},    // the end before the start
      {28, 0, 28 + 261, false},  // more than 260 bytes apart
      {28, 0, 28 + 260, false},  // within 260, but past the end of the bytes
      {0xFFFFFFF0u, 0, 0xFFFFFFFFu, false},  // far past the end; no wrap-around
  };
  for (const auto& c : cases) {
    std::string bytes = good;
    PutWord32(bytes, kBase + 16, c.path);
    PutWord32(bytes, kBase + 20, c.network);
    PutWord32(bytes, kBase + 24, c.suffix);
    EXPECT_EQ(ShortcutTargetCandidatesOf(bytes).has_value(), c.found)
        << "offsets " << c.path << ", " << c.network << ", " << c.suffix;
  }
  // 260 bytes apart and all there: read, and the path ends at its NUL.
  std::string wide = LnkBytes({.pathSuffix = std::string(300, 'x')});
  PutWord32(wide, kBase + 24, 28 + 260);
  const auto far = ShortcutTargetCandidatesOf(wide);
  ASSERT_TRUE(far);
  EXPECT_EQ(far->ansiPath, "C:\\Tools\\app.exe");
}

TEST(ShortcutBytes, TruncatedInputIsAReadError) {
  const std::string full = LnkBytes({.hasIdList = true});
  // Cut before each field the kind depends on: header size, link flags, ID list size, LinkInfo
  // flags (76 + 2 + 20 + 8).
  for (size_t size : {size_t(0), size_t(3), size_t(20), size_t(23), size_t(76), size_t(77),
                      size_t(98 + 8), size_t(98 + 11)}) {
    EXPECT_EQ(ShortcutLinkKindOf(full.substr(0, size)), kShortcutReadError) << "size " << size;
    EXPECT_FALSE(ShortcutTargetCandidatesOf(full.substr(0, size))) << "size " << size;
  }
  EXPECT_EQ(ShortcutLinkKindOf(full.substr(0, 98 + 12)), kShortcutLocal);
  // The header size is read before anything else.
  EXPECT_EQ(ShortcutLinkKindOf(std::string("\x10\0\0\0", 4)), kShortcutBadHeader);
  // Cut inside the offsets or the path: no candidates.
  for (size_t size = 98 + 12; size < full.size() - 4; ++size) {
    const std::string part = full.substr(0, size);
    const auto candidates = ShortcutTargetCandidatesOf(part);
    EXPECT_EQ(candidates.has_value(), size >= 98 + 28 + 17) << "size " << size;
  }
  // An ID list that claims more bytes than there are.
  std::string idList = LnkBytes({.hasIdList = true, .idListSize = 0});
  idList[76] = '\xFF';
  idList[77] = '\xFF';
  EXPECT_EQ(ShortcutLinkKindOf(idList), kShortcutReadError);
}

// Files as writers make them: one saved by the shell link object of Wine (a local program), and
// one hand-made network link (see make_network_lnk.py beside it).
TEST(ShortcutBytes, FixtureFiles) {
  const std::string shell = LnkFixture("shell-local.lnk");
  ASSERT_GT(shell.size(), 76u) << "fixture missing: " << TAVIK_LNK_FIXTURES;
  EXPECT_EQ(ShortcutLinkKindOf(shell), kShortcutLocal);
  const auto target = ShortcutTargetCandidatesOf(shell);
  ASSERT_TRUE(target);
  EXPECT_EQ(target->ansiPath, "C:\\Program Files (x86)\\Lumen Notes\\lumen.exe");

  const std::string network = LnkFixture("network.lnk");
  ASSERT_GT(network.size(), 76u);
  EXPECT_EQ(ShortcutLinkKindOf(network), kShortcutNetwork);
  EXPECT_FALSE(ShortcutTargetCandidatesOf(network));
}

}  // namespace
}  // namespace tavik
