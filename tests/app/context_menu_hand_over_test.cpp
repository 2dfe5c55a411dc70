#include "app/context_menu_hand_over.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "app/hand_over_format.h"
#include "sys/app_data.h"
#include "sys/folders.h"
#include "sys/pending_renames.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::FileBytes;
using test::ScratchFolder;

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::wstring Name(uint8_t n) {
  return HandOverFileName({n, 0x5e, 0xa1, 0x07, 0x42, 0x99, 0x10, 0xc3, 0x00, 0xff, 0x21, 0x64,
                           0xb8, 0x3d, 0x7f, n});
}

std::wstring ShortPath(const std::wstring& path) {
  wchar_t buffer[MAX_PATH];
  const DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : std::wstring();
}

// The file a forced uninstall is handed, with characters no ANSI code page holds all of.
class HandOverTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = HandOverFolder();
    ASSERT_FALSE(folder_.empty());
    ASSERT_EQ(test::FolderNames(folder_), std::vector<std::wstring>{})
        << "the hand-over folder holds files from elsewhere";
    const std::wstring programs = scratch_.Path() + L"\\Pr\u00fcfung \u4e2d\u6587 \U0001F600";
    CreateDirectoryW(programs.c_str(), nullptr);
    target_ = programs + L"\\tool.exe";
    WriteBytes(target_, "MZ");
  }
  void TearDown() override {
    // Whatever a case left in the hand-over folder (files and the one subfolder).
    for (const auto& name : test::FolderNames(folder_)) {
      const std::wstring path = folder_ + L"\\" + name;
      if (!DeleteFileW(path.c_str())) {
        for (const auto& inner : test::FolderNames(path)) DeleteFileW((path + L"\\" + inner).c_str());
        RemoveDirectoryW(path.c_str());
      }
    }
  }

  ScratchFolder scratch_{L"tavik-hand-over"};
  std::wstring folder_;
  std::wstring target_;
};

TEST_F(HandOverTest, ArgumentsAreAcceptedOnlyForHandOverFilesOfTheFolder) {
  const std::wstring appData = AppDataFolder();
  const std::wstring shortFolder = ShortPath(folder_);
  ASSERT_FALSE(shortFolder.empty());
  ASSERT_FALSE(EqualsIgnoreCase(shortFolder, folder_)) << "no short spelling to test with";
  CreateDirectoryW((folder_ + L"\\sub").c_str(), nullptr);
  const std::string good = HandOverFileBytes(target_);
  const std::wstring outsideFolder = scratch_.Path();
  const std::wstring missingTarget = scratch_.Path() + L"\\gone.exe";

  enum Kind { kFile, kFolder, kNothing };
  // Taken: the target comes back and the file is gone. Consumed: nothing comes back, the file is
  // gone. Kept: nothing comes back and the file (or folder) stays as it was.
  enum Outcome { kTaken, kConsumed, kKept };
  struct Case {
    const char* what;
    std::wstring path;      // where the case puts its file or folder
    Kind kind;
    std::string bytes;
    std::wstring argument;  // what the program is given
    Outcome outcome;
  } cases[] = {
      {"good", folder_ + L"\\" + Name(1), kFile, good, folder_ + L"\\" + Name(1), kTaken},
      {"short folder name", folder_ + L"\\" + Name(2), kFile, good,
       shortFolder + L"\\" + Name(2), kTaken},
      {"through .. back in", folder_ + L"\\" + Name(3), kFile, good,
       folder_ + L"\\..\\HandOver\\.\\" + Name(3), kTaken},
      {"upper case", folder_ + L"\\" + Name(4), kFile, good,
       AsciiUpper(folder_ + L"\\" + Name(4)), kTaken},
      {"slashes", folder_ + L"\\" + Name(5), kFile, good,
       ReplaceAll(folder_ + L"\\" + Name(5), L"\\", L"/"), kTaken},
      {"outside the folder", outsideFolder + L"\\" + Name(6), kFile, good,
       outsideFolder + L"\\" + Name(6), kKept},
      {"escape with ..", appData + L"\\" + Name(7), kFile, good,
       folder_ + L"\\..\\" + Name(7), kKept},
      {"below the folder", folder_ + L"\\sub\\" + Name(8), kFile, good,
       folder_ + L"\\sub\\" + Name(8), kKept},
      {"another name", folder_ + L"\\thesis.docx", kFile, good, folder_ + L"\\thesis.docx",
       kKept},
      {"name with more", folder_ + L"\\" + Name(9) + L".bak", kFile, good,
       folder_ + L"\\" + Name(9) + L".bak", kKept},
      {"a folder of the pattern", folder_ + L"\\" + Name(10), kFolder, "",
       folder_ + L"\\" + Name(10), kKept},
      {"missing", L"", kNothing, "", folder_ + L"\\" + Name(11), kKept},
      {"the folder itself", L"", kNothing, "", folder_, kKept},
      {"empty argument", L"", kNothing, "", L"", kKept},
      {"empty file", folder_ + L"\\" + Name(12), kFile, "", folder_ + L"\\" + Name(12),
       kConsumed},
      {"target gone", folder_ + L"\\" + Name(13), kFile, HandOverFileBytes(missingTarget),
       folder_ + L"\\" + Name(13), kConsumed},
      {"target is a folder", folder_ + L"\\" + Name(14), kFile, HandOverFileBytes(outsideFolder),
       folder_ + L"\\" + Name(14), kConsumed},
      {"too big", folder_ + L"\\" + Name(15), kFile, good + std::string(70000, 'x'),
       folder_ + L"\\" + Name(15), kConsumed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.kind == kFile) WriteBytes(c.path, c.bytes);
    if (c.kind == kFolder) CreateDirectoryW(c.path.c_str(), nullptr);
    const std::optional<std::wstring> taken = TakeHandOverFile(c.argument);
    EXPECT_EQ(taken, c.outcome == kTaken ? std::optional<std::wstring>(target_) : std::nullopt)
        << ToUtf8(c.argument) << " gave " << ToUtf8(taken.value_or(L"nothing"));
    if (c.kind == kFile) {
      EXPECT_EQ(Exists(c.path), c.outcome == kKept) << ToUtf8(c.path);
      if (c.outcome == kKept) EXPECT_EQ(FileBytes(c.path), c.bytes);
      DeleteFileW(c.path.c_str());
    }
    if (c.kind == kFolder) EXPECT_TRUE(RemoveDirectoryW(c.path.c_str()));
    if (c.kind == kNothing && !c.argument.empty() && c.argument != folder_)
      EXPECT_FALSE(Exists(c.argument));
  }
  EXPECT_TRUE(Exists(target_));
  EXPECT_TRUE(Exists(folder_));
}

TEST_F(HandOverTest, WhatTheWriterWritesTheReaderTakes) {
  const std::wstring first = WriteHandOverFile(target_);
  const std::wstring second = WriteHandOverFile(target_);
  ASSERT_FALSE(first.empty());
  ASSERT_NE(first, second);
  for (const auto& path : {first, second}) {
    const size_t cut = path.find_last_of(L'\\');
    EXPECT_EQ(path.substr(0, cut), folder_);
    EXPECT_TRUE(IsHandOverFileName(path.substr(cut + 1))) << ToUtf8(path);
    EXPECT_EQ(FileBytes(path), HandOverFileBytes(target_));
  }
  EXPECT_EQ(test::FolderNames(folder_).size(), 2u) << "no temporary file is left";

  EXPECT_EQ(TakeHandOverFile(first), target_);
  EXPECT_FALSE(Exists(first));
  EXPECT_EQ(TakeHandOverFile(first), std::nullopt) << "taken once only";
  EXPECT_EQ(TakeHandOverFile(second), target_);
  EXPECT_EQ(test::FolderNames(folder_), std::vector<std::wstring>{});

  // A relative target is written as a full path.
  wchar_t old[MAX_PATH];
  const std::wstring oldFolder(old, GetCurrentDirectoryW(MAX_PATH, old));
  ASSERT_TRUE(SetCurrentDirectoryW(scratch_.Path().c_str()));
  const std::wstring relative =
      WriteHandOverFile(L"Pr\u00fcfung \u4e2d\u6587 \U0001F600\\tool.exe");
  SetCurrentDirectoryW(oldFolder.c_str());
  EXPECT_EQ(TakeHandOverFile(relative), target_);
}

// Hand-overs that no program took go a day after they were written; newer ones, files not named
// as hand-overs and folders stay.
TEST_F(HandOverTest, HandOversOlderThanADayAreRemoved) {
  const std::wstring old = WriteHandOverFile(target_);
  const std::wstring recent = WriteHandOverFile(target_);
  const std::wstring other = folder_ + L"\\notes.txt";
  WriteBytes(other, "x");
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  for (const std::wstring& path : {old, other}) {
    const uint64_t ticks = ((uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime) -
                           25ull * 3600 * 10000000;
    const FILETIME then{DWORD(ticks), DWORD(ticks >> 32)};
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(SetFileTime(file, nullptr, nullptr, &then));
    CloseHandle(file);
  }
  EXPECT_EQ(RemoveOldHandOverFiles(), 1u);
  EXPECT_FALSE(Exists(old));
  EXPECT_TRUE(Exists(recent));
  EXPECT_TRUE(Exists(other));
}

// A hand-over file that another program holds open (without letting others delete it) is still
// read; it is deleted at the next start instead.
TEST_F(HandOverTest, AFileHeldOpenIsDeletedAtTheNextStart) {
  test::SavedValue pending(HKEY_LOCAL_MACHINE, test::kSessionManager, test::kPendingRenames, true);
  const std::wstring path = folder_ + L"\\" + Name(20);
  WriteBytes(path, HandOverFileBytes(target_));
  HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(TakeHandOverFile(path), target_);
  CloseHandle(held);
  EXPECT_TRUE(Exists(path));
  EXPECT_TRUE(test::HasPair(test::PendingRenames(pending), L"\\??\\" + path, L""))
      << ToUtf8(path);
  DeleteFileW(path.c_str());
}

// wine.app.hand_over_links: the host has put links into the hand-over folder (Wine cannot make
// them): "handover-<n...>.txt" files that lead to a user's file, and a folder link "linked"
// whose target holds a hand-over file. None is taken, and every target survives (the host checks
// that too).
TEST(HandOverLinks, AreNeverTaken) {
  const std::wstring names = EnvironmentVariable(L"TAVIK_HANDOVER_LINKS");
  if (names.empty()) GTEST_SKIP() << "needs the host's links (wine.app.hand_over_links)";
  const std::wstring folder = HandOverFolder();
  size_t start = 0;
  while (start <= names.size()) {
    const size_t end = std::min(names.find(L';', start), names.size());
    const std::wstring argument = folder + L"\\" + names.substr(start, end - start);
    ASSERT_TRUE(Exists(argument)) << ToUtf8(argument);
    EXPECT_EQ(TakeHandOverFile(argument), std::nullopt) << ToUtf8(argument);
    EXPECT_TRUE(Exists(argument)) << ToUtf8(argument);
    start = end + 1;
  }
}

}  // namespace
}  // namespace tavik
