// Reads a picture file whole, for the decoders that work on bytes in memory.
#pragma once

#include <string>

namespace tavik {

// The file's bytes; false (and `bytes` untouched) when it cannot be read or is larger than
// 64 MiB, far beyond any picture the program draws.
bool ReadPictureFile(const std::wstring& path, std::string& bytes);

}  // namespace tavik
