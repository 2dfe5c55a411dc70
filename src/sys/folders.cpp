/*
 * Wraps system calls that report folders, environment values and file attributes, turning each
 * failure into an empty string or false. Most buffer-filling calls share FillBuffer, which retries
 * with the size the call reports; ProgramFolder grows its own buffer, because its call truncates
 * instead of reporting a size.
 */
#include "sys/folders.h"

#include <windows.h>
#include <shlobj.h>

namespace tavik {

namespace {

// Calls a "fill this buffer" function of the system, growing the buffer when it asks for more.
template <typename Fill>
std::wstring FillBuffer(Fill fill) {
  std::wstring buffer(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    // Each call gives 0 on failure, the length without the null when it fits, or the needed size
    // with the null when it does not; four attempts bound a value that keeps growing between
    // calls.
    DWORD length = fill(buffer.data(), DWORD(buffer.size()));
    if (length == 0) return {};
    if (length < buffer.size()) {
      buffer.resize(length);
      return buffer;
    }
    // A 300-character value first returns 301; the buffer becomes 302, and the next call returns
    // 300, which fits.
    buffer.assign(length + 1, L'\0');
  }
  return {};
}

}  // namespace

std::wstring WindowsFolder() {
  return FillBuffer([](wchar_t* b, DWORD n) { return DWORD(GetWindowsDirectoryW(b, n)); });
}

std::wstring SystemFolder() {
  return FillBuffer([](wchar_t* b, DWORD n) { return DWORD(GetSystemDirectoryW(b, n)); });
}

std::wstring TempFolder() {
  return FillBuffer([](wchar_t* b, DWORD n) { return GetTempPathW(n, b); });
}

std::wstring EnvironmentVariable(const wchar_t* name) {
  return FillBuffer([name](wchar_t* b, DWORD n) { return GetEnvironmentVariableW(name, b, n); });
}

std::wstring SpecialFolderPath(int csidl) {
  wchar_t path[MAX_PATH] = {};
  if (!SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE)) return {};
  return path;
}

std::wstring ProgramFolder() {
  // GetModuleFileNameW truncates silently and returns the buffer size when the path is longer.
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    // Doubling from MAX_PATH gives up once a buffer above 32768 characters has still been too
    // small.
    if (path.size() > 32768) return {};
    path.resize(path.size() * 2);
  }
  size_t slash = path.find_last_of(L"\\/");
  // The separator is kept, so "C:\Tools\app.exe" gives "C:\Tools\".
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool DirectoryExists(const std::wstring& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FileExists(const std::wstring& path) {
  if (path.empty()) return false;
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring ExpandedEnvironmentText(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return text;
  // A null buffer makes the call report the size needed, counting the terminating null.
  const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (size == 0) return text;
  std::wstring expanded(size, L'\0');
  const DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
  // written counts the null too, so one character less drops it; a value above size means the text
  // grew between the two calls.
  if (written == 0 || written > size) return text;
  expanded.resize(written - 1);
  return expanded;
}

}  // namespace tavik
