#include "logs/uninstall_log.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "logs/log_blocks.h"
#include "logs/log_file_text.h"
#include "sys/file_ops.h"
#include "sys/file_read.h"
#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/text.h"

namespace tavik {
namespace {

using Lines = std::vector<std::wstring>;
using namespace std::string_literals;

const TLogStamp kMorning = {{2011, 3, 15, 9, 5, 7}, L"2.1.0.5", L"Windows 7"};
const TLogStamp kEvening = {{2011, 3, 15, 21, 30, 0}, L"2.1.0.6", L"Windows XP"};
const TLogStamp kNextDay = {{2011, 3, 16, 0, 0, 1}, L"2.1.0.6", L"Windows XP"};

std::string ReadBytes(const std::wstring& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes, ReadSharing::AllowWriters, 1u << 20)) return "<unreadable>";
  return bytes;
}

void WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(path);
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class UninstallLog : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = TempFolder() + L"TavikLogTest";
    DeleteFolderTree(root_);
    folder_ = root_ + L"\\Data\\Tavik\\Log";
  }
  void TearDown() override { DeleteFolderTree(root_); }

  std::wstring root_, folder_;
};

TEST_F(UninstallLog, FirstWriteOfTheDayHasTheHeaderLaterOnesAppend) {
  TUninstallLogEntry first{L"Demo Tool (x86)", L"Operation", L"Standard Uninstall", L"Date",
                           L"3/15/2011 9:05:07 AM"};
  Lines block1 = UninstallBlockLines(first);
  ASSERT_TRUE(WriteUninstallLog(folder_, kMorning, block1)) << "missing parents are created";
  std::wstring day = folder_ + L"\\2011-03-15.log";
  Lines header = LogHeaderLines(L"2.1.0.5", L"Windows 7", kMorning.LocalTime);
  EXPECT_EQ(ReadBytes(day), EncodeLogLines(Concat({header, block1})));

  TLeftoverLogEntry leftovers;
  leftovers.NodeText = L"Demo Tool (x86) (1)";
  leftovers.Groups = {{L"File (1)", {TDeletedFileItem{L"C:\\Demo", true}}}};
  Lines block2 = LeftoverBlockLines(leftovers);
  ASSERT_TRUE(WriteUninstallLog(folder_, kEvening, block2));
  // Same day: no second header, the morning's version and time stay.
  EXPECT_EQ(ReadBytes(day), EncodeLogLines(Concat({header, block1, block2})));

  // A run with nothing to log still opens the next day's file with its header.
  ASSERT_TRUE(WriteUninstallLog(folder_ + L"\\", kNextDay, {}));
  EXPECT_EQ(ReadBytes(folder_ + L"\\2011-03-16.log"),
            EncodeLogLines(LogHeaderLines(L"2.1.0.6", L"Windows XP", kNextDay.LocalTime)));
  EXPECT_EQ(ReadBytes(day), EncodeLogLines(Concat({header, block1, block2})));
}

TEST_F(UninstallLog, NamesOutsideTheAnsiCodePageSurvive) {
  const std::wstring name = L"\x0394\x03B5\x03AF\x03B3\x03BC\x03B1 \x65E5\x672C\x8A9E";
  ASSERT_TRUE(WriteUninstallLog(folder_, kMorning, {L"[" + name + L"]"}));
  std::string bytes = ReadBytes(folder_ + L"\\2011-03-15.log");
  ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE"s);
  std::string expected =
      "[\0\x94\x03\xB5\x03\xAF\x03\xB3\x03\xBC\x03\xB1\x03 \0\xE5\x65\x2C\x67\x9E\x8A]\0\r\0\n\0"s;
  ASSERT_GE(bytes.size(), expected.size());
  EXPECT_EQ(bytes.substr(bytes.size() - expected.size()), expected);
}

TEST_F(UninstallLog, OldAnsiLogIsKeptAndAppendedTo) {
  ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
  std::wstring folder = root_ + L"\\Log";
  ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  std::wstring day = folder + L"\\2011-03-15.log";
  // Written by an older version: no mark, ANSI, the last line without its line end.
  std::string old = "====\r\n[Caf\xE9 Tool]\r\nOperation:Standard Uninstall\r\n\r\nlast";
  WriteBytes(day, old);
  wchar_t text[128] = {};
  int length = MultiByteToWideChar(CP_ACP, 0, old.data(), int(old.size()), text, 128);
  ASSERT_GT(length, 0);
  Lines oldLines = SplitLogLines(std::wstring(text, length));
  ASSERT_EQ(oldLines.size(), 5u);

  ASSERT_TRUE(WriteUninstallLog(folder, kEvening, {L"[New]", L""}));
  EXPECT_EQ(ReadBytes(day), EncodeLogLines(Concat({oldLines, {L"[New]", L""}})));
}

TEST_F(UninstallLog, UnicodeLogsAreReadInTheirEncoding) {
  ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
  std::wstring day = root_ + L"\\2011-03-15.log";
  WriteBytes(day, "\xEF\xBB\xBF[\xCE\x94]\r\n");
  ASSERT_TRUE(WriteUninstallLog(root_, kMorning, {L"b"}));
  EXPECT_EQ(ReadBytes(day), EncodeLogLines({L"[\x0394]", L"b"}));
}

TEST_F(UninstallLog, FailuresReportFalseAndLeaveTheFileAlone) {
  ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
  // A file stands where a parent folder would have to be.
  std::wstring blocker = root_ + L"\\blocker";
  WriteBytes(blocker, "x");
  EXPECT_FALSE(WriteUninstallLog(blocker + L"\\Log", kMorning, {L"a"}));
  EXPECT_FALSE(WriteUninstallLog(L"", kMorning, {L"a"}));
  EXPECT_EQ(ReadBytes(blocker), "x");

  // A day's file that cannot be read is not replaced by a fresh one.
  std::wstring day = root_ + L"\\2011-03-15.log";
  WriteBytes(day, "kept\r\n");
  HANDLE lock = CreateFileW(day.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(WriteUninstallLog(root_, kMorning, {L"a"}));
  CloseHandle(lock);
  EXPECT_EQ(ReadBytes(day), "kept\r\n");

  // Nor is a folder of that name.
  std::wstring dayFolder = root_ + L"\\2011-03-16.log";
  ASSERT_TRUE(CreateDirectoryW(dayFolder.c_str(), nullptr));
  EXPECT_FALSE(WriteUninstallLog(root_, kNextDay, {L"a"}));
  EXPECT_TRUE(DirectoryExists(dayFolder));
}

TEST(UninstallLogDefault, WritesTodaysFileInTheProgramDataFolder) {
  std::wstring folder = LogFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(EndsWithIgnoreCase(folder, L"\\Tavik\\Tavik Uninstaller\\Log")) << ToUtf8(folder);
  SYSTEMTIME now;
  GetLocalTime(&now);
  std::wstring day = folder + L"\\" + LogFileName({now.wYear, now.wMonth, now.wDay});
  bool existed = FileExists(day);
  const std::wstring marker = L"[Tavik log test " + std::to_wstring(GetTickCount()) + L"]";
  ASSERT_TRUE(WriteUninstallLog({marker, L""}));
  // Unless midnight passed meanwhile, the marker ends today's file.
  std::string bytes = ReadBytes(day);
  auto text = DecodeMarkedLogText(bytes);
  ASSERT_TRUE(text.has_value()) << ToUtf8(day);
  Lines lines = SplitLogLines(*text);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], marker);
  if (!existed) {
    EXPECT_EQ(lines.size(), 9u);
    EXPECT_TRUE(StartsWith(lines[4], L"Time:")) << ToUtf8(lines[4]);
    DeleteFileW(day.c_str());
  }
}

TEST(UninstallLogDefault, DateTextIsTheUsersShortDateAndLongTime) {
  auto time = TDateTime::FromCivil({2011, 3, 15, 14, 2, 30});
  ASSERT_TRUE(time.has_value());
  std::wstring text = LogDateText(*time);
  EXPECT_TRUE(StartsWith(text, FormatShortDate(*time) + L" ")) << ToUtf8(text);
  EXPECT_NE(text.find(L"02"), std::wstring::npos) << ToUtf8(text);
  // The system formats no date before 1601.
  auto early = TDateTime::FromDate(1500, 1, 1);
  ASSERT_TRUE(early.has_value());
  EXPECT_EQ(LogDateText(*early), L"");
}

}  // namespace
}  // namespace tavik
