/*
 * Works on the log folder with plain Win32 calls. ListLogFiles keeps the ".log" entries that
 * IsOwnFolderEntry accepts, OpenLogFile starts the system folder's Notepad on one path, and
 * DeleteLogFile removes one file, falling back to a deletion at the next start. A missing folder
 * or file counts as a result, not an error, in both listing and deletion.
 */
#include "logs/log_files.h"

#include "sys/file_ops.h"
#include "sys/folder_entry.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

bool IsMissingError(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool IsLogFileName(const std::wstring& name) {
  return name.size() > 4 && EqualsIgnoreCase(std::wstring_view(name).substr(name.size() - 4), L".log");
}

TLogListing ListLogFiles(const std::wstring& folder) {
  TLogListing listing;
  std::wstring base = folder;
  while (base.size() > 3 && base.back() == L'\\') base.pop_back();
  if (base.empty()) return listing;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((base + L"\\*.*").c_str(), &entry));
  if (!find) {
    // A missing folder is complete and empty; any other failure, such as denied access, is
    // incomplete.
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
  // The loop ends on any FindNextFileW failure; only ERROR_NO_MORE_FILES means the end was
  // reached.
  listing.Complete = GetLastError() == ERROR_NO_MORE_FILES;
  return listing;
}

bool OpenLogFile(const std::wstring& file) {
  if (file.empty()) return false;
  const std::wstring notepad = SystemFolder() + L"\\notepad.exe";
  // Both paths are quoted so spaces survive; the program path doubles as the first argument.
  std::wstring command = L"\"" + notepad + L"\" \"" + file + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(notepad.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started))
    return false;
  // Both handles are closed at once; Notepad is not waited on.
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

LogDeletion DeleteLogFile(const std::wstring& file) {
  if (file.empty()) return LogDeletion::Failed;
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES && IsMissingError(GetLastError()))
    return LogDeletion::Missing;
  // A read-only file would refuse the deletion now and at the next start alike.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
    const DWORD writable = attributes & ~DWORD(FILE_ATTRIBUTE_READONLY);
    // Removing the only attribute would leave zero, so FILE_ATTRIBUTE_NORMAL is passed instead.
    SetFileAttributesW(file.c_str(), writable != 0 ? writable : FILE_ATTRIBUTE_NORMAL);
  }
  if (DeleteFileW(file.c_str())) return LogDeletion::Deleted;
  // The file may have gone between the calls; only a file still present is scheduled.
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
      IsMissingError(GetLastError()))
    return LogDeletion::Missing;
  return ScheduleFileOperationOnReboot(file, L"", kDeleteOnReboot) ? LogDeletion::Scheduled
                                                                   : LogDeletion::Failed;
}

}  // namespace tavik
