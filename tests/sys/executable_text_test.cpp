#include "sys/executable_text.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

TEST(ExecutableText, CutsAfterTheEarliestExecutableExtension) {
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      // An unquoted program path with blanks, switches after it.
      {L"C:\\Program Files\\Lumen Notes\\uninst.exe /S /D=C:\\x.dll",
       L"C:\\Program Files\\Lumen Notes\\uninst.exe"},
      // Letter case is folded for the search and kept in the result.
      {L"C:\\Tools\\SETUP.EXE -remove", L"C:\\Tools\\SETUP.EXE"},
      // A folder name holding an extension cuts there.
      {L"C:\\Apps\\my.com tools\\remove.exe /q", L"C:\\Apps\\my.com"},
      {L"C:\\Apps\\x.company\\remove.exe", L"C:\\Apps\\x.com"},
      // The earliest one wins, whichever extension it is.
      {L"D:\\a.bat b.exe", L"D:\\a.bat"},
      {L"rundll32 shell32.dll,Control_RunDLL x.cpl", L"rundll32 shell32.dll"},
      {L"drv.vxd.sys", L"drv.vxd"},
      {L"x.OCX", L"x.OCX"},
      {L"a.bpl a.cmd a.vbs a.ser a.bin a.drv", L"a.bpl"},
      {L"a.ser", L"a.ser"},
      {L"a.bin", L"a.bin"},
      {L"a.drv", L"a.drv"},
      // Nothing to cut: the text is given back unchanged.
      {L"C:\\Program Files\\Orbit\\remove /S", L"C:\\Program Files\\Orbit\\remove /S"},
      {L"notes.ex", L"notes.ex"},
      {L".ex e", L".ex e"},
      {L"", L""},
      // Only ASCII letters fold: a dotless capital I is no "i".
      {L"a.B\u0130N", L"a.B\u0130N"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CutAfterExecutableExtension(c.in), c.out) << "input: " << ToUtf8(c.in);
}

TEST(ExecutableText, CommandFoldersAreReplacedEverywhere) {
  const CommandFolders folders{L"C:\\Windows", L"C:\\Windows\\system32", L"D:\\Tavik\\"};
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"%SYSTEM%\\rstrui.exe", L"C:\\Windows\\system32\\rstrui.exe"},
      {L"%WINDOWS%\\a %WINDOWS%\\b", L"C:\\Windows\\a C:\\Windows\\b"},
      {L"%APP%\\help.chm", L"D:\\Tavik\\help.chm"},
      {L"%APP%/help.chm", L"D:\\Tavik\\help.chm"},
      // "%APP%" stands for the folder only before a separator; names are matched as written.
      {L"%APP%help", L"%APP%help"},
      {L"%system%\\x", L"%system%\\x"},
      {L"no folders", L"no folders"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExpandCommandFolders(c.in, folders), c.out) << "input: " << ToUtf8(c.in);
}

TEST(ExecutableText, RunDllCommandsRunRunDll32WithTheRestAsParameters) {
  struct Case { std::wstring in; const wchar_t* file; std::wstring parameters; } cases[] = {
      {L"RUNDLL32.EXE shell32.dll,Control_RunDLL", L"RunDll32.exe", L"shell32.dll,Control_RunDLL"},
      {L"rundll32.exe advpack.dll,DelNodeRunDLL32 C:\\x", L"RunDll32.exe",
       L"advpack.dll,DelNodeRunDLL32 C:\\x"},
      // The character after the program name is skipped, whatever it is.
      {L"RunDll32.exe,x", L"RunDll32.exe", L"x"},
      {L"RUNDLL32.EXE", L"RunDll32.exe", L""},
      {L"RUNDLL32.EXE ", L"RunDll32.exe", L""},
      // At most 255 characters of parameters.
      {L"RUNDLL32.EXE " + std::wstring(300, L'p'), L"RunDll32.exe", std::wstring(255, L'p')},
      // Anything else is opened whole.
      {L"C:\\Windows\\system32\\rstrui.exe", L"C:\\Windows\\system32\\rstrui.exe", L""},
      {L"RUNDLL32 x", L"RUNDLL32 x", L""},
      {L"C:\\rundll32.exe x", L"C:\\rundll32.exe x", L""},
  };
  for (const auto& c : cases) {
    const ShellOpenRequest request = ShellOpenRequestFor(c.in);
    EXPECT_EQ(request.file, c.file) << "input: " << ToUtf8(c.in);
    EXPECT_EQ(request.parameters, c.parameters) << "input: " << ToUtf8(c.in);
  }
}

}  // namespace
}  // namespace tavik
