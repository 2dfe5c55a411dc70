// Text steps of running and naming programs: the program path at the start of an unquoted
// command line, and the folder variables and launcher split of the program's own commands.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// The text up to and including the earliest executable extension (".exe", ".dll", ".ocx",
// ".sys", ".cpl", ".bpl", ".cmd", ".vbs", ".ser", ".bin", ".drv", ".com", ".bat", ".vxd"), found
// with ASCII letters folded; the text unchanged when it holds none. It turns a command line whose
// program path has blanks and no quotes into the program path. The earliest occurrence wins even
// inside a folder name: "C:\x.com\a.exe" gives "C:\x.com".
std::wstring CutAfterExecutableExtension(std::wstring_view text);

// The folders that the program's own command texts may name.
struct CommandFolders {
  std::wstring windows;  // "%WINDOWS%"
  std::wstring system;   // "%SYSTEM%"
  std::wstring program;  // "%APP%\" and "%APP%/"; with its trailing backslash
};

// Every "%WINDOWS%", "%SYSTEM%", "%APP%\" and "%APP%/" replaced by its folder (names matched as
// written, in capitals).
std::wstring ExpandCommandFolders(std::wstring_view text, const CommandFolders& folders);

// What the shell is asked to open for a command text.
struct ShellOpenRequest {
  std::wstring file;
  std::wstring parameters;  // empty: none
};

// A text whose first 12 characters are "RUNDLL32.EXE" (ASCII letters folded) runs
// "RunDll32.exe" with the text from its 14th character on, at most 255 characters, as its
// parameters; any other text is opened whole as a file.
ShellOpenRequest ShellOpenRequestFor(std::wstring_view text);

}  // namespace tavik
