#include "sys/file_ops.h"

#include <windows.h>
#include <shellapi.h>
#include <winioctl.h>

#include <vector>

#include "sys/executable_text.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/system_functions.h"
#include "sys/text.h"
#include "sys/url_encode_text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

using GetSystemWow64DirectoryWFn = UINT(WINAPI*)(LPWSTR, UINT);
using GetFinalPathNameByHandleWFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

constexpr wchar_t kShellFoldersKey[] =
    L"\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
// Deeper trees are no program's leftovers; the limit keeps the walk's stack small.
constexpr int kMaxFolderDepth = 256;

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "X:\..." or "\\name..." (UNC, "\\?\" and "\\.\" paths): a path that does not depend on the
// current drive or folder.
bool IsFullyQualified(std::wstring_view path) {
  if (path.size() < 3) return false;
  if (IsAsciiLetter(path[0]) && path[1] == L':' && IsSeparator(path[2])) return true;
  return IsSeparator(path[0]) && IsSeparator(path[1]) && !IsSeparator(path[2]);
}

std::wstring WithoutTrailingBackslashes(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  return path;
}

// The absolute form of a fully qualified path ("." and ".." resolved, slashes turned into
// backslashes), without trailing backslashes; empty for any other path.
std::wstring FullPath(const std::wstring& path) {
  if (!IsFullyQualified(path)) return {};
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      return WithoutTrailingBackslashes(std::move(full));
    }
    full.assign(length, L'\0');
  }
  return {};
}

// A drive root ("C:", also as "\\?\C:" or "\\.\C:") once trailing backslashes are gone.
bool IsDriveRoot(std::wstring_view fullPath) {
  if (fullPath.size() >= 4 && IsSeparator(fullPath[0]) && IsSeparator(fullPath[1]) &&
      (fullPath[2] == L'?' || fullPath[2] == L'.') && IsSeparator(fullPath[3]))
    fullPath.remove_prefix(4);
  return fullPath.size() <= 2;
}

// A full path without the "\\?\" or "\\.\" device prefix, the form in which folders are compared:
// "\\?\C:\x" is "C:\x", "\\?\UNC\server\share" is "\\server\share".
std::wstring WithoutDevicePrefix(const std::wstring& fullPath) {
  if (fullPath.size() < 4 || !IsSeparator(fullPath[0]) || !IsSeparator(fullPath[1]) ||
      (fullPath[2] != L'?' && fullPath[2] != L'.') || !IsSeparator(fullPath[3]))
    return fullPath;
  const std::wstring rest = fullPath.substr(4);
  if (rest.size() >= 4 && EqualsIgnoreCase(rest.substr(0, 3), L"UNC") && IsSeparator(rest[3]))
    return L"\\\\" + rest.substr(4);
  return rest;
}

// The long form of an existing path; empty when the system has none.
std::wstring LongPath(const std::wstring& path) {
  std::wstring longPath(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD length = GetLongPathNameW(path.c_str(), longPath.data(), DWORD(longPath.size()));
    if (length == 0) return {};
    if (length < longPath.size()) {
      longPath.resize(length);
      return WithoutTrailingBackslashes(std::move(longPath));
    }
    longPath.assign(length, L'\0');
  }
  return {};
}

std::wstring Wow64SystemFolder() {
  static const auto getFolder = LookupSystemFunction<GetSystemWow64DirectoryWFn>(
      L"kernel32.dll", "GetSystemWow64DirectoryW");
  if (!getFolder) return {};
  wchar_t folder[MAX_PATH] = {};
  UINT length = getFolder(folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

// The folders that are never a program's own, in their full form.
std::vector<std::wstring> ProtectedFolders() {
  const bool view64 = IsWow64();
  std::vector<std::wstring> folders;
  for (const wchar_t* name : {L"Desktop", L"Start Menu", L"Recent"})
    folders.push_back(ReadRegString(L"HKEY_CURRENT_USER", kShellFoldersKey, name, view64));
  folders.push_back(SystemFolder());
  folders.push_back(Wow64SystemFolder());
  folders.push_back(WindowsFolder());
  for (auto& folder : folders) folder = FullPath(folder);
  return folders;
}

// --- folder deletion

GetFinalPathNameByHandleWFn FinalPathFunction() {
  static const auto getFinalPath = LookupSystemFunction<GetFinalPathNameByHandleWFn>(
      L"kernel32.dll", "GetFinalPathNameByHandleW");
  return getFinalPath;
}

// The path of an open file or folder as the system resolves it, links followed; empty when it
// cannot tell.
std::wstring ResolvedPath(HANDLE handle) {
  const auto getFinalPath = FinalPathFunction();
  if (!getFinalPath) return {};
  std::wstring path(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD length = getFinalPath(handle, path.data(), DWORD(path.size()), 0);
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return WithoutTrailingBackslashes(std::move(path));
    }
    path.assign(length + 1, L'\0');
  }
  return {};
}

UniqueKernelHandle OpenForAttributes(const std::wstring& path, DWORD flags) {
  return UniqueKernelHandle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, flags, nullptr));
}

// Removes a junction or symbolic link itself. Only when the system hands out the link's reparse
// data on a handle opened without following it is it sure that RemoveDirectoryW or DeleteFileW
// acts on the link; otherwise (Wine) the link stays and the result is false.
bool RemoveLink(const std::wstring& path, DWORD attributes) {
  {
    UniqueKernelHandle link =
        OpenForAttributes(path, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS);
    if (!link) return false;
    std::vector<BYTE> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    DWORD returned = 0;
    if (!DeviceIoControl(link.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         DWORD(data.size()), &returned, nullptr))
      return false;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? RemoveDirectoryW(path.c_str()) != FALSE
                                                  : DeleteFileW(path.c_str()) != FALSE;
}

// Whether the file `name` of a folder that resolves to `resolvedFolder` resolves to that folder's
// own entry, so that deleting it deletes nothing elsewhere. Systems before Vista cannot resolve a
// handle; they mark every link as a reparse point, so there is nothing to compare there. Where
// the comparison is possible, a file (or its folder) that cannot be resolved is taken as
// elsewhere.
bool StaysInFolder(const std::wstring& resolvedFolder, const std::wstring& path,
                   const std::wstring& name) {
  if (!FinalPathFunction()) return true;
  if (resolvedFolder.empty()) return false;
  UniqueKernelHandle file = OpenForAttributes(path, FILE_FLAG_BACKUP_SEMANTICS);
  return file && EqualsIgnoreCase(ResolvedPath(file.get()), resolvedFolder + L"\\" + name);
}

bool DeleteTree(const std::wstring& folder, int depth) {
  if (depth > kMaxFolderDepth) return false;
  std::wstring resolvedFolder;
  {
    UniqueKernelHandle handle = OpenForAttributes(folder, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle) resolvedFolder = ResolvedPath(handle.get());
  }
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
  if (find) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      bool removed;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        removed = RemoveLink(path, entry.dwFileAttributes);
      else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        removed = DeleteTree(path, depth + 1);
      else
        removed = StaysInFolder(resolvedFolder, path, name) && DeleteFileW(path.c_str());
      if (!removed) return false;
    } while (FindNextFileW(find.get(), &entry));
  }
  find.reset();
  return RemoveDirectoryW(folder.c_str()) != FALSE;
}

// --- dates

TDateTime FromSystemTime(const SYSTEMTIME& t) {
  CivilDateTime civil{t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  return TDateTime::FromCivil(civil).value_or(TDateTime());
}

TDateTime FromDosDateTime(WORD date, WORD time) {
  CivilDateTime civil{1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F,
                      time >> 11,          (time >> 5) & 0x3F, (time & 0x1F) * 2};
  return TDateTime::FromCivil(civil).value_or(TDateTime());
}

bool IsNtPlatform() {
  OSVERSIONINFOW version = {};
  version.dwOSVersionInfoSize = sizeof(version);
  return GetVersionExW(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string AnsiBytes(const std::wstring& text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr,
                                 nullptr);
  if (size <= 0) return {};
  std::string bytes(size_t(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), bytes.data(), size, nullptr,
                      nullptr);
  return bytes;
}

}  // namespace

bool IsSafeFolder(const std::wstring& folder) {
  if (folder.find(L'%') != std::wstring::npos) return false;
  const std::wstring full = WithoutDevicePrefix(FullPath(folder));
  if (full.empty() || IsDriveRoot(full)) return false;
  const std::wstring longForm = LongPath(full);
  for (const std::wstring& protectedFolder : ProtectedFolders()) {
    if (protectedFolder.empty()) continue;
    // The registry may name a protected folder by its short name: both sides are compared in
    // both forms.
    const std::wstring protectedLong = LongPath(protectedFolder);
    for (const std::wstring* side : {&full, &longForm})
      if (!side->empty() &&
          (EqualsIgnoreCase(*side, protectedFolder) ||
           (!protectedLong.empty() && EqualsIgnoreCase(*side, protectedLong))))
        return false;
  }
  return true;
}

bool DeleteFolderTree(const std::wstring& folder) {
  const std::wstring full = FullPath(folder);
  if (full.empty() || IsDriveRoot(full)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const DWORD attributes = GetFileAttributesW(full.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    SetLastError(ERROR_DIRECTORY);
    return false;
  }
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveLink(full, attributes);
  return DeleteTree(full, 0);
}

bool ScheduleFileOperationOnReboot(const std::wstring& file, const std::wstring& newName,
                                   int mode) {
  if (!IsNtPlatform()) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  const DWORD flags = MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING;
  if (!file.empty()) {
    if (mode == kDeleteOnReboot) return MoveFileExW(file.c_str(), nullptr, flags) != FALSE;
    if (mode == kMoveOnReboot && !newName.empty())
      return MoveFileExW(file.c_str(), newName.c_str(), flags) != FALSE;
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

TDateTime FileDateOf(const std::wstring& file, int which) {
  if (file.empty() || file.find_first_of(L"*?") != std::wstring::npos) return {};
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW(file.c_str(), &entry));
  if (!find) return {};
  const FILETIME& time = which == kFileCreated       ? entry.ftCreationTime
                         : which == kFileLastWritten ? entry.ftLastWriteTime
                                                     : entry.ftLastAccessTime;
  FILETIME local;
  WORD dosDate = 0, dosTime = 0;
  if (!FileTimeToLocalFileTime(&time, &local) || !FileTimeToDosDateTime(&local, &dosDate, &dosTime))
    return {};
  return FromDosDateTime(dosDate, dosTime);
}

TDateTime FileTimeToLocalDateTime(const FILETIME& fileTime) {
  FILETIME local;
  SYSTEMTIME system;
  if (!FileTimeToLocalFileTime(&fileTime, &local) || !FileTimeToSystemTime(&local, &system))
    return {};
  return FromSystemTime(system);
}

void RunCommandLine(const std::wstring& text) {
  const std::wstring command =
      ExpandCommandFolders(text, {WindowsFolder(), SystemFolder(), ProgramFolder()});
  const ShellOpenRequest request = ShellOpenRequestFor(command);
  ShellExecuteW(nullptr, L"open", request.file.c_str(),
                request.parameters.empty() ? nullptr : request.parameters.c_str(), nullptr,
                SW_SHOWNORMAL);
}

std::string UrlEncode(const std::wstring& text) { return UrlEncodeBytes(AnsiBytes(text)); }

}  // namespace tavik
