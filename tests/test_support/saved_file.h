// A file of the prefix that a test changes (the data folder's journal), taken away at the start
// and put back as it was at the end.
#pragma once

#include <windows.h>

#include <string>

#include "test_support/registry_fixture.h"

namespace tavik::test {

class SavedFile {
 public:
  explicit SavedFile(std::wstring path) : path_(std::move(path)) {
    bytes_ = FileBytes(path_);
    had_ = bytes_ != "<missing>";
    DeleteFileW(path_.c_str());
  }
  ~SavedFile() {
    DeleteFileW(path_.c_str());
    if (!had_) return;
    HANDLE file =
        CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(file, bytes_.data(), DWORD(bytes_.size()), &written, nullptr);
    CloseHandle(file);
  }
  SavedFile(const SavedFile&) = delete;
  SavedFile& operator=(const SavedFile&) = delete;

 private:
  std::wstring path_;
  bool had_ = false;
  std::string bytes_;
};

}  // namespace tavik::test
