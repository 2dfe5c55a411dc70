/*
 * Tests folder lookups and path helpers as a 32-bit program sees them in a Wine prefix. TAppFrame
 * maps numeric folder kinds to user and common folders and expands path variables in place.
 * CleanFolderPath reduces raw text to an existing folder, and FindCachedMsiPackage finds an .msi
 * file in a folder. Paths are compared ignoring case unless a test needs an exact match.
 */
#include "inventory/app_frame.h"

#include <gtest/gtest.h>

#include "inventory/installed_programs.h"
#include "sys/folders.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

// Folders of a Wine prefix as a 32-bit program sees them (see the platform notes).
TEST(AppFrame, FolderKindsOfThisMachine) {
  TAppFrame frame;
  const std::wstring profile = EnvironmentVariable(L"USERPROFILE");
  ASSERT_FALSE(profile.empty());
  // Kinds 13 and 19 both expect the local AppData folder, and 15 and 29 both expect Program Files
  // (x86). Kinds -1, 14 and 36 expect an empty string.
  struct Case { int kind; std::wstring folder; } user[] = {
      {0, L"C:\\windows"},
      {1, L"C:\\windows\\system32"},
      {7, profile + L"\\Desktop"},
      {12, profile + L"\\AppData\\Roaming"},
      {13, profile + L"\\AppData\\Local"},
      {14, L""},
      {15, L"C:\\Program Files (x86)"},
      {18, L"C:\\ProgramData"},
      {19, profile + L"\\AppData\\Local"},
      {28, L"C:\\windows\\syswow64"},
      {29, L"C:\\Program Files (x86)"},
      {-1, L""},
      {36, L""},
  };
  for (const auto& c : user)
    EXPECT_TRUE(EqualsIgnoreCase(frame.UserFolder(c.kind), c.folder))
        << "kind " << c.kind << ": " << ToUtf8(frame.UserFolder(c.kind));
  // Kind 2 is checked on its own, against TempFolder() and with an exact match.
  EXPECT_EQ(frame.UserFolder(2), TempFolder());

  // Common kinds 2 and 5 both expect the Start Menu Programs folder. Kinds 13 and -1 expect an
  // empty string.
  struct CommonCase { int kind; const wchar_t* folder; } common[] = {
      {0, L"C:\\ProgramData"},
      {1, L"C:\\users\\Public\\Desktop"},
      {2, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {5, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"},
      {3, L"C:\\ProgramData\\Microsoft\\Windows\\Start Menu"},
      {13, L""},
      {-1, L""},
  };
  for (const auto& c : common)
    EXPECT_TRUE(EqualsIgnoreCase(frame.CommonFolder(c.kind), c.folder))
        << "common kind " << c.kind << ": " << ToUtf8(frame.CommonFolder(c.kind));

  EXPECT_TRUE(EqualsIgnoreCase(frame.CommonAppData(), L"C:\\ProgramData"));
  EXPECT_EQ(frame.UserAppData(), frame.UserFolder(12));
  EXPECT_TRUE(EqualsIgnoreCase(frame.ProfilesRoot(), L"C:\\users"));
  ASSERT_FALSE(frame.ProgramFolder().empty());
  // ProgramFolder must end in a backslash and must exist.
  EXPECT_EQ(frame.ProgramFolder().back(), L'\\');
  EXPECT_TRUE(DirectoryExists(frame.ProgramFolder()));
}

TEST(AppFrame, ExpandsWithTheMachinesFolders) {
  TAppFrame frame;
  // %SystemDrive% expands here to the system32 folder, not the drive; %ROOTDRIVE% gives the drive,
  // so "%ROOTDRIVE%\x" becomes "C:\x".
  struct Case { const wchar_t* in; std::wstring out; } cases[] = {
      {L"%ProgramFiles%\\Tool\\u.exe", L"C:\\Program Files (x86)\\Tool\\u.exe"},
      {L"%SystemDrive%\\x", L"C:\\windows\\system32\\x"},
      {L"%ROOTDRIVE%\\x", L"C:\\x"},
      {L"%TEMP%\\x", L"C:\\windows\\temp\\x"},
      {L"%DAS%\\Public", L"C:\\users\\Public"},
      {L"%USERPROFILE%", EnvironmentVariable(L"USERPROFILE")},
  };
  for (const auto& c : cases) {
    // ExpandPathVariables rewrites its argument in place, so the case's text is copied first.
    std::wstring text = c.in;
    frame.ExpandPathVariables(text);
    EXPECT_TRUE(EqualsIgnoreCase(text, c.out)) << ToUtf8(c.in) << " -> " << ToUtf8(text);
  }
}

TEST(AppFrame, CleanFolderPathKeepsOnlyExistingFolders) {
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"\"C:\\windows\"", L"C:\\windows"},
      {L"\\??\\C:\\\\windows\\\\system32", L"C:\\windows\\system32"},
      {L"%WINDIR%\\Fonts", L"C:\\windows\\Fonts"},
      {L"C:\\No Such Folder", L""},
      {L"C:\\windows\\notepad.exe", L""},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(EqualsIgnoreCase(CleanFolderPath(c.in), c.out))
        << ToUtf8(c.in) << " -> " << ToUtf8(CleanFolderPath(c.in));
}

TEST(AppFrame, CachedInstallerPackage) {
  test::ScratchFolder folder(L"TavikTestPackages");
  // The folder starts empty. Neither a .txt nor an .msix file counts as a package. A folder path
  // with a trailing backslash gives the same result as one without.
  EXPECT_EQ(FindCachedMsiPackage(folder.Path()), L"");
  folder.WriteFile(L"readme.txt");
  folder.WriteFile(L"product.msix");
  EXPECT_EQ(FindCachedMsiPackage(folder.Path()), L"");
  folder.WriteFile(L"product.msi");
  EXPECT_EQ(FindCachedMsiPackage(folder.Path()), folder.Path() + L"\\product.msi");
  EXPECT_EQ(FindCachedMsiPackage(folder.Path() + L"\\"), folder.Path() + L"\\product.msi");
  EXPECT_EQ(FindCachedMsiPackage(L""), L"");
  EXPECT_EQ(FindCachedMsiPackage(L"C:\\No Such Folder"), L"");
}

}  // namespace
}  // namespace tavik
