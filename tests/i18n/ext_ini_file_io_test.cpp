// The INI document against real files of the Wine prefix. The ANSI expectations are those of code
// page 1252, which Wine's default en-US locale uses.
#include "i18n/ext_ini_file.h"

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

std::string Utf16Bytes(std::wstring_view text, bool bigEndian) {
  std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (wchar_t c : text) {
    char hi = char(unsigned(c) >> 8), lo = char(unsigned(c) & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

// Cyrillic and Chinese lie outside code page 1252; the a-umlaut is inside it (0xE4).
const std::wstring kText = L"[\u041f\u0440\u0438\u043c\u0435\u0440]\r\n"
                           L"\u043a\u043b\u044e\u0447 = \u4e2d\u6587 \u00e4\r\n";
const std::wstring kSaved = L"[\u041f\u0440\u0438\u043c\u0435\u0440]\r\n"
                            L"\u043a\u043b\u044e\u0447=\u4e2d\u6587 \u00e4\r\n\r\n";

TEST(ExtIniFileIo, ReadsTheEncodingTheFileAnnounces) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI expectations need code page 1252";
  ScratchFolder folder(L"TavikIniEncodings");
  struct Case { const char* name; std::string bytes; std::wstring saved; } cases[] = {
      {"UTF-16 LE", Utf16Bytes(kText, false), kSaved},
      {"UTF-16 BE", Utf16Bytes(kText, true), kSaved},
      {"UTF-8", "\xEF\xBB\xBF" + ToUtf8(kText), kSaved},
      {"ANSI", "[s]\r\nk=\xE4\x80\r\n", L"[s]\r\nk=\u00e4\u20ac\r\n\r\n"},
      {"UTF-8 without a mark is ANSI", "[s]\nk=\xC3\xA4", L"[s]\r\nk=\u00c3\u00a4\r\n\r\n"},
      {"mark only", "\xFF\xFE", L""},
      {"empty", "", L""},
  };
  for (const auto& c : cases) {
    folder.WriteFile(L"in.ini", c.bytes);
    TExtIniFile ini;
    ini.WriteString(L"before", L"k", L"v");
    ASSERT_TRUE(ini.LoadFromFile(folder.Path() + L"\\in.ini")) << c.name;
    EXPECT_EQ(ini.SaveToText(), c.saved) << c.name;
  }
}

TEST(ExtIniFileIo, SavesAnsiWithDefaultCharacters) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI expectations need code page 1252";
  ScratchFolder folder(L"TavikIniSaveAnsi");
  const std::wstring path = folder.Path() + L"\\SoftwareCache.ini";
  folder.WriteFile(L"SoftwareCache.ini", Utf16Bytes(kText, false));
  TExtIniFile ini;
  ASSERT_TRUE(ini.LoadFromFile(path));
  EXPECT_EQ(ini.ReadString(L"\u041f\u0440\u0438\u043c\u0435\u0440",
                           L"\u043a\u043b\u044e\u0447", L""),
            L"\u4e2d\u6587 \u00e4");
  // Characters without a mapping become "?", never a look-alike: the full-width quote and
  // solidus would otherwise turn into characters that mean something in a path or a command.
  ini.WriteString(L"Tool", L"Location", L"C:\\\uff02x\uff0fy\u0100");
  ASSERT_TRUE(ini.SaveToFile(path));
  EXPECT_EQ(FileBytes(path),
            "[??????]\r\n????" "=?? \xE4\r\n\r\n"
            "[Tool]\r\nLocation=C:\\?x?y?\r\n\r\n");
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::wstring>{L"SoftwareCache.ini"});

  // Saved over again, the file holds only the new text.
  ini.Clear();
  ini.WriteString(L"s", L"k", L"\u00e4");
  ASSERT_TRUE(ini.SaveToFile(path));
  EXPECT_EQ(FileBytes(path), "[s]\r\nk=\xE4\r\n\r\n");
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::wstring>{L"SoftwareCache.ini"});
  TExtIniFile reloaded;
  ASSERT_TRUE(reloaded.LoadFromFile(path));
  EXPECT_EQ(reloaded.ReadString(L"S", L"K", L""), L"\u00e4");
}

TEST(ExtIniFileIo, FailuresReturnFalseAndChangeNothing) {
  ScratchFolder folder(L"TavikIniFailures");
  const std::wstring path = folder.Path() + L"\\in.ini";
  TExtIniFile ini;
  ini.WriteString(L"kept", L"k", L"v");
  const std::wstring before = ini.SaveToText();

  EXPECT_FALSE(ini.LoadFromFile(folder.Path() + L"\\missing.ini"));
  EXPECT_FALSE(ini.LoadFromFile(folder.Path()));  // a folder
  EXPECT_EQ(ini.SaveToText(), before);

  // The file is read with others denied write access: a file that another handle has open for
  // writing cannot be loaded, nor one that is open without read sharing.
  folder.WriteFile(L"in.ini", "[other]\r\nk=w\r\n");
  for (DWORD share : {DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE), DWORD(0)}) {
    HANDLE writer = CreateFileW(path.c_str(), GENERIC_WRITE, share, nullptr, OPEN_EXISTING, 0,
                                nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ini.LoadFromFile(path)) << "share mode " << share;
    CloseHandle(writer);
    EXPECT_EQ(ini.SaveToText(), before) << "share mode " << share;
  }
  // A reader that lets others read does not stand in the way.
  HANDLE reader = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(ini.LoadFromFile(path));
  CloseHandle(reader);
  EXPECT_EQ(ini.ReadString(L"other", L"k", L""), L"w");

  EXPECT_FALSE(ini.SaveToFile(folder.Path() + L"\\absent\\out.ini"));
  EXPECT_EQ(FolderNames(folder.Path()), std::vector<std::wstring>{L"in.ini"});
}

// Sets the user's decimal separator for the lifetime of the object.
class UserDecimalSeparatorOverride {
 public:
  explicit UserDecimalSeparatorOverride(const wchar_t* separator) {
    wchar_t old[8] = {};
    GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old, 8);
    old_ = old;
    set_ = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator) != FALSE;
  }
  ~UserDecimalSeparatorOverride() {
    if (set_) SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_.c_str());
  }
  bool Set() const { return set_; }

 private:
  std::wstring old_;
  bool set_ = false;
};

TEST(ExtIniFileIo, FloatsUseTheUsersDecimalSeparator) {
  for (const wchar_t* separator : {L",", L"."}) {
    UserDecimalSeparatorOverride override(separator);
    ASSERT_TRUE(override.Set()) << ToUtf8(separator);
    TExtIniFile ini;
    ini.WriteFloat(L"s", L"k", 40587.25);
    EXPECT_EQ(ini.ReadString(L"s", L"k", L""), std::wstring(L"40587") + separator + L"25");
    EXPECT_EQ(ini.ReadFloat(L"s", L"k", -1), 40587.25) << ToUtf8(separator);
    ini.WriteString(L"s", L"k", separator[0] == L',' ? L"1.5" : L"1,5");
    EXPECT_EQ(ini.ReadFloat(L"s", L"k", -1), -1) << ToUtf8(separator);
  }
}

}  // namespace
}  // namespace tavik
