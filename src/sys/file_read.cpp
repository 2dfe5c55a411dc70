/*
 * Opens a file with the chosen sharing, checks its size against the caller's limit, reads it into
 * a fresh string in as many ReadFile calls as needed, and swaps that string into the caller's only
 * on success.
 */
#include "sys/file_read.h"

#include <windows.h>

#include <new>

#include "sys/handles.h"

namespace tavik {

bool ReadWholeFile(const std::wstring& path, std::string& bytes, ReadSharing sharing,
                   uint64_t limit) {
  DWORD share = sharing == ReadSharing::DenyWriters ? FILE_SHARE_READ
                                                    : FILE_SHARE_READ | FILE_SHARE_WRITE;
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size = {};
  // A negative size or one above limit fails before any memory is reserved, so limit also bounds
  // the allocation.
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || uint64_t(size.QuadPart) > limit)
    return false;
  std::string read;
  try {
    read.resize(size_t(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t total = 0;
  while (total < read.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), read.data() + total, DWORD(read.size() - total), &got, nullptr))
      return false;
    if (got == 0) break;  // the file became shorter since its size was taken
    total += got;
  }
  // Trimmed to what was read, since a shrinking file stops the loop short of the size taken.
  read.resize(total);
  bytes.swap(read);
  return true;
}

}  // namespace tavik
