#include "inventory/folder_size.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "inventory/analysis_thread.h"
#include "inventory/analysis_fixture.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::ProgramFolder;

TEST(FolderSize, EveryFileBelowTheFolder) {
  ProgramFolder tree(L"TavikTest Size Tree");
  tree.WriteFile(L"a.bin", 1);
  tree.WriteFile(L"empty.bin", 0);
  tree.WriteFile(L".hidden", 10);
  tree.WriteFile(L"sub\\b.bin", 100);
  tree.WriteFile(L"sub\\deeper\\c.bin", 1000);
  tree.WriteFile(L"sub\\deeper\\deepest\\d.bin", 10000);
  tree.WriteFile(L"other\\e", 100000);
  CreateDirectoryW(tree.In(L"empty").c_str(), nullptr);
  // Beyond 32 bits (a sparse file: nothing is written).
  tree.WriteFile(L"other\\huge.bin", 5LL << 30);
  const int64_t total = 111111 + (5LL << 30);

  EXPECT_EQ(FolderSize(tree.Path()), total);
  EXPECT_EQ(FolderSize(tree.Path() + L"\\"), total);
  EXPECT_EQ(FolderSize(tree.In(L"sub")), 11100);
  EXPECT_EQ(FolderSize(tree.In(L"empty")), 0);
  EXPECT_EQ(FolderSize(tree.In(L"missing")), 0);
  EXPECT_EQ(FolderSize(L""), 0);

  std::atomic<bool> stop{true};
  EXPECT_EQ(FolderSize(tree.Path(), &stop), 0) << "a stopped walk ends before its first folder";
}

TEST(FolderSize, WhichFolderAProgramIsMeasuredBy) {
  ProgramFolder tree(L"TavikTest Size Program");
  tree.WriteFile(L"own\\a.bin", 100);
  tree.WriteFile(L"uninstaller\\b.bin", 20);
  tree.WriteFile(L"docs\\readme.txt", 3);
  struct Case {
    std::wstring installLocation, location, readme;
    int64_t size;
    const char* what;
  } cases[] = {
      {tree.In(L"own"), tree.In(L"uninstaller"), L"", 100, "the install folder comes first"},
      {L"", tree.In(L"uninstaller\\"), L"", 20, "then the uninstaller's folder"},
      {L"", L"", L"\"" + tree.In(L"docs\\readme.txt") + L"\"", 3,
       "then the folder of the Readme file, quotes removed"},
      {L"", L"", tree.In(L"gone\\readme.txt"), 0, "a Readme folder that does not exist"},
      {L"", L"", L"readme.txt", 0, "a Readme without folder"},
      {L"C:\\", L"", L"", 0, "a drive root is never walked"},
      {WindowsFolder(), L"", L"", 0, "nor the Windows folder"},
      {SystemFolder() + L"\\", L"", L"", 0, "nor the system folder"},
      {L"", L"%ProgramFiles%\\X\\", L"", 0, "nor a folder with a variable"},
  };
  for (const auto& c : cases) {
    TSoftInfo record;
    record.InstallLocation = c.installLocation;
    record.Readme = c.readme;
    EXPECT_EQ(MeasureProgramSize(record, c.location), c.size) << c.what;
  }
}

// Links made by the host (tests/inventory/size_links_test.py prepares them, as Wine 8 cannot make
// links itself). Wine shows a link to a folder as a folder with FILE_ATTRIBUTE_REPARSE_POINT; links
// back to the folder itself and to its parent would make a walk that follows them endless, a link
// to a folder outside would count that folder.
TEST(FolderSize, LinksAreNotFollowed) {
  const char* base = std::getenv("TAVIK_SIZE_LINK_FOLDER");
  if (!base) GTEST_SKIP() << "needs links made by the host (wine.inventory.size_links)";
  const std::wstring program = FromUtf8(base) + L"\\program";
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((program + L"\\up").c_str(), &entry);
  ASSERT_NE(find, INVALID_HANDLE_VALUE) << "the host made no links";
  FindClose(find);
  EXPECT_EQ(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT),
            DWORD(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
  // program: a.bin (100), sub\b.bin (20); links up -> .., sub\loop -> .., outside -> ../big.
  EXPECT_EQ(FolderSize(program), 120);
  TSoftInfo record;
  record.InstallLocation = program;
  EXPECT_EQ(MeasureProgramSize(record, L""), 120);
}

}  // namespace
}  // namespace tavik
