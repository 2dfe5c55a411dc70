// Key identity under Wine's WOW64 registry: HKEY_CURRENT_USER\Software is one key in both views,
// HKEY_LOCAL_MACHINE\Software is two.
#include "sys/key_identity.h"

#include <gtest/gtest.h>

#include "sys/registry.h"
#include "sys/text.h"
#include "sys/wow64.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::ScratchKey;

// ScratchKey takes this path as it stands, relative to the hive.
constexpr wchar_t kScratch[] = L"Software\\TavikTest\\KeyIdentity";
// OpenRegKey is given the same path with a leading backslash.
const std::wstring kPath = std::wstring(L"\\") + kScratch;

TEST(KeyIdentity, SharedKeysAreOneKeyInBothViews) {
  // Without WOW64 there is one view only, so the two views compared here do not exist.
  if (!IsWow64()) GTEST_SKIP() << "one view only";
  ScratchKey user(HKEY_CURRENT_USER, kScratch, false);
  // The machine's key is made in each view, because there the views are two separate keys; the
  // user's key is made once, since both views share it.
  ScratchKey machine32(HKEY_LOCAL_MACHINE, kScratch, false);
  ScratchKey machine64(HKEY_LOCAL_MACHINE, kScratch, true);
  ScratchKey other(HKEY_CURRENT_USER, std::wstring(kScratch) + L" Other", false);

  UniqueKey user32 = OpenRegKey(HKEY_CURRENT_USER, kPath, false);
  UniqueKey user64 = OpenRegKey(HKEY_CURRENT_USER, kPath, true);
  // A second handle of the user's key, so sameness is shown to follow the key and not the handle
  // value.
  UniqueKey userAgain = OpenRegKey(HKEY_CURRENT_USER, kPath, false);
  UniqueKey userOther = OpenRegKey(HKEY_CURRENT_USER, kPath + L" Other", false);
  UniqueKey hklm32 = OpenRegKey(HKEY_LOCAL_MACHINE, kPath, false);
  UniqueKey hklm64 = OpenRegKey(HKEY_LOCAL_MACHINE, kPath, true);
  ASSERT_TRUE(user32 && user64 && userAgain && userOther && hklm32 && hklm64);

  // Only the start and the end of each name are checked, leaving the part between them open.
  for (HKEY key : {user32.get(), user64.get(), hklm32.get(), hklm64.get()}) {
    const std::wstring name = RegistryKeyName(key);
    EXPECT_TRUE(StartsWithIgnoreCase(name, L"\\REGISTRY\\")) << ToUtf8(name);
    EXPECT_TRUE(EndsWithIgnoreCase(name, L"\\TavikTest\\KeyIdentity")) << ToUtf8(name);
  }
  struct Case { const char* what; HKEY a, b; bool same; } cases[] = {
      {"the user's key in both views", user32.get(), user64.get(), true},
      {"two handles of one key", user32.get(), userAgain.get(), true},
      {"one handle", user32.get(), user32.get(), true},
      {"two keys", user32.get(), userOther.get(), false},
      {"the machine's key in each view", hklm32.get(), hklm64.get(), false},
      {"no key", user32.get(), nullptr, false},
  };
  // The null case shows that no key is never the same as a real one.
  for (const auto& c : cases) EXPECT_EQ(IsSameRegistryKey(c.a, c.b), c.same) << c.what;
  EXPECT_EQ(RegistryKeyName(nullptr), L"");
}

}  // namespace
}  // namespace tavik
