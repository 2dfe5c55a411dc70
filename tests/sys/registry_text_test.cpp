/*
 * Tests the registry text helpers that need no registry: parsing root names into RegistryRoot, the
 * display form of a key and a value, packing an installer product code, and splitting a key path
 * into parent and name. Each runs a table of cases and prints the input when one fails.
 */
#include "sys/registry_text.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(RegistryText, RootNamesIgnoreCase) {
  EXPECT_EQ(RegistryRootFromName(L"hkey_local_machine"), RegistryRoot::LocalMachine);
  EXPECT_EQ(RegistryRootFromName(L"HKEY_CURRENT_USER"), RegistryRoot::CurrentUser);
  EXPECT_EQ(RegistryRootFromName(L"HKEY_Classes_Root"), RegistryRoot::ClassesRoot);
  EXPECT_EQ(RegistryRootFromName(L"HKEY_USERS"), RegistryRoot::Users);
  EXPECT_EQ(RegistryRootFromName(L"HKEY_CURRENT_CONFIG"), RegistryRoot::CurrentConfig);
  // Only a full root name, ignoring case, is accepted: an empty name, the short form, a trailing
  // space and HKEY_DYN_DATA all give Invalid.
  for (const wchar_t* bad : {L"", L"HKLM", L"HKEY_LOCAL_MACHINE ", L"HKEY_DYN_DATA"})
    EXPECT_EQ(RegistryRootFromName(bad), RegistryRoot::Invalid) << ToUtf8(bad);
}

// " | name - data" is added when a value name or data is given, with an empty name shown as
// Default. With neither, only the key path is shown, and the Invalid root leaves just "\K".
TEST(RegistryText, DisplayForm) {
  struct Case {
    RegistryRoot root; const wchar_t* key; const wchar_t* value; const wchar_t* data;
    const wchar_t* text;
  } cases[] = {
      {RegistryRoot::LocalMachine, L"SOFTWARE\\Vendor", L"", L"",
       L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor"},
      {RegistryRoot::CurrentUser, L"SOFTWARE\\Run", L"Tool", L"C:\\t.exe",
       L"HKEY_CURRENT_USER\\SOFTWARE\\Run | Tool - C:\\t.exe"},
      {RegistryRoot::ClassesRoot, L"CLSID\\{X}", L"", L"server.dll",
       L"HKEY_CLASSES_ROOT\\CLSID\\{X} | Default - server.dll"},
      {RegistryRoot::Users, L"K", L"Name", L"", L"HKEY_USERS\\K | Name - "},
      {RegistryRoot::Invalid, L"K", L"", L"", L"\\K"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegPathText(c.root, c.key, c.value, c.data), c.text) << ToUtf8(c.text);
}

// Worked: 12345678 reversed gives 87654321, ABCD gives DCBA, EF01 gives 10FE, and each pair of
// digits in the last twelve is swapped, so 2345 gives 3254. Missing braces, trailing text or a
// digit too few give "".
TEST(RegistryText, PackedProductCode) {
  EXPECT_EQ(PackedProductCode(L"{12345678-ABCD-EF01-2345-6789ABCDEF01}"),
            L"87654321DCBA10FE32547698BADCFE10");
  EXPECT_EQ(PackedProductCode(L"{90120000-0030-0000-0000-0000000FF1CE}"),
            L"00002109030000000000000000F01FEC");
  for (const wchar_t* bad : {L"", L"12345678-ABCD-EF01-2345-6789ABCDEF01",
                             L"{12345678-ABCD-EF01-2345-6789ABCDEF01}x",
                             L"{12345678-ABCD-EF01-2345-6789ABCDEF0}"})
    EXPECT_EQ(PackedProductCode(bad), L"") << ToUtf8(bad);
}

// One leading or trailing backslash is ignored, and a key right below the root has an empty
// parent; an empty path or one of only backslashes fails.
TEST(RegistryText, KeyPathsSplitIntoParentAndName) {
  struct Case { const wchar_t* path; bool ok; const wchar_t* parent; const wchar_t* name; }
  cases[] = {
      {L"\\SOFTWARE\\A\\B", true, L"SOFTWARE\\A", L"B"},
      {L"SOFTWARE\\A\\B\\", true, L"SOFTWARE\\A", L"B"},
      {L"\\Top", true, L"", L"Top"},
      {L"", false, L"", L""},
      {L"\\\\", false, L"", L""},
  };
  for (const auto& c : cases) {
    std::wstring parent, name;
    EXPECT_EQ(SplitKeyPath(c.path, parent, name), c.ok) << ToUtf8(c.path);
    if (c.ok) {
      EXPECT_EQ(parent, c.parent) << ToUtf8(c.path);
      EXPECT_EQ(name, c.name) << ToUtf8(c.path);
    }
  }
}

}  // namespace
}  // namespace tavik
