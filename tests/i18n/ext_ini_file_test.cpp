#include "i18n/ext_ini_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sys/text.h"

namespace tavik {
namespace {

using Lines = std::vector<std::wstring>;

TExtIniFile Loaded(std::wstring_view text) {
  TExtIniFile ini;
  ini.LoadFromText(text);
  return ini;
}

// The saved text shows exactly what parsing kept: every section and every stored line.
TEST(ExtIniParse, KeepsSkipsOrStoresEachLine) {
  struct Case { const wchar_t* text; const wchar_t* saved; } cases[] = {
      {L"", L""},
      {L"\r\n  \r\n", L""},
      // Blanks around the key, the "=" and the value go; blanks inside the value stay.
      {L"[s]\r\n  key name  =  a  value \t\r\n", L"[s]\r\nkey name=a  value\r\n\r\n"},
      // The key ends at the first "=".
      {L"[s]\nk = a = b\n", L"[s]\r\nk=a = b\r\n\r\n"},
      {L"[s]\n=v\nk=\n", L"[s]\r\n=v\r\nk=\r\n\r\n"},
      // Lines before the first section are dropped, keys or not.
      {L"k=v\nraw\n[s]\nx=1\n", L"[s]\r\nx=1\r\n\r\n"},
      // Comments and blank lines are not kept.
      {L"[s]\n; note\n  ;indented=1\n\n\nk=v\n", L"[s]\r\nk=v\r\n\r\n"},
      // A line without "=" is stored trimmed.
      {L"[s]\n  raw  text \n", L"[s]\r\nraw  text\r\n\r\n"},
      // Section names are trimmed inside the brackets; "[]" is a section with an empty name.
      {L"[ spaced name ]\n[]\nk=v\n", L"[spaced name]\r\n\r\n[]\r\nk=v\r\n\r\n"},
      // A header needs both brackets at the ends of the trimmed line.
      {L"[s]\n[a]b\n[\n]\n x[y] \n", L"[s]\r\n[a]b\r\n[\r\n]\r\nx[y]\r\n\r\n"},
      {L"[s]\n[a=b]\n", L"[s]\r\n\r\n[a=b]\r\n\r\n"},
      // CR, LF and CRLF end lines; the last line needs no line end.
      {L"[s]\rk=1\nj=2\r\nl=3", L"[s]\r\nk=1\r\nj=2\r\nl=3\r\n\r\n"},
      // Control characters count as blanks.
      {L"\t[s]\x01\n\x02k\x1f=\tv\x7f", L"[s]\r\nk=v\x7f\r\n\r\n"},
      // The same header twice makes two sections, both saved.
      {L"[s]\nk=1\n[S]\nk=2\n", L"[s]\r\nk=1\r\n\r\n[S]\r\nk=2\r\n\r\n"},
      {L"[\u041f\u0440\u0438]\n\u043a\u043b\u044e\u0447 = \u4e2d\u6587\n",
       L"[\u041f\u0440\u0438]\r\n\u043a\u043b\u044e\u0447=\u4e2d\u6587\r\n\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Loaded(c.text).SaveToText(), c.saved) << "text: " << ToUtf8(c.text);
}

TEST(ExtIniParse, LoadingReplacesTheDocument) {
  TExtIniFile ini;
  ini.WriteString(L"old", L"k", L"v");
  ini.LoadFromText(L"[new]\nk=w\n");
  EXPECT_FALSE(ini.SectionExists(L"old"));
  EXPECT_EQ(ini.ReadString(L"new", L"k", L""), L"w");
  ini.Clear();
  EXPECT_EQ(ini.SaveToText(), L"");
  EXPECT_FALSE(ini.SectionExists(L"new"));
}

TEST(ExtIniLookup, IgnoresAsciiCaseAndFindsTheFirst) {
  const TExtIniFile ini = Loaded(
      L"[Main]\nName=first\nname=second\nraw line\n=empty key\n"
      L"[MAIN]\nName=other section\nOnly=here\n"
      L"[\u00e4]\nk=small a umlaut\n"
      L"[Dup]\nk=1\n");
  struct Case { const wchar_t* section; const wchar_t* key; const wchar_t* value; } cases[] = {
      {L"Main", L"Name", L"first"},
      {L"main", L"NAME", L"first"},
      {L"mAiN", L"nAmE", L"first"},
      {L"Main", L"Only", L"<default>"},  // only in the second section of that name
      {L"Main", L"raw line", L"<default>"},
      {L"Main", L"", L"empty key"},
      {L"Main", L"Missing", L"<default>"},
      {L"Missing", L"Name", L"<default>"},
      {L"\u00e4", L"K", L"small a umlaut"},
      {L"\u00c4", L"k", L"<default>"},  // only ASCII letters are folded
      {L"Dup", L"k", L"1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, L"<default>"), c.value)
        << "section: " << ToUtf8(c.section) << ", key: " << ToUtf8(c.key);
  EXPECT_TRUE(ini.SectionExists(L"MAIN"));
  EXPECT_TRUE(ini.SectionExists(L"dup"));
  EXPECT_FALSE(ini.SectionExists(L"Mai"));
}

TEST(ExtIniWrite, ReplacesTheFirstLineOrAppends) {
  TExtIniFile ini = Loaded(L"[A]\nk=1\nK=2\nraw\n[a]\nk=3\n[B]\nx=1\n");
  ini.WriteString(L"a", L"K", L"new");     // the first line named k of the first section
  ini.WriteString(L"A", L"added", L"v=w");  // appended, the value kept whole
  ini.WriteString(L"C", L"key", L"");       // a new section at the end
  ini.WriteString(L"c", L"KEY", L"2");
  EXPECT_EQ(ini.SaveToText(),
            L"[A]\r\nK=new\r\nK=2\r\nraw\r\nadded=v=w\r\n\r\n"
            L"[a]\r\nk=3\r\n\r\n"
            L"[B]\r\nx=1\r\n\r\n"
            L"[C]\r\nKEY=2\r\n\r\n");
  EXPECT_EQ(ini.ReadString(L"A", L"added", L""), L"v=w");
  EXPECT_EQ(ini.ReadString(L"c", L"key", L""), L"2");
}

TEST(ExtIniWrite, NamesAndValuesAreReadBackAsWritten) {
  TExtIniFile ini;
  ini.WriteString(L" padded ", L"k", L"  inner  ");
  ini.WriteString(L"s", L"", L"no name");
  EXPECT_EQ(ini.ReadString(L" padded ", L"k", L""), L"  inner  ");
  EXPECT_FALSE(ini.SectionExists(L"padded"));
  EXPECT_EQ(ini.ReadString(L"s", L"", L""), L"no name");
  // A key with "=" cannot be stored as one: the line is named by its part before the "=", as
  // it would be after saving and loading.
  ini.WriteString(L"s", L"a=b", L"c");
  EXPECT_EQ(ini.ReadString(L"s", L"a=b", L"<default>"), L"<default>");
  EXPECT_EQ(ini.ReadString(L"s", L"a", L""), L"b=c");
}

// Display names and paths come from the registry and may hold line breaks: saved as they are,
// they would split the line and could forge a section of their own.
TEST(ExtIniWrite, LineBreaksCannotSplitASavedLine) {
  TExtIniFile ini;
  ini.WriteString(L"Tool\r\n[Other", L"Location", L"C:\\a\r\n[Other]\nMD5=0\rx");
  ini.WriteString(L"Other", L"MD5", L"1");
  EXPECT_EQ(ini.ReadString(L"Tool\r\n[Other", L"Location", L""), L"C:\\a\r\n[Other]\nMD5=0\rx");
  const std::wstring saved = ini.SaveToText();
  EXPECT_EQ(saved,
            L"[Tool  [Other]\r\nLocation=C:\\a  [Other] MD5=0 x\r\n\r\n"
            L"[Other]\r\nMD5=1\r\n\r\n");
  TExtIniFile reloaded = Loaded(saved);
  EXPECT_EQ(reloaded.SaveToText(), saved);
  EXPECT_EQ(reloaded.ReadString(L"Other", L"MD5", L""), L"1");
}

TEST(ExtIniSections, ListsNamesLinesAndSections) {
  const TExtIniFile ini = Loaded(L"[One]\nb = 2\nraw\n=3\na=1\n[Two]\n[one]\nz=9\n");
  Lines list = {L"sentinel"};
  ini.ReadSection(L"ONE", list);
  EXPECT_EQ(list, (Lines{L"b", L"", L"", L"a"}));
  ini.ReadSectionValues(L"one", list);
  EXPECT_EQ(list, (Lines{L"b=2", L"raw", L"=3", L"a=1"}));
  ini.ReadSections(list);
  EXPECT_EQ(list, (Lines{L"One", L"Two", L"one"}));

  for (const wchar_t* section : {L"Two", L"Missing"}) {
    list = {L"sentinel"};
    ini.ReadSection(section, list);
    EXPECT_TRUE(list.empty()) << ToUtf8(section);
    list = {L"sentinel"};
    ini.ReadSectionValues(section, list);
    EXPECT_TRUE(list.empty()) << ToUtf8(section);
  }
  list = {L"sentinel"};
  TExtIniFile().ReadSections(list);
  EXPECT_TRUE(list.empty());

  struct Case { const wchar_t* section; const wchar_t* key; bool exists; } cases[] = {
      {L"one", L"B", true},   {L"One", L"a", true},      {L"One", L"z", false},
      {L"One", L"raw", false}, {L"One", L"", true},      // raw lines list an empty name
      {L"Two", L"", false},   {L"Missing", L"a", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ini.ValueExists(c.section, c.key), c.exists)
        << "section: " << ToUtf8(c.section) << ", key: " << ToUtf8(c.key);
}

TEST(ExtIniSections, ErasingUncoversTheNextOfTheSameName) {
  TExtIniFile ini = Loaded(L"[A]\nk=1\nk=2\nj=0\n[B]\nx=1\n[a]\nk=3\n[C]\ny=1\n");
  ini.DeleteKey(L"a", L"K");
  EXPECT_EQ(ini.ReadString(L"A", L"k", L""), L"2");
  EXPECT_EQ(ini.ReadString(L"A", L"j", L""), L"0");  // the lines after it moved up
  ini.DeleteKey(L"A", L"k");
  EXPECT_EQ(ini.ReadString(L"A", L"k", L"<default>"), L"<default>");
  ini.DeleteKey(L"A", L"missing");
  ini.DeleteKey(L"Missing", L"j");
  EXPECT_EQ(ini.SaveToText(), L"[A]\r\nj=0\r\n\r\n[B]\r\nx=1\r\n\r\n[a]\r\nk=3\r\n\r\n"
                              L"[C]\r\ny=1\r\n\r\n");

  ini.EraseSection(L"A");
  EXPECT_EQ(ini.ReadString(L"A", L"k", L""), L"3");
  EXPECT_EQ(ini.ReadString(L"C", L"y", L""), L"1");  // the sections after it moved up
  ini.WriteString(L"A", L"k", L"4");
  ini.EraseSection(L"Missing");
  EXPECT_EQ(ini.SaveToText(), L"[B]\r\nx=1\r\n\r\n[a]\r\nk=4\r\n\r\n[C]\r\ny=1\r\n\r\n");
  ini.EraseSection(L"a");
  EXPECT_FALSE(ini.SectionExists(L"A"));
  ini.WriteString(L"A", L"k", L"5");
  EXPECT_EQ(ini.SaveToText(), L"[B]\r\nx=1\r\n\r\n[C]\r\ny=1\r\n\r\n[A]\r\nk=5\r\n\r\n");
}

TEST(ExtIniTyped, IntegersAreDecimalOrHexadecimal) {
  struct Case { const wchar_t* text; int64_t value; } cases[] = {
      {L"42", 42},
      {L"-7", -7},
      {L"+5", 5},
      {L"007", 7},
      {L"0x1F", 31},
      {L"0XfF", 255},
      {L"0x7FFFFFFFFFFFFFFF", INT64_MAX},
      {L"0xFFFFFFFFFFFFFFFF", -1},
      {L"0x00000000000000010", 16},
      {L"9223372036854775807", INT64_MAX},
      {L"-9223372036854775808", INT64_MIN},
      {L"0x", -99},
      {L"0x10000000000000000", -99},
      {L"0x-1", -99},
      {L"-0x1", -99},
      {L"9223372036854775808", -99},
      {L"-9223372036854775809", -99},
      {L"99999999999999999999", -99},
      {L"", -99},
      {L"-", -99},
      {L"12a", -99},
      {L"1.5", -99},
      {L"1 2", -99},
      {L"$10", -99},
      {L"\u0663", -99},  // a digit, but not an ASCII one
  };
  for (const auto& c : cases) {
    TExtIniFile ini;
    ini.WriteString(L"s", L"k", c.text);
    EXPECT_EQ(ini.ReadInteger(L"s", L"k", -99), c.value) << "text: " << ToUtf8(c.text);
  }
  TExtIniFile ini;
  EXPECT_EQ(ini.ReadInteger(L"s", L"missing", 5), 5);
  ini.WriteInteger(L"s", L"k", INT64_MIN);
  EXPECT_EQ(ini.ReadString(L"s", L"k", L""), L"-9223372036854775808");
  ini.WriteInteger(L"s", L"k", 1234567890123);
  EXPECT_EQ(ini.ReadString(L"s", L"k", L""), L"1234567890123");
}

TEST(ExtIniTyped, BooleansAreIntegers) {
  struct Case { const wchar_t* text; bool whenDefaultFalse; bool whenDefaultTrue; } cases[] = {
      {L"1", true, true},     {L"0", false, false},  {L"2", true, true},
      {L"-1", true, true},    {L"0x0", false, false}, {L"true", false, true},
      {L"", false, true},
  };
  for (const auto& c : cases) {
    TExtIniFile ini;
    ini.WriteString(L"s", L"k", c.text);
    EXPECT_EQ(ini.ReadBool(L"s", L"k", false), c.whenDefaultFalse) << "text: " << ToUtf8(c.text);
    EXPECT_EQ(ini.ReadBool(L"s", L"k", true), c.whenDefaultTrue) << "text: " << ToUtf8(c.text);
  }
  TExtIniFile ini;
  ini.WriteBool(L"s", L"yes", true);
  ini.WriteBool(L"s", L"no", false);
  EXPECT_EQ(ini.SaveToText(), L"[s]\r\nyes=1\r\nno=0\r\n\r\n");
}

TEST(ExtIniTyped, FloatsReadWithTheGivenSeparator) {
  const double kDefault = -99.5;
  struct Case { const wchar_t* text; wchar_t separator; double value; } cases[] = {
      {L"1.5", L'.', 1.5},
      {L"1,5", L',', 1.5},
      {L"-0,25", L',', -0.25},
      {L"+2", L'.', 2},
      {L",5", L',', 0.5},
      {L"5,", L',', 5},
      {L"1e3", L'.', 1000},
      {L"1,5E-3", L',', 0.0015},
      {L"2.5e+2", L'.', 250},
      {L"45000.75", L'.', 45000.75},
      {L"1.5", L',', kDefault},  // not the separator asked for
      {L"1,5", L'.', kDefault},
      {L"1.2.3", L'.', kDefault},
      {L"", L'.', kDefault},
      {L"-", L'.', kDefault},
      {L".", L'.', kDefault},
      {L"e3", L'.', kDefault},
      {L"1e", L'.', kDefault},
      {L"1e+", L'.', kDefault},
      {L"abc", L'.', kDefault},
      {L"1 000", L'.', kDefault},
      {L"inf", L'.', kDefault},
      {L"nan", L'.', kDefault},
      {L"1e999", L'.', kDefault},
      {L"0x10", L'.', kDefault},
  };
  for (const auto& c : cases) {
    TExtIniFile ini;
    ini.WriteString(L"s", L"k", c.text);
    EXPECT_EQ(ini.ReadFloat(L"s", L"k", kDefault, c.separator), c.value)
        << "text: " << ToUtf8(c.text) << ", separator: " << char(c.separator);
  }
  EXPECT_EQ(TExtIniFile().ReadFloat(L"s", L"k", kDefault, L'.'), kDefault);
}

TEST(ExtIniTyped, FloatsWriteFifteenSignificantDigits) {
  struct Case { double value; wchar_t separator; const wchar_t* text; bool exact; } cases[] = {
      {0.5, L',', L"0,5", true},
      {1234.5, L'.', L"1234.5", true},
      {-0.125, L',', L"-0,125", true},
      {100, L'.', L"100", true},
      {0, L'.', L"0", true},
      {40587.5, L'.', L"40587.5", true},  // a day number with half a day
      {0.0001, L'.', L"0.0001", true},
      {1.0 / 3, L'.', L"0.333333333333333", false},
      {2.0 / 3, L',', L"0,666666666666667", false},
      {123456789012345678.0, L'.', L"1.23456789012346e+17", false},
      {1e20, L',', L"1e+20", true},
      {1e-5, L'.', L"1e-05", true},
  };
  for (const auto& c : cases) {
    TExtIniFile ini;
    ini.WriteFloat(L"s", L"k", c.value, c.separator);
    EXPECT_EQ(ini.ReadString(L"s", L"k", L""), c.text) << "value: " << c.value;
    const double back = ini.ReadFloat(L"s", L"k", -99.5, c.separator);
    if (c.exact)
      EXPECT_EQ(back, c.value) << "value: " << c.value;
    else
      EXPECT_NEAR(back, c.value, std::fabs(c.value) * 1e-14) << "value: " << c.value;
  }
}

TEST(ExtIniEncoding, ByteOrderMarkChoosesTheEncoding) {
  struct Case { std::string bytes; TextEncoding encoding; size_t length; } cases[] = {
      {"\xEF\xBB\xBF[s]", TextEncoding::Utf8, 3},
      {"\xFF\xFE[\0", TextEncoding::Utf16LE, 2},
      {"\xFE\xFF\0[", TextEncoding::Utf16BE, 2},
      {"\xFF\xFE", TextEncoding::Utf16LE, 2},
      {"\xEF\xBB", TextEncoding::Ansi, 0},
      {"\xEF\xBB[", TextEncoding::Ansi, 0},
      {"\xFF", TextEncoding::Ansi, 0},
      {"[s]", TextEncoding::Ansi, 0},
      {"", TextEncoding::Ansi, 0},
  };
  for (const auto& c : cases) {
    ByteOrderMark mark = DetectByteOrderMark(c.bytes);
    EXPECT_EQ(mark.encoding, c.encoding) << "bytes: " << testing::PrintToString(c.bytes);
    EXPECT_EQ(mark.length, c.length) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(ExtIniEncoding, DecodesUtf8AndUtf16) {
  using namespace std::string_literals;
  struct Case { std::string bytes; TextEncoding encoding; std::wstring text; } cases[] = {
      {"A\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80"s, TextEncoding::Utf8, L"A\u00e4\u4e2d\U0001F600"},
      {"A\xFF"s, TextEncoding::Utf8, L"A\uFFFD"},
      {"A\0\xE4\0\x2D\x4E\x3D\xD8\x00\xDE\r\0\n\0"s, TextEncoding::Utf16LE,
       L"A\u00e4\u4e2d\U0001F600\r\n"},
      {"\0A\0\xE4\x4E\x2D\xD8\x3D\xDE\x00"s, TextEncoding::Utf16BE, L"A\u00e4\u4e2d\U0001F600"},
      {"A\0B"s, TextEncoding::Utf16LE, L"A\uFFFD"},  // a trailing odd byte
      {""s, TextEncoding::Utf16BE, L""},
      {"\xE4"s, TextEncoding::Ansi, L""},  // the platform code converts ANSI text
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecodeUnicodeText(c.bytes, c.encoding), c.text)
        << "bytes: " << testing::PrintToString(c.bytes);
}

}  // namespace
}  // namespace tavik
