#include "logs/log_files.h"

#include <shellapi.h>

#include "sys/file_ops.h"
#include "sys/folder_entry.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

bool IsMissingError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The shell's "open" verb on `file` with `parameters`, without the shell's own error box; true
// when something started. `noAssociation` tells whether it failed because the system knows no
// program for the file's type.
bool ShellOpen(HWND owner, const wchar_t* file, const wchar_t* parameters, bool& noAssociation) {
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpVerb = L"open";
  info.lpFile = file;
  info.lpParameters = parameters;
  info.nShow = SW_SHOWNORMAL;
  noAssociation = false;
  if (ShellExecuteExW(&info)) return true;
  const DWORD error = GetLastError();
  const INT_PTR code = INT_PTR(info.hInstApp);
  // Older systems say it through the instance code, newer ones through the last error.
  noAssociation = code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE ||
                  error == ERROR_NO_ASSOCIATION;
  return false;
}

}  // namespace

bool IsLogFileName(const std::wstring& name) { return ContainsIgnoreCase(name, L".log"); }

TLogListing ListLogFiles(const std::wstring& folder) {
  TLogListing listing;
  std::wstring base = folder;
  while (base.size() > 3 && base.back() == L'\\') base.pop_back();
  if (base.empty()) return listing;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((base + L"\\*.*").c_str(), &entry));
  if (!find) {
    listing.Complete = IsMissingError(GetLastError());
    return listing;
  }
  do {
    const std::wstring name = entry.cFileName;
    if (name == L"." || name == L".." || (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        !IsLogFileName(name) || !IsOwnFolderEntry(base, entry))
      continue;
    listing.Paths.push_back(base + L"\\" + name);
  } while (FindNextFileW(find.get(), &entry));
  listing.Complete = GetLastError() == ERROR_NO_MORE_FILES;
  return listing;
}

bool OpenLogFile(HWND owner, const std::wstring& file) {
  if (file.empty()) return false;
  bool noAssociation = false;
  if (ShellOpen(owner, file.c_str(), nullptr, noAssociation)) return true;
  if (!noAssociation) return false;
  const std::wstring quoted = L"\"" + file + L"\"";
  return ShellOpen(owner, L"notepad.exe", quoted.c_str(), noAssociation);
}

LogDeletion DeleteLogFile(const std::wstring& file) {
  if (file.empty()) return LogDeletion::Failed;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && IsMissingError(GetLastError()))
    return LogDeletion::Missing;
  // A read-only file would refuse the deletion now and at the next start alike.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    const DWORD writable = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(file.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL);
  }
  if (DeleteFileW(file.c_str())) return LogDeletion::Deleted;
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
      IsMissingError(GetLastError()))
    return LogDeletion::Missing;
  return ScheduleFileOperationOnReboot(file, L"", kDeleteOnReboot) ? LogDeletion::Scheduled
                                                                   : LogDeletion::Failed;
}

}  // namespace tavik
