#include "app/application_list_file.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "sys/os_info.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/recorder_log.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::FileBytes;
using test::RecorderLog;
using test::SavedValue;
using test::ScratchFolder;
using test::ScratchKey;

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start != bytes.size()) lines.push_back("<unended: " + bytes.substr(start) + ">");
  return lines;
}

bool IsDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Code page 1252, which Wine's prefixes use under an English or C locale, holds the e with acute
// accent but no CJK letter, no Polish L with stroke and no emoji.
TEST(ApplicationListFile, AnsiWithoutMarkAndNoLookAlikes) {
  if (GetACP() != 1252) GTEST_SKIP() << "the expected bytes are those of code page 1252";
  ScratchFolder folder(L"tavik-export-ansi");
  const std::wstring path = folder.Path() + L"\\Software List.txt";
  ASSERT_TRUE(WriteApplicationListFile(
      path, L"Software Name: Caf\u00e9 \u4e2d\u6587 \u0141\U0001F600 \u03a9\r\nnext\r\n"));
  // Each UTF-16 unit the code page cannot hold is one "?": the emoji's two units give two.
  EXPECT_EQ(FileBytes(path), "Software Name: Caf\xE9 ?? ??? ?\r\nnext\r\n");

  // A second export replaces the whole file.
  ASSERT_TRUE(WriteApplicationListFile(path, L"short\r\n"));
  EXPECT_EQ(FileBytes(path), "short\r\n");
  EXPECT_EQ(test::FolderNames(folder.Path()), std::vector<std::wstring>{L"Software List.txt"});

  // A folder that does not exist: nothing is written, and false.
  EXPECT_FALSE(WriteApplicationListFile(folder.Path() + L"\\missing\\list.txt", L"x\r\n"));
}

TEST(ApplicationListFile, HeaderOfThisRun) {
  const TExportHeader header = CurrentExportHeader();
  // The test program carries no version resource.
  EXPECT_EQ(header.ProgramVersion, L"Unknown");
  EXPECT_EQ(header.WindowsVersion, WindowsVersionName());
  const std::string time = ToUtf8(header.ExportTime);
  ASSERT_EQ(time.size(), 19u) << time;
  EXPECT_TRUE(IsDigits(time.substr(0, 2)) && time[2] == '-' && IsDigits(time.substr(3, 2)) &&
              time[5] == '-' && IsDigits(time.substr(6, 4)) && time[10] == ' ' &&
              IsDigits(time.substr(11, 2)) && time[13] == ':' && IsDigits(time.substr(14, 2)) &&
              time[16] == ':' && IsDigits(time.substr(17, 2)))
      << time;
  SYSTEMTIME now;
  GetLocalTime(&now);
  EXPECT_EQ(std::stoi(time.substr(6, 4)), now.wYear) << time;
}

// The export opens the written file with the program that text files are registered for: here a
// stand-in that records the path it was given.
TEST(ApplicationListFile, ExportWritesTheVisibleRecordsAndOpensTheFile) {
  ScratchFolder folder(L"tavik-export-open");
  RecorderLog log(folder.Path());
  SavedValue txtClass(HKEY_LOCAL_MACHINE, L"Software\\Classes\\.txt", L"", false);
  ScratchKey fileType(HKEY_LOCAL_MACHINE, L"Software\\Classes\\TavikExportTest.txt", false);
  fileType.SetString(L"shell\\open\\command", L"",
                     L"\"" + test::RecorderPath() + L"\" opened \"%1\"");
  txtClass.SetString(L"TavikExportTest.txt");

  TSoftInfoList records;
  for (const wchar_t* name : {L"Lumen Notes", L"Hidden Twin", L"Orbit Sketch"}) {
    auto r = std::make_unique<TSoftInfo>();
    r->DisplayName = name;
    r->RootKey = L"HKEY_LOCAL_MACHINE";
    r->KeyPath = std::wstring(L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name;
    records.push_back(std::move(r));
  }
  records[1]->Hidden = true;
  records[2]->Is64Bit = true;

  const std::wstring path = folder.Path() + L"\\export.txt";
  ASSERT_TRUE(ExportApplicationList(nullptr, path, {}, records));
  EXPECT_EQ(log.LinesOnceEnded(), std::vector<std::string>{"opened\t" + ToUtf8(path)});

  const auto lines = CrLfLines(FileBytes(path));
  ASSERT_EQ(lines.size(), 7u + 2 * 10) << FileBytes(path);
  EXPECT_EQ(lines[0], std::string(36, '='));
  EXPECT_EQ(lines[2], "Application Version:Unknown");
  EXPECT_EQ(lines[3], ToUtf8(WindowsVersionName()));
  EXPECT_EQ(lines[4].substr(0, 14), "Exported Time:");
  EXPECT_EQ(lines[7], "Software Name: Lumen Notes");
  EXPECT_EQ(lines[17], "Software Name: Orbit Sketch");
  EXPECT_EQ(lines[23],
            "Registry Key: HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion"
            "\\Uninstall\\Orbit Sketch");

  // Nothing written, nothing opened.
  log.Clear();
  EXPECT_FALSE(ExportApplicationList(nullptr, folder.Path() + L"\\missing\\x.txt", {}, records));
  EXPECT_EQ(log.LinesOnceEnded(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tavik
