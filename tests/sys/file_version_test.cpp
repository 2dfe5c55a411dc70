#include "sys/file_version.h"

#include <gtest/gtest.h>

#include <windows.h>

#include "sys/folders.h"
#include "sys/text.h"

namespace tavik {
namespace {

// version_fixture.exe is built beside the tests with the version resource of
// tests/fixtures/version-exe: German strings first in its translation table, US English after.
TEST(FileVersion, StringsOfTheFirstTranslation) {
  const std::wstring fixture = ProgramFolder() + L"version_fixture.exe";
  ASSERT_TRUE(FileExists(fixture)) << ToUtf8(fixture);
  struct Case { int kind; const wchar_t* text; } cases[] = {
      {kVersionComments, L"Built for the file version tests"},
      {kVersionCompanyName, L"Tavik Test Fixtures"},
      {kVersionFileDescription, L"Version fixture"},
      {kVersionFileVersion, L"1.2.3.4"},
      {kVersionInternalName, L"versionfixture"},
      {kVersionLegalCopyright, L"Copyright (C) Tavik test authors"},
      // Only the second table has trademarks: the first one lacks them.
      {kVersionLegalTrademarks, L""},
      // The resource spells it "OriginalFilename": names are matched ignoring case.
      {kVersionOriginalFileName, L"version_fixture.exe"},
      {kVersionProductName, L"Version Fixture"},
      {kVersionProductVersion, L"5.6"},
      {kVersionWowVersion, L"wow-7"},
      {11, L""},
      {-1, L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileVersionString(fixture, c.kind), c.text) << "kind " << c.kind;
}

TEST(FileVersion, UnknownWithoutVersionInformation) {
  wchar_t text[MAX_PATH];
  GetTempFileNameW(TempFolder().c_str(), L"tvv", 0, text);
  const std::wstring plain = text;
  HANDLE file = CreateFileW(text, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "no version", 10, &written, nullptr);
  CloseHandle(file);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  struct Case { std::wstring file; } cases[] = {
      {plain},
      {self},  // a program without a version resource
      {TempFolder() + L"tavik-no-such-file.exe"},
      {L""},
  };
  for (const auto& c : cases)
    for (int kind : {int(kVersionCompanyName), int(kVersionFileVersion), 42})
      EXPECT_EQ(FileVersionString(c.file, kind), L"Unknown") << ToUtf8(c.file) << " kind " << kind;
  DeleteFileW(plain.c_str());
}

}  // namespace
}  // namespace tavik
