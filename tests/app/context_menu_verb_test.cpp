/*
 * Checks that registering the context-menu verb under the current user's Classes\*\shell key
 * writes its caption and a quoted command line, and that registering again replaces the whole key.
 * It also checks that unregistering removes the key and still succeeds when the key is gone, and
 * that another program's verb beside it is left untouched.
 */
#include "app/context_menu_verb.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "sys/registry.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

// The verb's key below HKEY_CURRENT_USER; the "*" class puts the verb on the context menu of every
// file type.
constexpr wchar_t kVerb[] = L"Software\\Classes\\*\\shell\\TavikUninstaller.ForcedUninstall";

std::wstring Read(const std::wstring& subkey) {
  // The path starts with a backslash after the root name, and the empty value name reads the key's
  // default value, where both the caption and the command are kept.
  return ReadRegString(L"HKEY_CURRENT_USER", L"\\" + std::wstring(kVerb) + subkey, L"", false);
}

TEST(ContextMenuVerb, RegisterAndUnregisterUndoEachOther) {
  // Another program's verb beside ours stays whatever happens to ours.
  test::ScratchKey other(HKEY_CURRENT_USER, L"Software\\Classes\\*\\shell\\OtherTool.Open", false);
  other.SetString(L"command", L"", L"other.exe \"%1\"");
  // Removes the verb before the test, in case an earlier run left it, and again on scope exit, so
  // an ASSERT that returns early still leaves no key behind.
  struct Cleanup {
    Cleanup() { test::RemoveKeyTree(HKEY_CURRENT_USER, kVerb, false); }
    ~Cleanup() { test::RemoveKeyTree(HKEY_CURRENT_USER, kVerb, false); }
  } cleanup;

  const std::wstring cli = L"C:\\Program Files (x86)\\Tavik Uninstaller\\tavik-cli.exe";
  ASSERT_TRUE(RegisterContextMenuVerb(cli));
  EXPECT_EQ(Read(L""), L"Forced Uninstall with Tavik Uninstaller");
  // The CLI path has spaces, so it is quoted, and so is the %1 that the shell replaces with the
  // clicked file.
  EXPECT_EQ(Read(L"\\command"),
            L"\"C:\\Program Files (x86)\\Tavik Uninstaller\\tavik-cli.exe\" context-menu \"%1\"");

  // Registering again replaces the registration, leftovers of an older one included.
  HKEY stale = nullptr;
  // Registration itself never writes this subkey; it stands in for leftovers of an older
  // registration.
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (std::wstring(kVerb) + L"\\stale").c_str(), 0,
                            nullptr, 0, KEY_ALL_ACCESS, nullptr, &stale, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(stale);
  ASSERT_TRUE(RegisterContextMenuVerb(L"D:\\t\\tavik-cli.exe"));
  EXPECT_EQ(Read(L"\\command"), L"\"D:\\t\\tavik-cli.exe\" context-menu \"%1\"");
  // The subkey is gone, so the second registration replaced the whole tree and did not just
  // overwrite values.
  EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, std::wstring(kVerb) + L"\\stale", false));

  EXPECT_TRUE(UnregisterContextMenuVerb());
  EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, kVerb, false));
  EXPECT_TRUE(UnregisterContextMenuVerb()) << "nothing to remove is no failure";
  EXPECT_EQ(ReadRegString(L"HKEY_CURRENT_USER",
                          L"\\Software\\Classes\\*\\shell\\OtherTool.Open\\command", L"", false),
            L"other.exe \"%1\"");

  // An empty CLI path fails and leaves no key behind.
  EXPECT_FALSE(RegisterContextMenuVerb(L""));
  EXPECT_FALSE(test::KeyExists(HKEY_CURRENT_USER, kVerb, false));
}

}  // namespace
}  // namespace tavik
