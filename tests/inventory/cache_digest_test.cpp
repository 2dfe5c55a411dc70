#include "inventory/cache_digest.h"

#include <gtest/gtest.h>

#include "inventory/software_cache.h"
#include "sys/text.h"

namespace tavik {
namespace {

TEST(CacheDigest, Rfc1321TestSuite) {
  struct Case { std::string input; const wchar_t* digest; } cases[] = {
      {"", L"d41d8cd98f00b204e9800998ecf8427e"},
      {"a", L"0cc175b9c0f1b6a831c399e269772661"},
      {"abc", L"900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", L"f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", L"c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       L"d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       L"57edf4a22be3c955ac49da2e2107b67a"},
  };
  Md5Hasher hasher;
  for (const auto& c : cases) {
    auto digest = hasher.Digest(c.input);
    ASSERT_TRUE(digest) << c.input;
    EXPECT_EQ(DigestHexText(*digest), c.digest) << c.input;
  }
}

TEST(CacheDigest, OfTheInstallDateAndTheUninstallCommand) {
  Md5Hasher hasher;
  // md5("3/4/2026\"C:\\Lumen\\uninst.exe\" /S")
  EXPECT_EQ(hasher.CacheDigest(L"3/4/2026", L"\"C:\\Lumen\\uninst.exe\" /S"),
            L"a71d9f7af9e68c33ee6125f71ad28900");
  EXPECT_EQ(hasher.CacheDigest(L"", L""), L"d41d8cd98f00b204e9800998ecf8427e");
}

TEST(CacheDigest, InputInTheAnsiCodePage) {
  // The test prefix runs with code page 1252 (a Western European locale).
  if (GetACP() != 1252) GTEST_SKIP() << "code page " << GetACP();
  // U+00E9 is one byte; U+4E2D and U+0100 are not in the code page: its default character, not
  // a best-fit look-alike ("A" for U+0100).
  EXPECT_EQ(SystemAnsiBytes(L"\u00e9\u4e2d\u0100"), "\xe9??");
  Md5Hasher hasher;
  EXPECT_EQ(hasher.CacheDigest(L"", L"\u4e2d"), hasher.CacheDigest(L"?", L""));
  EXPECT_EQ(hasher.CacheDigest(L"", L"\u00e9"), DigestHexText(*hasher.Digest("\xe9")));
}

}  // namespace
}  // namespace tavik
