// The door of every judgement against the prefix's real file system: one place, one key, whatever
// the spelling; the path as the disk spells it; nothing expanded.
#include "sys/canonical_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "sys/folders.h"
#include "sys/path_names.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

// Wine's name of a file on the host, "Z:" and the host's path; empty outside Wine.
std::wstring HostSpelling(const std::wstring& path) {
  using UnixNameFn = char*(CDECL*)(LPCWSTR);
  const auto unixName = reinterpret_cast<UnixNameFn>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
  if (unixName == nullptr) return {};
  char* name = unixName(path.c_str());
  if (name == nullptr) return {};
  std::wstring spelled = L"Z:" + FromUtf8(name);
  HeapFree(GetProcessHeap(), 0, name);
  for (wchar_t& c : spelled)
    if (c == L'/') c = L'\\';
  // Wine names the drive's folder through its "dosdevices\c:" link; a name with a colon is none
  // the door lets pass, so the host's own folder of the drive is taken.
  const size_t device = spelled.find(L"\\dosdevices\\c:");
  if (device != std::wstring::npos) spelled.replace(device, 14, L"\\drive_c");
  return spelled;
}

TEST(CanonicalPath, OnePlaceHasOneKeyWhateverTheSpelling) {
  test::ScratchFolder scratch(L"TavikTest Canonical Place");
  scratch.WriteFile(L"Data File.txt");
  const std::wstring file = scratch.Path() + L"\\Data File.txt";
  const TCanonicalPath plain = CanonicalPathOf(file);
  ASSERT_TRUE(plain) << ToUtf8(file);
  EXPECT_EQ(plain.path, file);
  EXPECT_EQ(plain.key, AsciiLower(plain.key));

  std::vector<std::wstring> spellings = {
      AsciiUpper(file),
      scratch.Path() + L"\\.\\Data File.txt",
      scratch.Path() + L"\\..\\TavikTest Canonical Place\\Data File.txt",
      scratch.Path() + L"//Data File.txt",
      L"\\\\?\\" + file,
      L"\\\\localhost\\" + std::wstring(1, file[0]) + L"$" + file.substr(2),
  };
  wchar_t shortName[MAX_PATH] = {};
  if (GetShortPathNameW(file.c_str(), shortName, MAX_PATH) > 0) spellings.push_back(shortName);
  const std::wstring host = HostSpelling(file);
  if (!host.empty()) spellings.push_back(host);
  for (const std::wstring& spelling : spellings) {
    const TCanonicalPath other = CanonicalPathOf(spelling);
    EXPECT_EQ(other.key, plain.key) << ToUtf8(spelling);
  }
  // The short spelling is shown long.
  EXPECT_EQ(CanonicalPathOf(shortName).path, file);
}

TEST(CanonicalPath, WhatDoesNotExistKeepsItsSpellingBelowWhatDoes) {
  test::ScratchFolder scratch(L"TavikTest Canonical Missing");
  const TCanonicalPath missing = CanonicalPathOf(scratch.Path() + L"\\Gone\\Deeper\\x.TXT");
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing.path, scratch.Path() + L"\\Gone\\Deeper\\x.TXT");
  EXPECT_EQ(missing.key, CanonicalPathOf(scratch.Path()).key + L"\\gone\\deeper\\x.txt");
  // Through the host's spelling the missing part meets the same key.
  const std::wstring host = HostSpelling(scratch.Path());
  if (!host.empty())
    EXPECT_EQ(CanonicalPathOf(host + L"\\gone\\DEEPER\\x.txt").key, missing.key);
}

TEST(CanonicalPath, NothingIsExpandedAndNothingRelativePasses) {
  // "%HOMEPATH%" is a name; the ".." after it climbs out of that name, not out of a profile.
  const TCanonicalPath literal = CanonicalPathOf(L"C:\\%HOMEPATH%\\..\\users\\Public\\Pictures");
  ASSERT_TRUE(literal);
  EXPECT_EQ(AsciiLower(literal.path), L"c:\\users\\public\\pictures");
  EXPECT_EQ(literal.key, CanonicalPathOf(L"C:\\users\\Public\\Pictures").key);
  EXPECT_NE(CanonicalPathOf(L"C:\\%WINDIR%\\x").key, CanonicalPathOf(WindowsFolder() + L"\\x").key);
  for (const wchar_t* bad : {L"%WINDIR%\\system32", L"relative\\x", L"C:x", L"C:\\..", L""})
    EXPECT_FALSE(CanonicalPathOf(bad)) << ToUtf8(bad);
}

TEST(CanonicalPath, ChildrenAndContainment) {
  // (Not System32: a 32-bit program's System32 is the WOW64 folder.)
  const TCanonicalPath folder = CanonicalPathOf(WindowsFolder());
  const TCanonicalPath child = ChildPath(folder, L"Fonts");
  EXPECT_EQ(child.key, CanonicalPathOf(WindowsFolder() + L"\\fonts").key);
  EXPECT_TRUE(KeyIsSameOrBelow(child.key, folder.key));
  EXPECT_TRUE(KeyIsSameOrBelow(folder.key, folder.key));
  EXPECT_FALSE(KeyIsSameOrBelow(folder.key, child.key));
  EXPECT_FALSE(KeyIsSameOrBelow(folder.key + L"x", folder.key));
  // A spelling through the drive's device link holds a colon in a name: no path at all.
  EXPECT_FALSE(CanonicalPathOf(L"Z:\\prefix\\dosdevices\\c:\\windows"));
  // The system's folder through Sysnative is the system's folder.
  const TCanonicalPath native = CanonicalPathOf(WindowsFolder() + L"\\Sysnative\\drivers");
  if (GetFileAttributesW((WindowsFolder() + L"\\Sysnative").c_str()) != INVALID_FILE_ATTRIBUTES)
    EXPECT_TRUE(KeyIsSameOrBelow(native.key, folder.key)) << ToUtf8(native.key);
}

}  // namespace
}  // namespace tavik
