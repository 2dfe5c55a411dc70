#include "sys/atomic_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::ScratchFolder;

using test::FileBytes;
using test::FolderNames;

using Names = std::vector<std::wstring>;

TEST(AtomicFile, CreatesAndReplacesWhole) {
  ScratchFolder folder(L"TavikAtomicFile");
  const std::wstring path = folder.Path() + L"\\data.bin";
  const std::string large(3 * 1024 * 1024 + 17, 'L');
  const std::string cases[] = {
      "first content, longer than the next",
      std::string("bin\0ary\r\n\xFF", 11),
      large,
      "",
      "last",
  };
  for (const auto& bytes : cases) {
    ASSERT_TRUE(WriteFileAtomically(path, bytes)) << "size " << bytes.size();
    EXPECT_TRUE(FileBytes(path) == bytes) << "size " << bytes.size();
    EXPECT_EQ(FolderNames(folder.Path()), Names{L"data.bin"}) << "size " << bytes.size();
  }
}

TEST(AtomicFile, MissingFolderCreatesNothing) {
  ScratchFolder folder(L"TavikAtomicMissing");
  EXPECT_FALSE(WriteFileAtomically(folder.Path() + L"\\absent\\data.bin", "x"));
  EXPECT_TRUE(FolderNames(folder.Path()).empty());
  EXPECT_FALSE(WriteFileAtomically(L"", "x"));
}

// Each failure of the swap must leave the old file as it was and take the temporary file away.
TEST(AtomicFile, FailedSwapKeepsTheOldFile) {
  ScratchFolder folder(L"TavikAtomicKeep");
  const std::wstring path = folder.Path() + L"\\data.ini";

  // A read-only target (Windows' rename refuses it; Wine's alone would replace it).
  folder.WriteFile(L"data.ini", "old");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(WriteFileAtomically(path, "new")) << "read-only target";
  EXPECT_EQ(FileBytes(path), "old") << "read-only target";
  EXPECT_EQ(FolderNames(folder.Path()), Names{L"data.ini"}) << "read-only target";
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);

  // A target that another handle holds open without delete sharing (a reader of the file).
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteFileAtomically(path, "new")) << "target open elsewhere";
  CloseHandle(reader);
  EXPECT_EQ(FileBytes(path), "old") << "target open elsewhere";
  EXPECT_EQ(FolderNames(folder.Path()), Names{L"data.ini"}) << "target open elsewhere";

  // A folder in the target's place.
  const std::wstring sub = folder.Path() + L"\\sub";
  ASSERT_TRUE(CreateDirectoryW(sub.c_str(), nullptr));
  EXPECT_FALSE(WriteFileAtomically(sub, "new")) << "folder as target";
  Names names = FolderNames(folder.Path());
  RemoveDirectoryW(sub.c_str());
  EXPECT_EQ(names, (Names{L"data.ini", L"sub"})) << "folder as target";
}

}  // namespace
}  // namespace tavik
