// Folders of the system and the user, and folder existence. Every function gives the empty string
// (or false) when the system has no answer.
#pragma once

#include <string>

namespace tavik {

std::wstring WindowsFolder();
std::wstring SystemFolder();
std::wstring TempFolder();  // the user's temporary folder, with its trailing backslash
// A CSIDL folder, read without creating it.
std::wstring SpecialFolderPath(int csidl);
std::wstring EnvironmentVariable(const wchar_t* name);
// The text with every "%name%" of the process's environment expanded (ExpandEnvironmentStringsW);
// the text itself when it holds none or cannot be expanded. For values the registry stores as
// expandable; a path from outside is never expanded.
std::wstring ExpandedEnvironmentText(const std::wstring& text);
// The folder of the running executable, with a trailing backslash.
std::wstring ProgramFolder();

bool DirectoryExists(const std::wstring& path);
bool FileExists(const std::wstring& path);

}  // namespace tavik
