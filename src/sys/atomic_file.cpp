#include "sys/atomic_file.h"

#include <windows.h>

#include <atomic>

#include "sys/handles.h"

namespace tavik {

namespace {

// Creates a new, empty file beside `path` under a name no other file has: the target's name
// followed by the process id, a counter and ".tmp". The open handle and its path are returned.
UniqueKernelHandle CreateTemporaryBeside(const std::wstring& path, std::wstring& temporary) {
  static std::atomic<unsigned> counter{0};
  const DWORD process = GetCurrentProcessId();
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path + L"." + std::to_wstring(process) + L"-" +
                std::to_wstring(counter.fetch_add(1)) + L".tmp";
    UniqueKernelHandle file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return file;
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  temporary.clear();
  return {};
}

bool WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > (1u << 30) ? DWORD(1u << 30) : DWORD(bytes.size());
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::wstring& path, std::string_view bytes) {
  if (path.empty()) return false;
  // A read-only file is not replaced. Windows refuses the rename below for it anyway; Wine's
  // rename does not, so the rule is kept here for both.
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return false;
  std::wstring temporary;
  UniqueKernelHandle file = CreateTemporaryBeside(path, temporary);
  if (!file) return false;
  bool written = WriteAll(file.get(), bytes) && FlushFileBuffers(file.get());
  // The handle must be closed before the rename; a failing close means the data may be lost.
  written = CloseHandle(file.release()) && written;
  // One rename puts the new file in place of the old. MOVEFILE_WRITE_THROUGH returns only when
  // the rename has reached the disk. A target open elsewhere without delete sharing makes it
  // fail, and the old file stays.
  if (written && MoveFileExW(temporary.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace tavik
