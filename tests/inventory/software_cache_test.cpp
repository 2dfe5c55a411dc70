/*
 * Checks the per-program cache: StoreAnalysisResult copies into a record only the fields it lacks
 * and writes them to an INI section named by DisplayName, and RestoreCachedProgram fills a later
 * record from that section using the formats it is given. The digest helpers build the text to
 * hash from the install date and the uninstall command, and compare a stored digest with a
 * computed one. The last test stores and restores once to show what survives the round trip.
 */
#include "inventory/software_cache.h"

#include <gtest/gtest.h>

#include "inventory/short_date_text.h"
#include "sys/size_text.h"
#include "sys/text.h"

namespace tavik {
namespace {

TEST(SoftwareCacheDigest, TextAndComparison) {
  std::array<uint8_t, 16> digest = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                    0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
  // DigestHexText writes the 16 bytes as lower-case hex, two digits each.
  EXPECT_EQ(DigestHexText(digest), L"900150983cd24fb0d6963f7d28e17f72");
  // The two parts are joined with nothing between them; an empty date adds nothing.
  EXPECT_EQ(CacheDigestInput(L"3/4/2026", L"\"C:\\X\\unins000.exe\" /S"),
            L"3/4/2026\"C:\\X\\unins000.exe\" /S");
  EXPECT_EQ(CacheDigestInput(L"", L"u.exe"), L"u.exe");

  const std::wstring computed = L"900150983cd24fb0d6963f7d28e17f72";
  // Matching ignores letter case in the hex text.
  EXPECT_TRUE(CacheDigestMatches(L"900150983CD24FB0D6963F7D28E17F72", computed));
  EXPECT_TRUE(CacheDigestMatches(computed, computed));
  EXPECT_FALSE(CacheDigestMatches(L"900150983cd24fb0d6963f7d28e17f73", computed));
  EXPECT_FALSE(CacheDigestMatches(L"", computed));
  EXPECT_FALSE(CacheDigestMatches(L"", L"")) << "a digest that could not be taken matches nothing";
}

// A record as enumeration leaves it: only the name, the command, a size text and a last use are
// set.
TSoftInfo Enumerated() {
  TSoftInfo record;
  record.DisplayName = L"Lumen Notes";
  record.UninstallString = L"\"C:\\Lumen\\uninst.exe\"";
  record.UseSize = L"0 Byte";
  record.LastAccessDate = TDateTime(46000.5);
  return record;
}

// Fractions in the day counts let the tests see whether a time of day survives.
AnalysisResult Found() {
  AnalysisResult result;
  result.Location = L"C:\\Lumen\\";
  result.MeasuredSize = 1536;
  result.IconFile = L"C:\\Lumen\\lumen.exe";
  result.IconFileIndex = -101;
  result.InstallDateText = L"3/4/2026";
  result.InstallDateValue = TDateTime(46085.25);
  result.LastAccessValue = TDateTime(46090.75);
  return result;
}

TEST(SoftwareCacheStore, ARecordThatLacksEverything) {
  TSoftInfo record = Enumerated();
  TExtIniFile cache;
  // 1536 bytes become 1,50 KB with the comma separator, and the same separator writes InstallDateT
  // as 46085,25; the image index comes from the argument.
  EXPECT_TRUE(StoreAnalysisResult(record, Found(), 4, cache, L','));
  EXPECT_EQ(record.Size, 1536);
  EXPECT_EQ(record.UseSize, L"1,50 KB");
  EXPECT_EQ(record.ImageIndex, 4);
  EXPECT_EQ(record.InstallLocation, L"C:\\Lumen\\");
  EXPECT_EQ(record.DisplayIcon, L"C:\\Lumen\\lumen.exe");
  EXPECT_EQ(record.IconIndex, -101);
  EXPECT_EQ(record.InstallDate, L"3/4/2026");
  EXPECT_EQ(record.InstallDateT, TDateTime(46085.25));
  EXPECT_EQ(record.LastAccessDate, TDateTime(46000.5)) << "set at enumeration: kept";
  // The section has CRLF line ends and a blank line after it; neither LastAccessDate nor the image
  // index is written.
  EXPECT_EQ(cache.SaveToText(),
            L"[Lumen Notes]\r\nsize=1536\r\nUseSize=1,50 KB\r\nLocation=C:\\Lumen\\\r\n"
            L"DisplayIcon=C:\\Lumen\\lumen.exe\r\nIconIndex=-101\r\nInstallDate=3/4/2026\r\n"
            L"InstallDateT=46085,25\r\n\r\n");
}

TEST(SoftwareCacheStore, OnlyWhatTheRecordLacks) {
  TSoftInfo complete = Enumerated();
  complete.Size = 10;
  complete.UseSize = L"10 Byte";
  complete.InstallLocation = L"D:\\Own\\";
  complete.DisplayIcon = L"D:\\Own\\own.exe";
  complete.IconIndex = 2;
  complete.InstallDate = L"1/1/2020";
  complete.ImageIndex = 3;
  TExtIniFile cache;
  TSoftInfo record = complete;
  // Every field is already set, so nothing is filled, nothing written and false returned.
  EXPECT_FALSE(StoreAnalysisResult(record, Found(), 4, cache, L'.'));
  EXPECT_EQ(record.ImageIndex, 3);
  EXPECT_EQ(record.InstallLocation, L"D:\\Own\\");
  EXPECT_EQ(record.IconIndex, 2);
  EXPECT_EQ(cache.SaveToText(), L"");

  // A last use of 0 is filled and written, but needs no new digest.
  record.LastAccessDate = TDateTime();
  // An image index of 0 counts as missing and takes the argument, yet, as the text below shows, it
  // is not written.
  record.ImageIndex = 0;
  EXPECT_FALSE(StoreAnalysisResult(record, Found(), 4, cache, L'.'));
  EXPECT_EQ(record.ImageIndex, 4);
  EXPECT_EQ(record.LastAccessDate, TDateTime(46090.75));
  EXPECT_EQ(cache.SaveToText(), L"[Lumen Notes]\r\nLastAccessDate=46090.75\r\n\r\n");

  // A negative size is not 0: it stays and is not written.
  record.Size = -5;
  // Clearing the install date makes it missing again; filling it makes the call return true.
  record.InstallDate.clear();
  EXPECT_TRUE(StoreAnalysisResult(record, Found(), 4, cache, L'.'));
  EXPECT_EQ(record.Size, -5);
  EXPECT_FALSE(cache.ValueExists(L"Lumen Notes", L"size"));
}

TEST(SoftwareCacheStore, TwoProgramsOfOneNameShareASection) {
  TSoftInfo first = Enumerated(), second = Enumerated();
  second.Is64Bit = true;
  AnalysisResult other = Found();
  other.MeasuredSize = 99;
  TExtIniFile cache;
  // Both records have one DisplayName, so their values land in one section and the second store
  // overwrites size.
  StoreAnalysisResult(first, Found(), 1, cache, L'.');
  StoreAnalysisResult(second, other, 2, cache, L'.');
  std::vector<std::wstring> sections;
  cache.ReadSections(sections);
  EXPECT_EQ(sections, std::vector<std::wstring>{L"Lumen Notes"});
  EXPECT_EQ(cache.ReadString(L"Lumen Notes", L"size", L""), L"99");
}

// now is the last-use default when the cache gives none; currentYear feeds the date parsing.
CacheReadFormats Formats(wchar_t separator = L'.') {
  CacheReadFormats formats;
  formats.decimalSeparator = separator;
  formats.shortDatePattern = L"M/d/yyyy";
  formats.currentYear = 2026;
  formats.now = TDateTime(46100.5);
  return formats;
}

TExtIniFile CacheOf(const wchar_t* text) {
  TExtIniFile cache;
  cache.LoadFromText(text);
  return cache;
}

TEST(SoftwareCacheRestore, FillsWhatTheRecordLacks) {
  TExtIniFile cache = CacheOf(
      L"[Lumen Notes]\nsize=1536\nUseSize=whatever\nLocation=C:\\Lumen\\\n"
      L"DisplayIcon=C:\\Lumen\\lumen.exe\nIconIndex=-101\nInstallDate=3/4/2026\n"
      L"InstallDateT=46085.25\nLastAccessDate=46090,75\nMD5=x\n");
  TSoftInfo record = Enumerated();
  // The comma separator lets 46090,75 be read as the last use; MD5 is not read here.
  RestoreCachedProgram(record, cache, Formats(L','));
  EXPECT_EQ(record.Size, 1536);
  EXPECT_EQ(record.UseSize, L"1,50 KB") << "the size text is made anew";
  EXPECT_EQ(record.InstallLocation, L"C:\\Lumen\\");
  EXPECT_EQ(record.DisplayIcon, L"C:\\Lumen\\lumen.exe");
  EXPECT_EQ(record.IconIndex, -101);
  EXPECT_EQ(record.InstallDate, L"3/4/2026");
  EXPECT_EQ(record.InstallDateT, *TDateTime::FromDate(2026, 3, 4)) << "read from the text";
  EXPECT_EQ(record.LastAccessDate, TDateTime(46090.75));

  // What the record has stays; the date text is read back all the same.
  TSoftInfo own = Enumerated();
  own.Size = 7;
  own.InstallLocation = L"D:\\Own\\";
  own.DisplayIcon = L"D:\\Own\\own.exe";
  own.InstallDate = L"1/2/2020";
  RestoreCachedProgram(own, cache, Formats());
  EXPECT_EQ(own.Size, 7);
  EXPECT_EQ(own.UseSize, L"7 Byte");
  EXPECT_EQ(own.InstallLocation, L"D:\\Own\\");
  EXPECT_EQ(own.DisplayIcon, L"D:\\Own\\own.exe");
  // Since the record keeps its own DisplayIcon, the cached index -101 is not taken either and
  // IconIndex stays 0.
  EXPECT_EQ(own.IconIndex, 0);
  EXPECT_EQ(own.InstallDateT, *TDateTime::FromDate(2020, 1, 2));
  EXPECT_EQ(own.LastAccessDate, TDateTime(46100.5)) << "46090,75 is no number with '.': now";
}

TEST(SoftwareCacheRestore, DefaultsForMissingAndBrokenValues) {
  struct Case { const wchar_t* section; TSoftInfo expected; const char* what; };
  // Builds the record a case should end with; the size text is always remade from the size with
  // '.'.
  auto expect = [](int64_t size, int32_t iconIndex, double lastUse) {
    TSoftInfo r = Enumerated();
    r.Size = size;
    r.UseSize = FormatSize(size, L'.');
    r.IconIndex = iconIndex;
    r.LastAccessDate = TDateTime(lastUse);
    return r;
  };
  // Sizes are read as integers, hexadecimal included, and a negative one is kept; an index or last
  // use that cannot be read falls back to 0 or to now.
  Case cases[] = {
      {L"", expect(0, 0, 46100.5), "an empty section: no date, size 0, last use now"},
      {L"size=12 KB\nIconIndex=x\nLastAccessDate=soon\n", expect(0, 0, 46100.5),
       "text that is no number gives the defaults"},
      {L"size=0x10\nIconIndex=4294967296\nLastAccessDate=1e999\n", expect(16, 0, 46100.5),
       "hexadecimal size; an index beyond 32 bits; a float beyond double"},
      {L"size=-3\nInstallDate=2026-03-04\nInstallDateT=46085\n", expect(-3, 0, 46100.5),
       "a date in another format is cleared; InstallDateT is never read"},
  };
  for (const auto& c : cases) {
    TExtIniFile cache = CacheOf((L"[Lumen Notes]\n" + std::wstring(c.section)).c_str());
    TSoftInfo record = Enumerated();
    record.InstallDateT = TDateTime(46000);  // a value without text does not survive
    RestoreCachedProgram(record, cache, Formats());
    EXPECT_EQ(record.Size, c.expected.Size) << c.what;
    EXPECT_EQ(record.UseSize, c.expected.UseSize) << c.what;
    EXPECT_EQ(record.IconIndex, c.expected.IconIndex) << c.what;
    EXPECT_EQ(record.LastAccessDate, c.expected.LastAccessDate) << c.what;
    EXPECT_EQ(record.InstallDate, L"") << c.what;
    EXPECT_EQ(record.InstallDateT, TDateTime()) << c.what;
  }
}

TEST(SoftwareCacheRestore, WhatAPassStoredComesBack) {
  TSoftInfo analysed = Enumerated();
  TExtIniFile cache;
  StoreAnalysisResult(analysed, Found(), 4, cache, L'.');
  TExtIniFile reread = CacheOf(cache.SaveToText().c_str());

  TSoftInfo next = Enumerated();
  // Restoring with the same '.' formats the store wrote with lets every number read back.
  RestoreCachedProgram(next, reread, Formats());
  EXPECT_EQ(next.Size, analysed.Size);
  EXPECT_EQ(next.UseSize, analysed.UseSize);
  EXPECT_EQ(next.InstallLocation, analysed.InstallLocation);
  EXPECT_EQ(next.DisplayIcon, analysed.DisplayIcon);
  EXPECT_EQ(next.IconIndex, analysed.IconIndex);
  EXPECT_EQ(next.InstallDate, analysed.InstallDate);
  EXPECT_EQ(next.InstallDateT, *TDateTime::FromDate(2026, 3, 4)) << "the day, without the time";
  EXPECT_EQ(next.ImageIndex, 0) << "icons are not cached";
}

}  // namespace
}  // namespace tavik
