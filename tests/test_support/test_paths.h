// Paths the window tests run with: the environment's host paths (the fixtures' folder from
// TAVIK_FIXTURES) as Windows paths, the test program's own folder (the programs built beside
// it), and a path quoted for a command line.
#pragma once

#include <windows.h>

#include <string>

namespace tavik::test {

// A host path ("/work/...") as the prefix's Z: drive sees it; a Windows path as it is.
inline std::wstring WindowsPath(std::wstring path) {
  if (!path.empty() && path[0] == L'/') {
    for (wchar_t& c : path)
      if (c == L'/') c = L'\\';
    path = L"Z:" + path;
  }
  return path;
}

// An environment variable that names a path; empty when it is not set.
inline std::wstring Environment(const wchar_t* name) {
  wchar_t buffer[2048] = {};
  const DWORD length = GetEnvironmentVariableW(name, buffer, 2048);
  return length == 0 || length >= 2048 ? L"" : WindowsPath(buffer);
}

// The folder of the installers and packages the build made for the tests.
inline std::wstring FixturesFolder() { return Environment(L"TAVIK_FIXTURES"); }

// The test program's folder, where tavik-cli and the helper programs are built.
inline std::wstring TestFolder() {
  wchar_t path[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring folder = path;
  return folder.substr(0, folder.find_last_of(L'\\'));
}

inline std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

}  // namespace tavik::test
