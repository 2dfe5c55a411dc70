// Reading a whole file into memory.
#pragma once

#include <cstdint>
#include <string>

namespace tavik {

enum class ReadSharing {
  DenyWriters,   // others may read the file meanwhile, but not write it
  AllowWriters,  // others may also write it
};

// The whole file, at most `limit` bytes; false (and `bytes` untouched) when it cannot be opened
// or read, or is larger. A file that shrinks while it is read gives what it still holds.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, ReadSharing sharing,
                   uint64_t limit);

}  // namespace tavik
