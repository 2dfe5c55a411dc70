// The analysis pass and the software cache, through TSoftwareInfo, against the real registry, file
// system, image lists and threads of the prefix.
#include "inventory/analysis_thread.h"

#include <gtest/gtest.h>

#include <memory>

#include "i18n/ext_ini_file.h"
#include "inventory/analysis_fixture.h"
#include "inventory/cache_digest.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_info.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/text.h"

namespace tavik {
namespace {

using test::ProgramEntry;
using test::ProgramFolder;
using test::RecordIndexOf;

class AnalysisPass : public test::InventoryTest {
 protected:
  AnalysisPass() : InventoryTest(L"TavikTest Analysis", L"TavikTest Analysis Cache") {}

  // Starts, runs one whole pass and ends, as a run of the program does.
  void AnalyseOnce() {
    auto info = Start(true);
    ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));
  }
  TExtIniFile Cache() const {
    TExtIniFile cache;
    EXPECT_TRUE(cache.LoadFromFile(CachePath()));
    return cache;
  }
};

TEST_F(AnalysisPass, CompletesRecordsRowsAndCache) {
  programs_.WriteFile(L"Lumen\\unins000.exe", 1000);
  programs_.SetAge(L"Lumen\\unins000.exe", 3);
  const int64_t exe = programs_.CopySystemProgram(L"notepad.exe", L"Lumen\\TavikLumen.exe");
  programs_.WriteFile(L"Lumen\\data\\a.bin", 5000);
  programs_.WriteFile(L"Lumen\\data\\deep\\b.bin", 70000);
  const int64_t total = 1000 + exe + 5000 + 70000;
  ProgramEntry entry(L"TavikTest Lumen", L"TavikTest Lumen",
                     L"\"" + programs_.In(L"Lumen\\unins000.exe") + L"\" /S");

  auto info = Start(true);
  // Rows shown before the pass completes the record are refreshed by it.
  info->ShowCategory(&rows_, kAllPrograms, L"TavikTest Lumen");
  ASSERT_EQ(rows_.RowCount(), 1u);
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));

  const int index = RecordIndexOf(info->Records(), entry);
  ASSERT_GE(index, 0);
  const TSoftInfo& record = *info->Records()[size_t(index)];
  EXPECT_EQ(record.Size, total);
  EXPECT_EQ(record.UseSize, FormatSize(total));
  EXPECT_TRUE(EqualsIgnoreCase(record.InstallLocation, programs_.In(L"Lumen\\")))
      << ToUtf8(record.InstallLocation);
  EXPECT_TRUE(EqualsIgnoreCase(record.DisplayIcon, programs_.In(L"Lumen\\TavikLumen.exe")))
      << ToUtf8(record.DisplayIcon);
  EXPECT_EQ(record.IconIndex, 0);
  // The guessed install date is the uninstaller's creation date.
  const double age = LocalNow().Days() - record.InstallDateT.Days();
  EXPECT_NEAR(age, 3.0, 0.01);
  EXPECT_EQ(record.InstallDate, FormatShortDate(record.InstallDateT));
  // The icon went to both image lists, behind the default icon.
  EXPECT_GE(record.ImageIndex, 1);
  EXPECT_EQ(record.ImageIndex, ImageList_GetImageCount(images_.Small.get()) - 1);
  EXPECT_EQ(ImageList_GetImageCount(images_.Large.get()),
            ImageList_GetImageCount(images_.Small.get()));

  const InventoryRow& row = rows_.Rows()[0];
  EXPECT_EQ(row.ImageIndex, record.ImageIndex);
  EXPECT_EQ(row.SubItem(1), record.UseSize);
  EXPECT_EQ(row.SubItem(2), record.InstallDate);
  EXPECT_EQ(row.SubItem(6), record.InstallLocation);
  EXPECT_EQ(row.SubItem(9), std::to_wstring(index));

  // The cache, saved at the end of the pass: the section's keys in order, ANSI text with CRLF.
  TExtIniFile cache = Cache();
  std::vector<std::wstring> keys;
  cache.ReadSection(L"TavikTest Lumen", keys);
  EXPECT_EQ(keys, (std::vector<std::wstring>{L"size", L"UseSize", L"Location", L"DisplayIcon",
                                              L"IconIndex", L"InstallDate", L"InstallDateT",
                                              L"MD5"}));
  EXPECT_EQ(cache.ReadString(L"TavikTest Lumen", L"size", L""), std::to_wstring(total));
  EXPECT_EQ(cache.ReadString(L"TavikTest Lumen", L"Location", L""), record.InstallLocation);
  EXPECT_EQ(cache.ReadString(L"TavikTest Lumen", L"InstallDate", L""), record.InstallDate);
  EXPECT_EQ(cache.ReadString(L"TavikTest Lumen", L"MD5", L""),
            Md5Hasher().CacheDigest(record.InstallDate, record.UninstallString));
  const std::string bytes = test::ReadTextFile(CachePath());
  EXPECT_NE(bytes.find("[TavikTest Lumen]\r\nsize=" + std::to_string(total) + "\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.substr(0, 3), "\xEF\xBB\xBF");
}

TEST_F(AnalysisPass, FoldersThatAreNoProgramsOwnAreNotWalked) {
  ProgramEntry root(L"TavikTest Root", L"TavikTest Root", L"C:\\unins000.exe");
  ProgramEntry windows(L"TavikTest Windows", L"TavikTest Windows", L"C:\\windows\\u.exe");
  windows.Set(L"InstallLocation", WindowsFolder());
  AnalyseOnce();
  TExtIniFile cache = Cache();
  for (const wchar_t* section : {L"TavikTest Root", L"TavikTest Windows"}) {
    EXPECT_EQ(cache.ReadString(section, L"size", L"?"), L"0") << ToUtf8(section);
    EXPECT_EQ(cache.ReadString(section, L"UseSize", L"?"), L"0 Byte") << ToUtf8(section);
  }
  EXPECT_EQ(cache.ReadString(L"TavikTest Root", L"Location", L"?"), L"");
}

TEST_F(AnalysisPass, TheNextStartTakesTheCache) {
  programs_.WriteFile(L"Lumen\\unins000.exe", 1000);
  programs_.WriteFile(L"Lumen\\data.bin", 3000);
  programs_.WriteFile(L"Dated\\unins000.exe", 500);
  const std::wstring command = L"\"" + programs_.In(L"Lumen\\unins000.exe") + L"\" /S";
  ProgramEntry lumen(L"TavikTest Cached", L"TavikTest Cached", command);
  // An entry with its own install date never has one written, so its digest never matches.
  ProgramEntry dated(L"TavikTest Dated", L"TavikTest Dated",
                     L"\"" + programs_.In(L"Dated\\unins000.exe") + L"\"");
  dated.Set(L"InstallDate", L"20240102");
  AnalyseOnce();
  TExtIniFile cache = Cache();
  const std::wstring installDate = cache.ReadString(L"TavikTest Cached", L"InstallDate", L"");
  ASSERT_FALSE(installDate.empty());
  ASSERT_EQ(cache.ReadString(L"TavikTest Cached", L"size", L""), L"4000");
  EXPECT_FALSE(cache.ValueExists(L"TavikTest Dated", L"InstallDate"));
  EXPECT_TRUE(cache.ValueExists(L"TavikTest Dated", L"size"));

  // Sizes shown at the next start come from the cache, not from the folder.
  DeleteFileW(programs_.In(L"Lumen\\data.bin").c_str());
  auto restored = [&](bool expected, const char* what) {
    auto info = Start(false);
    const TSoftInfo& r = *info->Records()[size_t(RecordIndexOf(info->Records(), lumen))];
    if (expected) {
      EXPECT_EQ(r.Size, 4000) << what;
      EXPECT_EQ(r.UseSize, FormatSize(4000)) << what;
      EXPECT_TRUE(EqualsIgnoreCase(r.InstallLocation, programs_.In(L"Lumen\\"))) << what;
      EXPECT_EQ(r.InstallDate, installDate) << what;
      EXPECT_FALSE(r.InstallDateT.IsZero()) << what;
    } else {
      EXPECT_EQ(r.Size, 0) << what;
      EXPECT_EQ(r.InstallLocation, L"") << what;
      EXPECT_EQ(r.InstallDate, L"") << what;
    }
    const TSoftInfo& d = *info->Records()[size_t(RecordIndexOf(info->Records(), dated))];
    EXPECT_EQ(d.Size, 0) << "the dated entry's cache is never used";
  };
  restored(true, "as the pass wrote it");

  const std::wstring digest = cache.ReadString(L"TavikTest Cached", L"MD5", L"");
  cache.WriteString(L"TavikTest Cached", L"MD5", AsciiUpper(digest));
  ASSERT_TRUE(cache.SaveToFile(CachePath()));
  restored(true, "with the digest in upper case");

  lumen.Set(L"UninstallString", command + L" /quiet");
  restored(false, "after the uninstall command changed");
}

TEST_F(AnalysisPass, AStoppedPassStillSavesTheCache) {
  // Enough programs that the pass is still at work when it is stopped.
  std::vector<std::unique_ptr<ProgramEntry>> entries;
  for (int i = 0; i < 12; ++i) {
    std::wstring name = L"TavikTest Stop " + std::to_wstring(100 + i);
    for (int f = 0; f < 300; ++f)
      programs_.WriteFile(name + L"\\f" + std::to_wstring(f) + L".bin", 10);
    entries.push_back(std::make_unique<ProgramEntry>(
        name, name, L"\"" + programs_.In(name + L"\\unins.exe") + L"\""));
  }
  std::wstring analysed;
  {
    auto info = Start(true);
    const DWORD start = GetTickCount();
    while (analysed.empty() && GetTickCount() - start < kPassTimeoutMs) {
      info->WaitForAnalysis(20);
      for (const auto& entry : entries) {
        int index = RecordIndexOf(info->Records(), *entry);
        if (index >= 0 && info->Records()[size_t(index)]->Size != 0)
          analysed = info->Records()[size_t(index)]->DisplayName;
      }
    }
    ASSERT_FALSE(analysed.empty()) << "no program was analysed";
  }
  EXPECT_EQ(Cache().ReadString(analysed, L"size", L""), L"3000") << ToUtf8(analysed);
}

// The first `count` bytes of a file (the whole of a large one would not fit in memory).
std::string FileHead(const std::wstring& path, size_t count) {
  std::string bytes(count, '\0');
  DWORD read = 0;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  ReadFile(file, bytes.data(), DWORD(count), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

// A cache file that is there but cannot be read is left as it is: the pass keeps what it found
// in the records and saves nothing over the file (it would lose every other program's entry).
TEST_F(AnalysisPass, ACacheThatCannotBeReadIsNotSavedOver) {
  programs_.WriteFile(L"Kept\\data.bin", 2000);
  ProgramEntry entry(L"TavikTest Kept", L"TavikTest Kept",
                     L"\"" + programs_.In(L"Kept\\unins.exe") + L"\"");
  const std::string entries = "[TavikTest Other]\r\nsize=77\r\nMD5=0123\r\n\r\n";
  struct Case { const char* what; bool held; int64_t size; } cases[] = {
      // Another program has it open for writing: it cannot be opened to be read.
      {"held open for writing", true, 0},
      // Larger than any cache the program reads.
      {"too large to be read", false, 600LL << 20},
  };
  for (const auto& c : cases) {
    HANDLE file = CreateFileW(CachePath().c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.what;
    DWORD written = 0;
    WriteFile(file, entries.data(), DWORD(entries.size()), &written, nullptr);
    if (c.size) {
      LARGE_INTEGER end;
      end.QuadPart = c.size;
      EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    }
    if (!c.held) {
      CloseHandle(file);
      file = INVALID_HANDLE_VALUE;
    }
    {
      auto info = Start(true);
      ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs)) << c.what;
      const int index = RecordIndexOf(info->Records(), entry);
      ASSERT_GE(index, 0) << c.what;
      EXPECT_EQ(info->Records()[size_t(index)]->Size, 2000) << c.what;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    ASSERT_TRUE(GetFileAttributesExW(CachePath().c_str(), GetFileExInfoStandard, &data)) << c.what;
    const int64_t size = int64_t((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
    EXPECT_EQ(size, c.size ? c.size : int64_t(entries.size())) << c.what;
    EXPECT_EQ(FileHead(CachePath(), entries.size()), entries) << c.what;
    DeleteFileW(CachePath().c_str());
  }
  // A cache that does not exist yet is written.
  AnalyseOnce();
  EXPECT_EQ(Cache().ReadString(L"TavikTest Kept", L"size", L""), L"2000");
}

// The cache's folder is made again by the next pass when it was deleted while the program runs.
TEST_F(AnalysisPass, AFolderOfTheCacheDeletedMeanwhileIsMadeAgain) {
  const std::wstring cache = cacheFolder_.In(L"Tavik\\Tavik Uninstaller\\SoftwareCache.ini");
  auto info = std::make_unique<TSoftwareInfo>(&rows_, images_.Small.get(), images_.Large.get(),
                                              images_.Huge.get(), cache, L"1 Item", L"%d Items",
                                              true);
  ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs));
  ASSERT_TRUE(FileExists(cache)) << "the first pass makes the folders";
  std::vector<std::unique_ptr<ProgramEntry>> installed;
  for (int round = 0; round < 2; ++round) {
    // Round 0: the whole data folder goes; round 1: only the innermost one.
    const std::wstring gone =
        round == 0 ? cacheFolder_.Path() : cacheFolder_.In(L"Tavik\\Tavik Uninstaller");
    ASSERT_TRUE(DeleteFolderTree(gone)) << round;
    ASSERT_FALSE(DirectoryExists(gone)) << round;
    // A program installed meanwhile, which the next pass measures and writes to the cache.
    const std::wstring name = L"TavikTest Again " + std::to_wstring(round);
    programs_.WriteFile(name + L"\\data.bin", 300 + round);
    installed.push_back(std::make_unique<ProgramEntry>(
        name, name, L"\"" + programs_.In(name + L"\\unins.exe") + L"\""));
    info->Refresh();
    ASSERT_TRUE(info->WaitForAnalysis(kPassTimeoutMs)) << round;
    TExtIniFile saved;
    EXPECT_TRUE(saved.LoadFromFile(cache)) << round;
    EXPECT_EQ(saved.ReadString(name, L"size", L""), std::to_wstring(300 + round)) << round;
  }
}

// The thread's idle state when passes are asked for back to back: a pass asked for the moment the
// previous one ends must be waited for like any other, or whoever waits for it goes on to change
// the records while the worker reads them.
TEST(AnalysisThreadIdle, APassAskedForAsTheLastOneEndsIsWaitedFor) {
  TSoftInfoList records;  // nothing to analyse: each pass ends at once
  InventoryRowList rows;
  TAnalysisThread thread;
  thread.SetTargets(&rows, &records, nullptr, nullptr, nullptr, L"");
  ASSERT_TRUE(thread.Resume());
  for (int round = 0; round < 3000; ++round) {
    thread.StartPass();
    // Ask again the moment the pass says it has ended.
    const DWORD start = GetTickCount();
    while (!thread.Idle() && GetTickCount() - start < 10000) {
    }
    ASSERT_TRUE(thread.Idle()) << "round " << round << ": the pass did not end";
    thread.StartPass();
    ASSERT_TRUE(thread.WaitUntilIdle(10000)) << "round " << round;
    ASSERT_TRUE(thread.Idle()) << "round " << round;
  }
}

// A thread whose worker never ran: a pass asked for cannot end, and the wait says so.
TEST(AnalysisThreadIdle, WithoutAWorkerNoWaitSucceedsForAPass) {
  TSoftInfoList records;
  InventoryRowList rows;
  TAnalysisThread thread;
  thread.SetTargets(&rows, &records, nullptr, nullptr, nullptr, L"");
  EXPECT_TRUE(thread.Idle());
  EXPECT_TRUE(thread.WaitUntilIdle(0));
  thread.StartPass();
  EXPECT_FALSE(thread.Idle());
  EXPECT_FALSE(thread.WaitUntilIdle(50));
  // Its worker, started late, carries the pass out.
  ASSERT_TRUE(thread.Resume());
  EXPECT_TRUE(thread.WaitUntilIdle(10000));
}

}  // namespace
}  // namespace tavik
