// TakeHandOverFile (context_menu_hand_over.h): the program's side of the context-menu hand-over.
#include <windows.h>

#include "app/context_menu_hand_over.h"
#include "app/hand_over_format.h"
#include "sys/file_ops.h"
#include "sys/handles.h"
#include "sys/path_names.h"
#include "sys/system_functions.h"
#include "sys/text.h"

namespace tavik {

namespace {

constexpr DWORD kMaxHandOverBytes = 64 * 1024;

// SetFileInformationByHandle (Vista on) with the class FileDispositionInfo: the file goes when
// the last handle to it closes. Declared here: the program is built against older headers.
using SetFileInformationByHandleFn = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
constexpr int kFileDispositionInfo = 4;
struct DispositionInfo {
  BOOLEAN DeleteFile;
};

SetFileInformationByHandleFn SetInformationFunction() {
  static const auto function = LookupSystemFunction<SetFileInformationByHandleFn>(
      L"kernel32.dll", "SetFileInformationByHandle");
  return function;
}

std::wstring ParentOf(const std::wstring& path) {
  const size_t cut = path.find_last_of(L'\\');
  return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut);
}

// Whether the path or any folder above it, up to its drive or share, is a junction or link, or
// cannot be looked at.
bool PassesThroughLink(std::wstring path) {
  const size_t root = PathRootLength(path);
  if (root == 0) return true;
  while (path.size() > root) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
      return true;
    path.resize(path.find_last_of(L'\\'));
  }
  return false;
}

// The long full path of the file that the argument names, when it is a hand-over file of the
// hand-over folder; empty otherwise. Nothing is opened.
std::wstring AcceptedHandOverPath(const std::wstring& argument) {
  const std::wstring folder = LongPathName(FullPathName(HandOverFolder()));
  const std::wstring file = LongPathName(FullPathName(argument));
  if (folder.empty() || file.empty()) return {};
  if (!EqualsIgnoreCase(ParentOf(file), folder)) return {};
  if (!IsHandOverFileName(file.substr(folder.size() + 1))) return {};
  if (PassesThroughLink(file)) return {};
  return file;
}

// Checks on the open handle, so that nothing put in the file's place after the path was looked
// at is taken: a plain file, no reparse point, and (where the system can say) one that resolves
// to the very path that was accepted.
bool IsTheAcceptedFile(HANDLE file, const std::wstring& path) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
    return false;
  if (!CanResolveHandles()) return true;
  const std::wstring resolved = LongPathName(ResolvedPathOfHandle(file));
  return !resolved.empty() && EqualsIgnoreCase(resolved, path);
}

// At most kMaxHandOverBytes; false for a file that holds more or cannot be read.
bool ReadSmallFile(HANDLE file, std::string& bytes) {
  bytes.assign(kMaxHandOverBytes + 1, '\0');
  DWORD total = 0;
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, bytes.data() + total, DWORD(bytes.size()) - total, &read, nullptr))
      return false;
    if (read == 0) break;
    total += read;
    if (total > kMaxHandOverBytes) return false;
  }
  bytes.resize(total);
  return true;
}

bool MarkForDeletion(HANDLE file) {
  const auto setInformation = SetInformationFunction();
  DispositionInfo disposition{TRUE};
  return setInformation &&
         setInformation(file, kFileDispositionInfo, &disposition, sizeof(disposition));
}

bool IsExistingFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::optional<std::wstring> TakeHandOverFile(const std::wstring& argument) {
  const std::wstring path = AcceptedHandOverPath(argument);
  if (path.empty()) return std::nullopt;

  // Opened without delete sharing: while the handle is open, nobody else can rename, replace or
  // delete the file, so what is checked is what is read and deleted.
  constexpr DWORD kFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  bool deleteNow = true;
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ | DELETE, FILE_SHARE_READ,
                                      nullptr, OPEN_EXISTING, kFlags, nullptr));
  if (!file && GetLastError() == ERROR_SHARING_VIOLATION) {
    // Another program holds it open: read it all the same, and delete it at the next start.
    deleteNow = false;
    file.reset(CreateFileW(path.c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, kFlags, nullptr));
  }
  if (!file || !IsTheAcceptedFile(file.get(), path)) return std::nullopt;

  std::string bytes;
  const bool read = ReadSmallFile(file.get(), bytes);
  bool deleted = deleteNow && MarkForDeletion(file.get());
  file.reset();
  // Before Vista the file can only be deleted by its name, once the handle is closed.
  if (deleteNow && !deleted && !SetInformationFunction())
    deleted = DeleteFileW(path.c_str()) != FALSE;
  if (!deleted) ScheduleFileOperationOnReboot(path, L"", kDeleteOnReboot);

  if (!read) return std::nullopt;
  std::optional<std::wstring> target = HandOverFirstLine(bytes);
  if (!target || !IsExistingFile(*target)) return std::nullopt;
  return target;
}

}  // namespace tavik
