// TFolderPresence against the real file system of the prefix: its answers are the file system's,
// except for a folder made after its parent was listed.
#include "sys/folder_presence.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/parallel_for.h"
#include "sys/text.h"

namespace tavik {
namespace {

class FolderPresence : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFolderTree(base_);
    ASSERT_TRUE(CreateDirectoryW(base_.c_str(), nullptr));
    for (const wchar_t* folder : {L"Alpha", L"beta Two", L"Tavik Program 0001"})
      ASSERT_TRUE(CreateDirectoryW(In(folder).c_str(), nullptr));
    HANDLE file = CreateFileW(In(L"file.txt").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
  }
  void TearDown() override { DeleteFolderTree(base_); }
  std::wstring In(const std::wstring& name) const { return base_ + L"\\" + name; }

  const std::wstring base_ = TempFolder() + L"TavikTest Presence";
};

TEST_F(FolderPresence, AnswersAsTheFileSystemDoes) {
  TFolderPresence presence;
  // Two missing names: the parent is listed after the second.
  for (const wchar_t* missing : {L"Gone 1", L"Gone 2"})
    EXPECT_FALSE(presence.DirectoryExists(In(missing))) << ToUtf8(missing);
  const std::wstring shortName = [&] {
    wchar_t buffer[MAX_PATH] = {};
    GetShortPathNameW(In(L"beta Two").c_str(), buffer, MAX_PATH);
    return std::wstring(buffer);
  }();
  ASSERT_FALSE(shortName.empty());
  const std::vector<std::wstring> paths = {
      In(L"Alpha"),          In(L"ALPHA"),       In(L"beta two"),     In(L"Tavik Program 0001"),
      In(L"file.txt"),       In(L"Gamma"),       In(L"Gone 3"),       In(L"Alpha."),
      In(L"Alpha\\"),        In(L"alpha "),      shortName,           In(L"Alp*"),
      In(L"Alpha\\..\\beta Two"), In(L"Tavik Program 0002"), base_,   L"",
      L"C:\\",               L"C:",              L"relative\\Alpha",
  };
  for (const auto& path : paths)
    EXPECT_EQ(presence.DirectoryExists(path), DirectoryExists(path)) << ToUtf8(path);

  // A folder made after the listing is not seen: the price of the listing.
  ASSERT_TRUE(CreateDirectoryW(In(L"Late").c_str(), nullptr));
  EXPECT_FALSE(presence.DirectoryExists(In(L"Late")));
  EXPECT_TRUE(TFolderPresence().DirectoryExists(In(L"Late")));
}

// A parent with a name outside ASCII is never answered from its listing: the file system's own
// case rules might take that name for the one asked.
TEST_F(FolderPresence, AParentWithOtherLettersIsAskedEachTime) {
  ASSERT_TRUE(CreateDirectoryW(In(L"\u00C4rger").c_str(), nullptr));
  TFolderPresence presence;
  for (const wchar_t* missing : {L"Gone 1", L"Gone 2"})
    EXPECT_FALSE(presence.DirectoryExists(In(missing)));
  ASSERT_TRUE(CreateDirectoryW(In(L"Late").c_str(), nullptr));
  EXPECT_TRUE(presence.DirectoryExists(In(L"Late")));
}

TEST_F(FolderPresence, SideBySide) {
  TFolderPresence presence;
  std::vector<std::wstring> paths;
  for (int i = 0; i < 200; ++i)
    paths.push_back(In(i % 3 == 0 ? L"Alpha" : L"Gone " + std::to_wstring(i)));
  std::vector<char> answers(paths.size());
  ParallelFor(paths.size(), 4, [&](size_t i) { answers[i] = presence.DirectoryExists(paths[i]); });
  for (size_t i = 0; i < paths.size(); ++i)
    EXPECT_EQ(answers[i] != 0, i % 3 == 0) << ToUtf8(paths[i]);
}

TEST(FolderPresenceRules, ListablePaths) {
  struct Case { const wchar_t* path; const wchar_t* parent; const wchar_t* name; } cases[] = {
      {L"C:\\Program Files\\Tool", L"C:\\Program Files", L"Tool"},
      {L"d:\\Tool", L"d:\\", L"Tool"},
      {L"C:\\A\\..\\B", L"C:\\A\\..", L"B"},
      {L"C:\\A\\Tool\\", nullptr, nullptr},     // trailing backslash
      {L"C:\\A\\Tool.", nullptr, nullptr},      // the system drops the dot
      {L"C:\\A\\Tool ", nullptr, nullptr},      // and the blank
      {L"C:\\A\\PROGRA~1", nullptr, nullptr},   // may be a short name
      {L"C:\\A\\T*l", nullptr, nullptr},
      {L"C:\\A\\\"Tool\"", nullptr, nullptr},
      {L"C:\\A\\Tool:stream", nullptr, nullptr},
      {L"C:\\A\\T\u00F6ol", nullptr, nullptr},
      {L"C:\\A\\..", nullptr, nullptr},
      {L"C:/A/Tool", nullptr, nullptr},
      {L"\\\\server\\share\\Tool", nullptr, nullptr},
      {L"\\\\?\\C:\\A\\Tool", nullptr, nullptr},
      {L"A\\Tool", nullptr, nullptr},
      {L"C:Tool", nullptr, nullptr},
      {L"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    std::wstring parent = L"?", name = L"?";
    const bool listable = SplitListablePath(c.path, parent, name);
    EXPECT_EQ(listable, c.parent != nullptr) << ToUtf8(c.path);
    if (listable && c.parent) {
      EXPECT_EQ(parent, c.parent) << ToUtf8(c.path);
      EXPECT_EQ(name, c.name) << ToUtf8(c.path);
    }
  }
  std::wstring parent, name;
  EXPECT_FALSE(SplitListablePath(L"C:\\" + std::wstring(MAX_PATH, L'a'), parent, name));
}

}  // namespace
}  // namespace tavik
