// The program file that a command line or an icon reference names: "rundll32.exe x.dll,Entry",
// "\SystemRoot\system32\x.exe", "%windir%\x.exe,0", quoted paths with switches, and so on.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// What the reading needs of the machine: the platform answers with the real one, tests with a
// table.
class ProgramFileContext {
 public:
  virtual ~ProgramFileContext() = default;
  // The process environment's value of "%name%" (the whole variable, percent signs included);
  // false when it cannot be expanded.
  virtual bool ExpandVariable(std::wstring_view variable, std::wstring& value) const = 0;
  virtual std::wstring WindowsFolder() const = 0;
  virtual std::wstring SystemFolder() const = 0;
  virtual bool FileExists(const std::wstring& path) const = 0;
};

// The file named by `text` (the path may not exist).
std::wstring ExtractProgramFile(std::wstring_view text, const ProgramFileContext& context);

// The folder part of a path, with its trailing backslash ("C:\A\b.exe" -> "C:\A\").
std::wstring FolderOfPath(std::wstring_view path);

// How many leading characters of a program's name make its executable's search prefix: as many
// as the name has characters other than blanks, at most five.
std::wstring ExecutableSearchPrefix(std::wstring_view displayName);

// The icon index of an icon reference "file,index": the trimmed text after the last comma as a
// number, 0 when it is not one.
int IconIndexOf(std::wstring_view reference);

}  // namespace tavik
