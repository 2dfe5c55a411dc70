/*
 * Checks the text helpers that find a program's file in an uninstall command or an icon reference.
 * TableContext stands in for the system: variables, the Windows and system folders and file
 * existence all come from fixed tables, so ExtractProgramFile gives the same result on any
 * machine. The second test covers the pure helpers for a path's folder, the name prefix used to
 * look for executables, and the icon index after a comma.
 */
#include "inventory/program_file_text.h"

#include <gtest/gtest.h>

#include <set>

#include "sys/text.h"

namespace tavik {
namespace {

class TableContext : public ProgramFileContext {
 public:
  bool ExpandVariable(std::wstring_view variable, std::wstring& value) const override {
    // Variables arrive with their percent signs, as the cases show; lowering them lets
    // %SystemRoot% and %windir% match, and any other variable returns false with value untouched.
    std::wstring lower = AsciiLower(variable);
    if (lower == L"%windir%" || lower == L"%systemroot%") value = L"C:\\Windows";
    else if (lower == L"%programfiles%") value = L"C:\\Program Files";
    else return false;
    return true;
  }
  std::wstring WindowsFolder() const override { return L"C:\\Windows"; }
  std::wstring SystemFolder() const override { return L"C:\\Windows\\system32"; }
  // The lookup is an exact, case-sensitive set match, so entries must be spelled as the code under
  // test builds them, e.g. with the lower-case system32 that SystemFolder returns.
  bool FileExists(const std::wstring& path) const override { return files.count(path) != 0; }
  std::set<std::wstring> files = {L"C:\\Windows\\system32\\shell32.dll", L"C:\\Tools\\t.dll"};
};

TEST(ProgramFileText, CommandLinesAndIconReferences) {
  TableContext context;
  struct Case { const wchar_t* in; const wchar_t* out; } cases[] = {
      {L"\"C:\\Program Files\\Notes\\uninst.exe\" /S", L"C:\\Program Files\\Notes\\uninst.exe"},
      {L"C:\\Program Files\\Notes\\notes.exe,0", L"C:\\Program Files\\Notes\\notes.exe"},
      {L"\"C:\\Notes\\notes.exe\",-101", L"C:\\Notes\\notes.exe"},
      {L"%windir%\\system32\\x.exe,2", L"C:\\Windows\\system32\\x.exe"},
      {L"%SystemRoot%\\regedit.exe", L"C:\\Windows\\regedit.exe"},
      {L"%ProgramFiles%\\\\Tool\\t.exe", L"C:\\Program Files\\Tool\\t.exe"},
      {L"\\SystemRoot\\system32\\svc.exe", L"C:\\Windows\\system32\\svc.exe"},
      {L"\\??\\C:\\Drivers\\d.sys", L"C:\\Drivers\\d.sys"},
      {L"C:\\Tool\\app.exe %1", L"C:\\Tool\\app.exe"},
      {L"C:\\Tool\\app.exe -uninstall", L"C:\\Tool\\app.exe"},
      // A hyphen inside the path is not a switch.
      {L"C:\\my-tool\\app.exe -s", L"C:\\my-tool\\app.exe"},
      {L"C:\\my-tool\\app.exe", L"C:\\my-tool\\app.exe"},
      // Text before the drive letter is dropped.
      {L"open C:\\Tool\\app.exe", L"C:\\Tool\\app.exe"},
      {L"!! \"C:\\Tool\\app.exe\" !!", L"C:\\Tool\\app.exe"},
      {L"; C:\\Tool\\app.exe", L"C:\\Tool\\app.exe"},
      // rundll32: the DLL when it exists as named, below the Windows or the system folder.
      {L"rundll32.exe shell32.dll,Control_RunDLL", L"C:\\Windows\\system32\\shell32.dll"},
      {L"RunDll32.exe C:\\Tools\\t.dll,Uninstall", L"C:\\Tools\\t.dll"},
      {L"rundll32.exe missing.dll,Entry", L"rundll32.exe missing.dll"},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ExtractProgramFile(c.in, context), c.out) << "input: " << ToUtf8(c.in);
}

TEST(ProgramFileText, FolderPrefixAndIconIndex) {
  EXPECT_EQ(FolderOfPath(L"C:\\A\\b.exe"), L"C:\\A\\");
  EXPECT_EQ(FolderOfPath(L"C:b.exe"), L"C:");
  EXPECT_EQ(FolderOfPath(L"b.exe"), L"");

  struct Prefix { const wchar_t* name; const wchar_t* prefix; } prefixes[] = {
      {L"Lumen Notes", L"Lumen"}, {L"A B", L"A "}, {L"Go", L"Go"}, {L"   ", L""}, {L"", L""}};
  for (const auto& p : prefixes)
    EXPECT_EQ(ExecutableSearchPrefix(p.name), p.prefix) << ToUtf8(p.name);

  // Only the text after the last comma counts; anything that is no 32-bit integer, including
  // nothing or a lone minus, gives 0, while INT32_MIN itself is kept.
  struct Index { const wchar_t* reference; int index; } indexes[] = {
      {L"C:\\x.exe,-101", -101}, {L"C:\\x.exe, 3 ", 3}, {L"C:\\x.exe", 0}, {L"C:\\x.exe,abc", 0},
      {L"a,b,7", 7}, {L"x,", 0}, {L"x,-", 0}, {L"x,99999999999", 0}, {L"x,-2147483648", INT32_MIN}};
  for (const auto& i : indexes) EXPECT_EQ(IconIndexOf(i.reference), i.index) << ToUtf8(i.reference);
}

}  // namespace
}  // namespace tavik
