#include "sys/folder_entry.h"

#include "sys/handles.h"
#include "sys/system_functions.h"
#include "sys/text.h"

namespace tavik {

namespace {

using GetFinalPathNameByHandleWFn = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);

GetFinalPathNameByHandleWFn FinalPathFunction() {
  static const auto getFinalPath = LookupSystemFunction<GetFinalPathNameByHandleWFn>(
      L"kernel32.dll", "GetFinalPathNameByHandleW");
  return getFinalPath;
}

// The path of a file or folder as the system resolves it, links followed, without trailing
// backslashes; empty when it cannot be opened or resolved.
std::wstring ResolvedPath(const std::wstring& path, GetFinalPathNameByHandleWFn getFinalPath) {
  UniqueKernelHandle handle(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                        nullptr));
  if (!handle) return {};
  std::wstring resolved(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD length = getFinalPath(handle.get(), resolved.data(), DWORD(resolved.size()), 0);
    if (length == 0) return {};
    if (length < resolved.size()) {
      resolved.resize(length);
      while (!resolved.empty() && resolved.back() == L'\\') resolved.pop_back();
      return resolved;
    }
    resolved.assign(length + 1, L'\0');  // too small: `length` counts the terminating null
  }
  return {};
}

}  // namespace

bool IsOwnFolderEntry(const std::wstring& folder, const WIN32_FIND_DATAW& entry) {
  if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  // Systems before Vista cannot resolve a handle; they mark every link as a reparse point.
  const auto getFinalPath = FinalPathFunction();
  if (!getFinalPath) return true;
  std::wstring base = folder;
  while (!base.empty() && base.back() == L'\\') base.pop_back();
  const std::wstring resolvedFolder = ResolvedPath(base, getFinalPath);
  const std::wstring resolvedEntry = ResolvedPath(base + L"\\" + entry.cFileName, getFinalPath);
  return !resolvedFolder.empty() &&
         EqualsIgnoreCase(resolvedEntry, resolvedFolder + L"\\" + entry.cFileName);
}

bool IsOwnPath(const std::wstring& path, DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return false;
  const auto getFinalPath = FinalPathFunction();
  if (!getFinalPath) return true;
  std::wstring plain = path;
  while (plain.size() > 3 && plain.back() == L'\\') plain.pop_back();
  const size_t slash = plain.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  // A drive's root keeps its backslash ("C:\"), as "C:" alone is the drive's current folder.
  const std::wstring resolved = ResolvedPath(plain, getFinalPath);
  const std::wstring folder = ResolvedPath(plain.substr(0, slash == 2 ? 3 : slash), getFinalPath);
  return !resolved.empty() && !folder.empty() &&
         EqualsIgnoreCase(resolved, folder + L"\\" + plain.substr(slash + 1));
}

bool IsPlainFolder(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace tavik
