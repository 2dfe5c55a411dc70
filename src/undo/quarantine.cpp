/*
 * Moves a file or folder aside and back: MovePath tries a rename first and, across volumes, copies
 * with CopyFolderChecked or CopyFileKept, which compare every copied file byte for byte with its
 * source, before deleting the source. PathFacts reads an entry's times, attributes and size,
 * walking folders through ListFolder and FolderBytes, and SetPathFacts writes times and attributes
 * back onto a copy. Reparse points add no size and stop a cross-volume folder copy; a path
 * IsOwnPath rejects is left as Link.
 */
#include "undo/quarantine.h"

#include <algorithm>
#include <vector>

#include "sys/file_ops.h"
#include "sys/folder_entry.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

// A FILETIME as one 64-bit count, the high half shifted up: high 1 and low 2 give 0x100000002;
// FileTimeOf splits it back.
uint64_t Ticks(const FILETIME& time) {
  return (uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FileTimeOf(uint64_t ticks) {
  return {DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
}

bool IsLockError(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
         error == ERROR_ACCESS_DENIED;
}

// The names in a folder with their entries; false when it cannot be listed.
bool ListFolder(const std::wstring& folder, std::vector<WIN32_FIND_DATAW>& entries) {
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
  if (!find) return false;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") entries.push_back(entry);
  } while (FindNextFileW(find.get(), &entry));
  // Only FindNextFileW ending with ERROR_NO_MORE_FILES is a finished listing; any other error
  // makes the listing false, even with entries already pushed.
  return GetLastError() == ERROR_NO_MORE_FILES;
}

uint64_t FolderBytes(const std::wstring& folder, int depth) {
  std::vector<WIN32_FIND_DATAW> entries;
  // Below 65 levels only: a deeper or unlistable folder counts as 0 bytes rather than failing.
  if (depth > 64 || !ListFolder(folder, entries)) return 0;
  uint64_t total = 0;
  for (const WIN32_FIND_DATAW& entry : entries) {
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      total += FolderBytes(folder + L"\\" + entry.cFileName, depth + 1);
    else
      total += (uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
  }
  return total;
}

// Whether the two files hold the same bytes.
bool SameContents(const std::wstring& a, const std::wstring& b, DWORD& error) {
  UniqueKernelHandle first(CreateFileW(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  UniqueKernelHandle second(CreateFileW(b.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!first || !second) {
    error = GetLastError();
    return false;
  }
  // Both files are read in step in 64 KiB blocks; a block whose length or bytes differ ends the
  // comparison with ERROR_CRC.
  std::vector<char> x(1 << 16), y(1 << 16);
  for (;;) {
    DWORD readX = 0, readY = 0;
    if (!ReadFile(first.get(), x.data(), DWORD(x.size()), &readX, nullptr) ||
        !ReadFile(second.get(), y.data(), DWORD(y.size()), &readY, nullptr)) {
      error = GetLastError();
      return false;
    }
    if (readX != readY || !std::equal(x.begin(), x.begin() + readX, y.begin())) {
      error = ERROR_CRC;
      return false;
    }
    if (readX == 0) return true;
  }
}

}  // namespace

bool CopyFileKept(const std::wstring& from, const std::wstring& to, DWORD& error) {
  // Taken before copying, so the copy's size is checked against the source as it was and its times
  // and attributes can be restored.
  const TPathFacts facts = PathFacts(from);
  if (!CopyFileW(from.c_str(), to.c_str(), TRUE)) {
    error = GetLastError();
    return false;
  }
  // A size mismatch leaves `error` as it was; when that is 0 it becomes ERROR_CRC, so a failed
  // check always carries an error code.
  if (PathFacts(to).size != facts.size || !SameContents(from, to, error)) {
    if (error == 0) error = ERROR_CRC;
    // The copy may carry the source's read-only attribute, which would stop DeleteFileW.
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(to.c_str());
    return false;
  }
  // Its result is not checked: a copy with matching bytes counts even if its times or attributes
  // could not be set.
  SetPathFacts(to, facts);
  return true;
}

namespace {

bool CopyFolderChecked(const std::wstring& from, const std::wstring& to, int depth,
                       DWORD& error) {
  std::vector<WIN32_FIND_DATAW> entries;
  // The source is listed before the target folder is made, so an unlistable source, or one deeper
  // than 64 levels, creates nothing.
  if (depth > 64 || !ListFolder(from, entries)) {
    error = depth > 64 ? DWORD(ERROR_FILENAME_EXCED_RANGE) : GetLastError();
    return false;
  }
  if (!CreateDirectoryW(to.c_str(), nullptr)) {
    error = GetLastError();
    return false;
  }
  for (const WIN32_FIND_DATAW& entry : entries) {
    const std::wstring source = from + L"\\" + entry.cFileName;
    const std::wstring target = to + L"\\" + entry.cFileName;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
      // A link cannot be copied as a link; following it would take what it points to.
      error = ERROR_NOT_A_REPARSE_POINT;
      return false;
    }
    const bool ok = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                        ? CopyFolderChecked(source, target, depth + 1, error)
                        : CopyFileKept(source, target, error);
    // The first failure stops the copy; the partly filled target is left for the caller, and
    // MovePath removes it with RemoveCopy.
    if (!ok) return false;
  }
  // Set after the contents, since creating entries inside the folder would change its write time.
  SetPathFacts(to, PathFacts(from));
  return true;
}

void RemoveCopy(const std::wstring& path, bool folder) {
  if (folder) {
    DeleteFolderTree(path);
  } else {
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(path.c_str());
  }
}

}  // namespace

bool IsLinkOrElsewhere(const std::wstring& path) {
  std::wstring plain = path;
  while (plain.size() > 3 && plain.back() == L'\\') plain.pop_back();
  const DWORD attributes = GetFileAttributesW(plain.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !IsOwnPath(plain, attributes);
}

TPathFacts EntryFacts(const std::wstring& path, uint64_t* fileSize) {
  TPathFacts facts;
  WIN32_FILE_ATTRIBUTE_DATA data;
  // On failure the default facts (exists false) come back, and GetLastError still holds this
  // lookup's error, which MovePath reads.
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return facts;
  facts.exists = true;
  facts.folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  facts.attributes = data.dwFileAttributes;
  facts.written = Ticks(data.ftLastWriteTime);
  facts.created = Ticks(data.ftCreationTime);
  if (fileSize != nullptr) *fileSize = (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  return facts;
}

TPathFacts PathFacts(const std::wstring& path) {
  uint64_t fileSize = 0;
  TPathFacts facts = EntryFacts(path, &fileSize);
  if (!facts.exists) return facts;
  // A link's size is not what it points to: a link is never walked.
  const bool link = (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  facts.size = facts.folder ? (link ? 0 : FolderBytes(path, 0)) : fileSize;
  return facts;
}

bool SetPathFacts(const std::wstring& path, const TPathFacts& facts) {
  const DWORD current = GetFileAttributesW(path.c_str());
  if (current == INVALID_FILE_ATTRIBUTES) return false;
  // A read-only file takes no new times; its attributes are set last.
  if (current & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(path.c_str(), current & ~DWORD(FILE_ATTRIBUTE_READONLY));
  bool ok = false;
  {
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder as well as a file; the handle
    // closes at the block's end, before the attributes are set, and a zero time in the facts is
    // passed as nullptr, leaving that time unchanged.
    UniqueKernelHandle handle(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                                          nullptr));
    if (handle) {
      const FILETIME created = FileTimeOf(facts.created);
      const FILETIME written = FileTimeOf(facts.written);
      ok = SetFileTime(handle.get(), facts.created ? &created : nullptr, nullptr,
                       facts.written ? &written : nullptr) != FALSE;
    }
  }
  const DWORD keep = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                     FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  // Only these five attributes are written back; with none of them FILE_ATTRIBUTE_NORMAL is set,
  // so read-only returns only when the facts have it.
  const DWORD attributes = facts.attributes & keep;
  ok = SetFileAttributesW(path.c_str(), attributes ? attributes : FILE_ATTRIBUTE_NORMAL) && ok;
  return ok;
}

bool CreateFolderPath(const std::wstring& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const size_t slash = folder.find_last_of(L'\\');
  // The parent is made first; a slash at index 2 or less is a drive root, so "C:\a\b" creates
  // "C:\a" and then itself.
  if (slash != std::wstring::npos && slash > 2 && !CreateFolderPath(folder.substr(0, slash)))
    return false;
  return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

TMoveResult MovePath(const std::wstring& from, const std::wstring& to) {
  TMoveResult result;
  const TPathFacts facts = PathFacts(from);
  if (!facts.exists) {
    // The error left by EntryFacts' lookup: a missing file or path is Absent, anything else
    // Failed.
    const DWORD error = GetLastError();
    result.outcome = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                         ? TMoveOutcome::Absent
                         : TMoveOutcome::Failed;
    result.error = error;
    return result;
  }
  if (!IsOwnPath(from, facts.attributes)) {
    result.outcome = TMoveOutcome::Link;
    return result;
  }
  // Flags 0: no replacing `to` and no copying, so another volume shows up as
  // ERROR_NOT_SAME_DEVICE.
  if (MoveFileExW(from.c_str(), to.c_str(), 0)) {
    result.outcome = TMoveOutcome::Moved;
    return result;
  }
  result.error = GetLastError();
  if (result.error != ERROR_NOT_SAME_DEVICE) {
    if (!facts.folder && IsLockError(result.error)) result.outcome = TMoveOutcome::InUse;
    return result;
  }
  // Another volume: copy, check, and only then delete the source.
  result.error = 0;
  DWORD error = 0;
  const bool copied = facts.folder ? CopyFolderChecked(from, to, 0, error)
                                   : CopyFileKept(from, to, error);
  if (!copied) {
    // Whatever the failed copy made at `to` is removed, so the source stays the only one.
    RemoveCopy(to, facts.folder);
    result.error = error;
    if (!facts.folder && IsLockError(error)) result.outcome = TMoveOutcome::InUse;
    return result;
  }
  result.copied = true;
  bool gone;
  if (facts.folder) {
    gone = DeleteFolderTree(from);
  } else {
    if (facts.attributes & FILE_ATTRIBUTE_READONLY)
      SetFileAttributesW(from.c_str(), facts.attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
    gone = DeleteFileW(from.c_str()) != FALSE;
  }
  if (gone) {
    result.outcome = TMoveOutcome::Moved;
    return result;
  }
  result.error = GetLastError();
  if (!facts.folder) {
    // A file that could not be deleted gets its attributes back; a folder left partly deleted
    // stays Failed with copied set.
    SetFileAttributesW(from.c_str(), facts.attributes);
    if (IsLockError(result.error)) result.outcome = TMoveOutcome::InUse;
  }
  return result;
}

}  // namespace tavik
