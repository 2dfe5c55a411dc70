#include "controls/picture_file.h"

#include <new>

#include "sys/handles.h"

namespace tavik {

bool ReadPictureFile(const std::wstring& path, std::string& bytes) {
  constexpr LONGLONG kLimit = 64LL * 1024 * 1024;
  UniqueKernelHandle file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 || size.QuadPart > kLimit)
    return false;
  std::string read;
  try {
    read.resize(std::size_t(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t total = 0;
  while (total < read.size()) {
    DWORD got = 0;
    if (!ReadFile(file.get(), read.data() + total, DWORD(read.size() - total), &got, nullptr))
      return false;
    if (got == 0) break;
    total += got;
  }
  read.resize(total);
  bytes.swap(read);
  return true;
}

}  // namespace tavik
