#include "inventory/program_attributes.h"

#include <gtest/gtest.h>

#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/registry_text.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::ScratchFolder;

// A program folder with an uninstaller, a program file, a log and a DLL.
class ProgramAttributes : public ::testing::Test {
 protected:
  ProgramAttributes() : folder_(L"TavikTest Program Dir") {
    for (const wchar_t* name : {L"uninst.exe", L"Lumen Notes.exe", L"ST6UNST.LOG", L"helper.dll",
                                L"readme.txt"})
      folder_.WriteFile(name);
  }
  std::wstring In(const std::wstring& name) const { return folder_.Path() + L"\\" + name; }
  std::wstring UpperFolder() const { return AsciiUpper(folder_.Path()) + L"\\"; }
  ScratchFolder folder_;
};

TEST_F(ProgramAttributes, UninstallerFolderFromTheCommand) {
  struct Case { std::wstring command; std::wstring readme; std::wstring folder; } cases[] = {
      {L"\"" + In(L"uninst.exe") + L"\" /S", L"", UpperFolder()},
      // Unquoted, with blanks in the path and switches after the program.
      {In(L"uninst.exe") + L" /x /quiet", L"", UpperFolder()},
      // rundll32 is removed wherever it stands; the DLL before the comma names the folder.
      {L"RunDll32.exe " + In(L"helper.dll") + L",Uninstall", L"", UpperFolder()},
      // The Visual Basic uninstaller: its log file's folder.
      {L"C:\\windows\\ST6UNST.EXE -n \"" + In(L"ST6UNST.LOG") + L"\"", L"", UpperFolder()},
      // Installer packages: the folder of "Readme", as stored; none without it.
      {L"MsiExec.exe /X{7A3C0E11-0000-4000-8000-00000000B001}", In(L"readme.txt"),
       folder_.Path() + L"\\"},
      {L"msiexec.exe /i{7A3C0E11-0000-4000-8000-00000000B001}", L"", L""},
      // A folder that is no program's own, or none at all.
      {L"C:\\windows\\notepad.exe /uninstall", L"", L""},
      {L"C:\\Program Files\\TavikTest Gone\\u.exe", L"", L""},
      {L"", L"", L""},
  };
  for (const auto& c : cases) {
    TSoftInfo record;
    record.UninstallString = c.command;
    record.Readme = c.readme;
    EXPECT_EQ(UninstallerFolder(record), c.folder) << ToUtf8(c.command);
  }
}

TEST_F(ProgramAttributes, UninstallerDateAndGuessedInstallDate) {
  TSoftInfo record;
  record.UninstallString = L"\"" + In(L"uninst.exe") + L"\" /S";
  TDateTime date = UninstallerFileDate(record);
  TDateTime now = LocalNow();
  EXPECT_GT(date.Days(), now.Days() - 1.0);
  EXPECT_LE(date.Days(), now.Days() + 1e-6);
  GuessedDate guess = GuessInstallDate(record);
  EXPECT_EQ(guess.date, date);
  EXPECT_EQ(guess.text, FormatShortDate(date));

  // A toolbar's date is its file's; an installer package without "Readme" has none.
  TSoftInfo toolbar;
  toolbar.IsToolbar = true;
  toolbar.UninstallString = L"C:\\missing\\u.exe";
  toolbar.ToolbarFile = In(L"helper.dll");
  EXPECT_FALSE(UninstallerFileDate(toolbar).IsZero());
  TSoftInfo package;
  package.UninstallString = L"MsiExec.exe /X{7A3C0E11-0000-4000-8000-00000000B001}";
  EXPECT_TRUE(UninstallerFileDate(package).IsZero());

  // Without an uninstaller file the registry's date text stays, and the icon file's date counts.
  package.InstallDate = L"1/2/2020";
  package.DisplayIcon = In(L"Lumen Notes.exe");
  guess = GuessInstallDate(package);
  EXPECT_EQ(guess.text, L"1/2/2020");
  EXPECT_GT(guess.date.Days(), now.Days() - 1.0);
  package.DisplayIcon = In(L"Lumen Notes.exe") + L",0";  // not a file name as it stands
  EXPECT_TRUE(GuessInstallDate(package).date.IsZero());
}

TEST_F(ProgramAttributes, IconFiles) {
  struct Case { std::wstring icon; std::wstring command; std::wstring name; IconFile expected; }
  cases[] = {
      {L"\"" + In(L"Lumen Notes.exe") + L"\",-101", L"", L"", {In(L"Lumen Notes.exe"), -101}},
      {In(L"Lumen Notes.exe"), L"", L"", {In(L"Lumen Notes.exe"), 0}},
      {L"C:\\windows\\\\notepad.exe,2", L"", L"", {L"C:\\windows\\notepad.exe", 2}},
      {L"C:\\missing\\app.exe,3", L"", L"", {L"", 3}},
      // No icon text: an executable in the uninstaller's folder that begins like the name.
      {L"", L"\"" + In(L"uninst.exe") + L"\"", L"Lumen Notes Pro", {In(L"Lumen Notes.exe"), 0}},
      // Nothing like the name: the uninstall command itself.
      {L"", L"\"" + In(L"uninst.exe") + L"\" /S", L"Orbit", {In(L"uninst.exe"), 0}},
  };
  for (const auto& c : cases) {
    TSoftInfo record;
    record.DisplayIcon = c.icon;
    record.UninstallString = c.command;
    record.DisplayName = c.name;
    IconFile icon = IconFileOf(record);
    EXPECT_TRUE(EqualsIgnoreCase(icon.file, c.expected.file))
        << ToUtf8(c.icon) << " -> " << ToUtf8(icon.file);
    EXPECT_EQ(icon.index, c.expected.index) << ToUtf8(c.icon);
  }
}

TEST_F(ProgramAttributes, InstallerProductIcon) {
  const std::wstring code = L"{7A3C0E11-0000-4000-8000-00000000B002}";
  test::ScratchKey product(HKEY_CLASSES_ROOT, L"Installer\\Products\\" + PackedProductCode(code),
                           false);
  product.SetString(L"", L"ProductIcon", L"%WINDIR%\\notepad.exe");
  TSoftInfo record;
  record.UninstallString = L"MsiExec.exe /X" + code;
  record.KeyPath = L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + code;
  IconFile icon = IconFileOf(record);
  EXPECT_TRUE(EqualsIgnoreCase(icon.file, L"C:\\windows\\notepad.exe")) << ToUtf8(icon.file);
}

TEST_F(ProgramAttributes, Icons) {
  UniqueIcon large, small;
  EXPECT_EQ(ExtractProgramIcons(L"C:\\windows\\notepad.exe", 0, large, small), 0);
  EXPECT_TRUE(large);
  EXPECT_TRUE(small);
  UniqueIcon keptLarge(CopyIcon(large.get()));
  EXPECT_EQ(ExtractProgramIcons(In(L"readme.txt"), 0, large, small), -1);
  EXPECT_EQ(ExtractProgramIcons(L"C:\\missing.exe", 0, large, small), -1);
  EXPECT_TRUE(large);  // a failure leaves the caller's icons alone
  EXPECT_TRUE(FileIconHandle(L"\"C:\\windows\\notepad.exe\" /p", true));
}

TEST_F(ProgramAttributes, LastUseFollowsTheFileWhenAccessIsTracked) {
  TSoftInfo record;
  record.DisplayIcon = In(L"Lumen Notes.exe");
  // Set the file's last access into the past, so that "now" and the file's time differ.
  HANDLE file = CreateFileW(record.DisplayIcon.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  SYSTEMTIME past = {2020, 1, 3, 1, 12, 0, 0, 0};
  FILETIME pastTime;
  SystemTimeToFileTime(&past, &pastTime);
  SetFileTime(file, nullptr, &pastTime, nullptr);
  CloseHandle(file);

  test::SavedValue tracking(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\FileSystem",
                            L"NtfsDisableLastAccessUpdate", true);
  DWORD on = 0, off = 1;
  tracking.Set(REG_DWORD, &on, sizeof(on));
  TDateTime used = LastUseDate(record);
  EXPECT_LT(used.Days(), LocalNow().Days() - 100) << used.Days();
  tracking.Set(REG_DWORD, &off, sizeof(off));
  EXPECT_GT(LastUseDate(record).Days(), LocalNow().Days() - 1.0);
}

}  // namespace
}  // namespace tavik
