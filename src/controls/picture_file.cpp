/*
 * Reads through ReadWholeFile, sharing the file with writers that hold it open.
 */
#include "controls/picture_file.h"

#include "sys/file_read.h"

namespace tavik {

bool ReadPictureFile(const std::wstring& path, std::string& bytes) {
  return ReadWholeFile(path, bytes, ReadSharing::AllowWriters, 64ULL * 1024 * 1024);
}

}  // namespace tavik
