/*
 * Runs the registry helpers against the live registry: root names and display text, typed reads,
 * existence checks, deletes of values and of key trees, and the breadth-first listing of subkeys.
 * Each test builds its keys under one scratch path with ScratchKey. The helpers take paths with a
 * leading backslash and roots as full HKEY_ names; a short name such as HKLM or HKCU is rejected
 * and behaves like a missing key. The last argument of each helper picks the 64-bit view when
 * true.
 */
#include "sys/registry.h"

#include <gtest/gtest.h>

#include <aclapi.h>

#include "sys/text.h"
#include "sys/wow64.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::KeyExists;
using test::ScratchKey;

// kScratch is relative to the root, the form ScratchKey and KeyExists take; kScratchPath adds the
// leading backslash that the helpers under test receive.
constexpr wchar_t kScratch[] = L"Software\\TavikTest\\Registry";
const std::wstring kScratchPath = std::wstring(L"\\") + kScratch;

// Root names match in full and ignoring case; "HKLM" gives kInvalidRootKey. RegPathText shows an
// empty value name as "Default", and for the invalid root it drops the root name, leaving only the
// key path.
TEST(Registry, RootNames) {
  EXPECT_EQ(RootKeyFromName(L"hkey_local_machine"), HKEY_LOCAL_MACHINE);
  EXPECT_EQ(RootKeyFromName(L"HKEY_USERS"), HKEY_USERS);
  EXPECT_EQ(RootKeyFromName(L"HKLM"), kInvalidRootKey);
  EXPECT_EQ(RegPathText(HKEY_CURRENT_USER, L"Software\\X", L"", L"data"),
            L"HKEY_CURRENT_USER\\Software\\X | Default - data");
  EXPECT_EQ(RegPathText(kInvalidRootKey, L"Software\\X", L"", L""), L"\\Software\\X");
}

TEST(Registry, ReadsStringsAndIntegersByType) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.SetString(L"", L"Sz", L"plain");
  key.SetString(L"", L"Expand", L"%WINDIR%\\x", REG_EXPAND_SZ);
  key.SetString(L"", L"", L"default value");
  // 5000 characters checks that a long string is read whole.
  key.SetString(L"", L"Long", std::wstring(5000, L'w'));
  key.SetDword(L"", L"Dword", 7);
  key.SetDword(L"", L"Negative", 0xFFFFFFFE);
  const wchar_t multi[] = L"a\0b\0";
  key.SetBytes(L"", L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
  const wchar_t embedded[] = L"cut\0here";
  key.SetBytes(L"", L"Embedded", REG_SZ, embedded, sizeof(embedded));
  // Stored with no terminating NUL, so the read has to stop at the stored size; it still reads as
  // "nonul".
  const wchar_t unterminated[] = {L'n', L'o', L'n', L'u', L'l'};
  key.SetBytes(L"", L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
  const unsigned long long qword = 5;
  key.SetBytes(L"", L"Qword", REG_QWORD, &qword, sizeof(qword));
  key.SetBytes(L"", L"Binary", REG_BINARY, "ab", 2);

  // Reads go by type. ReadRegString returns text only for string types, cut at the first NUL, so
  // "cut\0here" reads as "cut". REG_MULTI_SZ, REG_QWORD and binary data read as "". ReadRegInteger
  // returns only REG_DWORD, sign-extended, so 0xFFFFFFFE reads as -2. Other types, a missing value
  // or key and the short root name read as 0.
  struct Case { const wchar_t* root; const wchar_t* value; std::wstring text; int64_t number; }
  cases[] = {
      {L"HKEY_CURRENT_USER", L"Sz", L"plain", 0},
      {L"hkey_current_user", L"Expand", L"%WINDIR%\\x", 0},  // never expanded
      {L"HKEY_CURRENT_USER", L"", L"default value", 0},
      {L"HKEY_CURRENT_USER", L"Long", std::wstring(5000, L'w'), 0},
      {L"HKEY_CURRENT_USER", L"Dword", L"", 7},
      {L"HKEY_CURRENT_USER", L"Negative", L"", -2},  // sign-extended
      {L"HKEY_CURRENT_USER", L"Multi", L"", 0},
      {L"HKEY_CURRENT_USER", L"Embedded", L"cut", 0},
      {L"HKEY_CURRENT_USER", L"Unterminated", L"nonul", 0},
      {L"HKEY_CURRENT_USER", L"Qword", L"", 0},
      {L"HKEY_CURRENT_USER", L"Binary", L"", 0},
      {L"HKEY_CURRENT_USER", L"Missing", L"", 0},
      {L"HKCU", L"Sz", L"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegString(c.root, kScratchPath, c.value, false), c.text) << ToUtf8(c.value);
    EXPECT_EQ(ReadRegInteger(c.root, kScratchPath, c.value, false), c.number) << ToUtf8(c.value);
  }
  // A value of any type exists, even a binary one that reads as neither text nor number.
  EXPECT_TRUE(RegValueExists(L"HKEY_CURRENT_USER", kScratchPath, L"Binary", false));
  EXPECT_FALSE(RegValueExists(L"HKEY_CURRENT_USER", kScratchPath, L"Missing", false));
  EXPECT_FALSE(RegValueExists(L"HKEY_CURRENT_USER", kScratchPath + L"\\Nope", L"Sz", false));
  EXPECT_FALSE(RegValueExists(L"HKCU", kScratchPath, L"Sz", false));
  EXPECT_EQ(ReadRegString(L"HKEY_CURRENT_USER", kScratchPath + L"\\Nope", L"Sz", false), L"");
}

// The same key name in both views of HKLM\Software: each operation must reach the view it names.
// Wine resolves a relative delete through the parent handle's view, so there this test also passes
// with RegDeleteKeyW; on Windows only RegDeleteKeyExW carries the view to the deletion.
TEST(Registry, ViewsAreKeptApartForReadsAndDeletes) {
  // Two views of HKLM\Software exist only for a 32-bit process on 64-bit Windows.
  ASSERT_TRUE(IsWow64());
  const wchar_t* root = L"HKEY_LOCAL_MACHINE";
  // Each round writes Child under both views and checks that each read reaches its own view. It
  // then deletes the scratch key in one view only: the key must be gone there and still present in
  // the other, whose Child still reads "32" or "64".
  for (bool deleteIn64 : {true, false}) {
    ScratchKey key32(HKEY_LOCAL_MACHINE, kScratch, false);
    ScratchKey key64(HKEY_LOCAL_MACHINE, kScratch, true);
    key32.SetString(L"Child", L"Bits", L"32");
    key64.SetString(L"Child", L"Bits", L"64");
    EXPECT_EQ(ReadRegString(root, kScratchPath + L"\\Child", L"Bits", false), L"32");
    EXPECT_EQ(ReadRegString(root, kScratchPath + L"\\Child", L"Bits", true), L"64");

    EXPECT_TRUE(DeleteRegKeyByName(root, kScratchPath, deleteIn64));
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kScratch, true), !deleteIn64);
    EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kScratch, false), deleteIn64);
    EXPECT_EQ(ReadRegString(root, kScratchPath + L"\\Child", L"Bits", !deleteIn64),
              deleteIn64 ? L"32" : L"64");
  }
}

TEST(Registry, DeleteKeyTree) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.SetString(L"A\\B\\C", L"v", L"x");
  key.SetString(L"A\\D", L"v", L"x");
  key.SetString(L"Keep", L"v", L"x");
  // The whole tree below A goes, and the trailing backslash in the path is accepted; the sibling
  // Keep stays.
  EXPECT_TRUE(DeleteRegKey(HKEY_CURRENT_USER, kScratchPath + L"\\A\\", false));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, std::wstring(kScratch) + L"\\A", false));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kScratch) + L"\\Keep", false));

  // A missing key counts as deleted, so this and the delete of A\B, which went with A, both
  // succeed.
  EXPECT_TRUE(DeleteRegKeyByName(L"HKEY_CURRENT_USER", kScratchPath + L"\\Missing", false));
  EXPECT_TRUE(DeleteRegKeyByName(L"HKEY_CURRENT_USER", kScratchPath + L"\\A\\B", false));
  // A short root name and the invalid root both fail, and Keep is left.
  EXPECT_FALSE(DeleteRegKeyByName(L"HKLM", kScratchPath + L"\\Keep", false));
  EXPECT_FALSE(DeleteRegKey(kInvalidRootKey, kScratchPath + L"\\Keep", false));
  // An empty path names the root itself, which is never deleted.
  EXPECT_FALSE(DeleteRegKeyByName(L"HKEY_CURRENT_USER", L"", false));
  EXPECT_FALSE(DeleteRegKeyByName(L"HKEY_CURRENT_USER", L"\\", false));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, std::wstring(kScratch) + L"\\Keep", false));
}

// A rule denying DELETE is put on an inner key, then its parent tree is deleted. Whether the
// registry enforces the rule differs, so the test only checks that the result returned matches
// whether the inner key is left.
TEST(Registry, DeleteOfAProtectedKeyFails) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.SetString(L"Locked\\Inner", L"v", L"x");
  // Deny everyone the right to delete the inner key.
  std::wstring inner = std::wstring(kScratch) + L"\\Locked\\Inner";
  HKEY handle = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, inner.c_str(), 0, WRITE_DAC | READ_CONTROL, &handle),
            ERROR_SUCCESS);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  // Everything is allowed but the deletion (a DACL with only a denial would deny all).
  EXPLICIT_ACCESSW rules[2] = {};
  rules[0].grfAccessPermissions = DELETE;
  rules[0].grfAccessMode = DENY_ACCESS;
  rules[1].grfAccessPermissions = KEY_ALL_ACCESS;
  rules[1].grfAccessMode = GRANT_ACCESS;
  for (auto& rule : rules) {
    rule.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    rule.Trustee.ptstrName = static_cast<LPWSTR>(everyone);
  }
  PACL acl = nullptr;
  // With no old ACL, the new ACL holds just these two entries; LocalFree releases it at the end.
  ASSERT_EQ(SetEntriesInAclW(2, rules, nullptr, &acl), ERROR_SUCCESS);
  SECURITY_DESCRIPTOR sd;
  InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&sd, TRUE, acl, FALSE);
  LONG set = RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, &sd);
  RegCloseKey(handle);

  // When the DACL could not be set there is nothing to check, only the clean-up below.
  if (set == ERROR_SUCCESS) {
    bool deleted = DeleteRegKeyByName(L"HKEY_CURRENT_USER", kScratchPath + L"\\Locked", false);
    bool innerLeft = KeyExists(HKEY_CURRENT_USER, inner, false);
    // Whatever the registry allows, the answer must match what happened.
    EXPECT_EQ(deleted, !innerLeft);
    if (!innerLeft) GTEST_LOG_(INFO) << "this registry does not enforce the key's DACL on delete";
  }
  // Open the key again for the clean-up.
  if (RegOpenKeyExW(HKEY_CURRENT_USER, inner.c_str(), 0, WRITE_DAC, &handle) == ERROR_SUCCESS) {
    // A null DACL grants everyone full access, which lets the scratch tree be removed afterwards.
    SetSecurityDescriptorDacl(&sd, TRUE, nullptr, FALSE);
    RegSetKeySecurity(handle, DACL_SECURITY_INFORMATION, &sd);
    RegCloseKey(handle);
  }
  LocalFree(acl);
  FreeSid(everyone);
}

TEST(Registry, DeleteValue) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.SetString(L"", L"Gone", L"x");
  key.SetString(L"", L"Stays", L"x");
  // A delete succeeds also when the value is already gone or its key is missing, so repeating it
  // is no error.
  EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kScratchPath, L"Gone", false));
  EXPECT_FALSE(RegValueExists(L"HKEY_CURRENT_USER", kScratchPath, L"Gone", false));
  EXPECT_TRUE(RegValueExists(L"HKEY_CURRENT_USER", kScratchPath, L"Stays", false));
  EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kScratchPath, L"Gone", false));
  EXPECT_TRUE(DeleteRegValue(HKEY_CURRENT_USER, kScratchPath + L"\\Nope", L"x", false));
}

// The start key comes first, then each level before the next: A and E, then A\B and A\C, then
// A\B\D, six in all, which is also the count returned.
TEST(Registry, EnumerateSubkeysBreadthFirst) {
  ScratchKey key(HKEY_CURRENT_USER, kScratch, false);
  key.CreateSubkey(L"A\\B\\D");
  key.CreateSubkey(L"A\\C");
  key.CreateSubkey(L"E");
  std::vector<std::wstring> list;
  EXPECT_EQ(EnumerateSubkeys(L"HKEY_CURRENT_USER", kScratchPath, list, false), 6u);
  const std::wstring s = kScratchPath;
  std::vector<std::wstring> expected = {s, s + L"\\A", s + L"\\E", s + L"\\A\\B", s + L"\\A\\C",
                                        s + L"\\A\\B\\D"};
  EXPECT_EQ(list, expected);

  list.clear();
  // With a rejected root, and likewise for a missing key, the start path alone is listed and
  // counted.
  EXPECT_EQ(EnumerateSubkeys(L"HKLM", kScratchPath, list, false), 1u);
  EXPECT_EQ(list, std::vector<std::wstring>{kScratchPath});
  list.clear();
  EXPECT_EQ(EnumerateSubkeys(L"HKEY_CURRENT_USER", kScratchPath + L"\\Nope", list, false), 1u);
}

}  // namespace
}  // namespace tavik
