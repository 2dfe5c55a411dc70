#include "leftovers/scan_rules.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(ScanRules, SearchKeyAndMatching) {
  EXPECT_EQ(SearchKeyText(L"C:\\Program Files\\App"), L"c:\\program files\\app\\");
  EXPECT_EQ(SearchKeyText(L"C:\\Program Files\\App\\"), L"c:\\program files\\app\\");
  EXPECT_EQ(SearchKeyText(L""), L"");

  const std::wstring key = L"c:\\program files\\app\\";
  struct Case {
    const wchar_t* text;
    bool matches;
    bool matchesAsFolder;
  } cases[] = {
      {L"C:\\PROGRAM FILES\\APP\\app.exe /s", true, true},
      {L"\"C:\\Program Files\\App\\app.exe\" %1", true, true},
      {L"C:\\Program Files\\Application\\x.exe", false, false},
      {L"C:\\Program Files\\App", false, true},  // the folder itself, written without its slash
      {L"C:\\Program Files\\App\\", true, true},
      {L"", false, false},
      {L"D:\\Other\\App\\x.exe", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchesSearchKey(c.text, key), c.matches) << ToUtf8(c.text);
    EXPECT_EQ(MatchesSearchKeyAsFolder(c.text, key), c.matchesAsFolder) << ToUtf8(c.text);
  }
  EXPECT_FALSE(MatchesSearchKey(L"anything", L""));
  EXPECT_FALSE(MatchesSearchKeyAsFolder(L"anything", L""));
}

TEST(ScanRules, PathPieces) {
  EXPECT_EQ(LastPathComponent(L"\\SOFTWARE\\Uninstall\\{A-B}"), L"{A-B}");
  EXPECT_EQ(LastPathComponent(L"NoBackslash"), L"");
  EXPECT_EQ(LastPathComponent(L"Trailing\\"), L"");

  EXPECT_EQ(ClassesRootTwin(L"SOFTWARE\\Classes\\CLSID\\{x}"), L"CLSID\\{x}");
  EXPECT_EQ(ClassesRootTwin(L"\\SOFTWARE\\Classes\\Installer\\"), L"\\Installer\\");
  EXPECT_EQ(ClassesRootTwin(L"short"), L"");

  EXPECT_EQ(JoinKeyPath(L"\\SOFTWARE\\Run\\", L"x"), L"SOFTWARE\\Run\\x");
  EXPECT_EQ(JoinKeyPath(L"\\SOFTWARE\\Run\\", L""), L"SOFTWARE\\Run");
  EXPECT_EQ(JoinKeyPath(L"", L"\\CLSID\\"), L"CLSID");
}

TEST(ScanRules, DeviceEnumKeys) {
  struct Case {
    const wchar_t* device;
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {
      {L"Root\\LEGACY_ACME\\0000", L"Root\\LEGACY_ACME", L"LEGACY_ACME"},
      {L"Root\\LEGACY_ACME", L"Root", L"Root"},
      {L"LEGACY_ACME", L"LEGACY_ACME", L"LEGACY_ACME"},
      {L"PCI\\VEN_1\\3&1\\0", L"PCI\\VEN_1\\3&1", L"3&1"},
  };
  for (const Case& c : cases) {
    DeviceKey key = DeviceEnumKey(c.device);
    EXPECT_EQ(key.Path, c.path) << ToUtf8(c.device);
    EXPECT_EQ(key.Name, c.name) << ToUtf8(c.device);
  }
}

}  // namespace
}  // namespace tavik
