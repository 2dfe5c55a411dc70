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

}  // namespace
}  // namespace tavik
