// Fixtures of the analysis and category tests under Wine: uninstall entries in the real registry,
// program folders with real files in the temporary folder, and the records and rows that show
// them. Every fixture removes what it made, also when a test fails halfway.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "inventory/inventory_rows.h"
#include "inventory/program_image_lists.h"
#include "inventory/software_info.h"
#include "inventory/soft_info.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "test_support/registry_fixture.h"

namespace tavik::test {

inline const std::wstring kUninstallSubkey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One uninstall entry; `keyName` below the Uninstall key of the root in the view.
class ProgramEntry {
 public:
  ProgramEntry(const std::wstring& keyName, const std::wstring& displayName,
               const std::wstring& uninstallString, HKEY root = HKEY_CURRENT_USER,
               bool view64 = false)
      : keyName_(keyName), key_(root, kUninstallSubkey + keyName, view64) {
    Set(L"DisplayName", displayName);
    Set(L"UninstallString", uninstallString);
  }
  ProgramEntry& Set(const std::wstring& value, const std::wstring& data) {
    key_.SetString(L"", value, data);
    return *this;
  }
  ProgramEntry& SetDword(const std::wstring& value, DWORD data) {
    key_.SetDword(L"", value, data);
    return *this;
  }
  // The KeyPath of its record.
  std::wstring KeyPath() const {
    return L"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + keyName_;
  }

 private:
  std::wstring keyName_;
  ScratchKey key_;
};

// A folder below the temporary folder with files and subfolders, removed whole at the end.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::wstring& name) : path_(TempFolder() + name) {
    DeleteFolderTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~ProgramFolder() { DeleteFolderTree(path_); }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;

  const std::wstring& Path() const { return path_; }
  std::wstring In(const std::wstring& relative) const { return path_ + L"\\" + relative; }
  // A file of `size` bytes (its folders made as needed); a large size makes a sparse file.
  void WriteFile(const std::wstring& relative, int64_t size) const {
    MakeFoldersFor(relative);
    HANDLE file = CreateFileW(In(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << "creating a fixture file";
    LARGE_INTEGER end;
    end.QuadPart = size;
    EXPECT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file));
    CloseHandle(file);
  }
  // A copy of a program of the system (with its icons); returns its size.
  int64_t CopySystemProgram(const std::wstring& name, const std::wstring& relative) const {
    MakeFoldersFor(relative);
    EXPECT_TRUE(CopyFileW((SystemFolder() + L"\\" + name).c_str(), In(relative).c_str(), FALSE));
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(In(relative).c_str(), GetFileExInfoStandard, &data);
    return int64_t((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  }
  // Sets the file's creation and last-write times to `daysAgo` days before now. (Wine keeps no
  // creation time of its own: it shows the last-write time, so both are set.)
  void SetAge(const std::wstring& relative, double daysAgo) const {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER t;
    t.LowPart = now.dwLowDateTime;
    t.HighPart = now.dwHighDateTime;
    t.QuadPart -= uint64_t(daysAgo * 864000000000.0);
    FILETIME then{t.LowPart, t.HighPart};
    HANDLE file = CreateFileW(In(relative).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(SetFileTime(file, &then, nullptr, &then));
    CloseHandle(file);
  }

 private:
  void MakeFoldersFor(const std::wstring& relative) const {
    for (size_t slash = relative.find(L'\\'); slash != std::wstring::npos;
         slash = relative.find(L'\\', slash + 1))
      CreateDirectoryW(In(relative.substr(0, slash)).c_str(), nullptr);
  }
  std::wstring path_;
};

// The index of the record read from the entry, or -1.
inline int RecordIndexOf(const TSoftInfoList& records, const ProgramEntry& entry) {
  for (size_t i = 0; i < records.size(); ++i)
    if (records[i]->KeyPath == entry.KeyPath()) return int(i);
  return -1;
}

// The rows whose caption is `caption`.
inline std::vector<InventoryRow> RowsCaptioned(const InventoryRowList& list,
                                               const std::wstring& caption) {
  std::vector<InventoryRow> rows;
  for (const auto& row : list.Rows())
    if (row.Caption == caption) rows.push_back(row);
  return rows;
}

// Reads a whole text file (ASCII here); empty when it does not exist.
inline std::string ReadTextFile(const std::wstring& path) {
  std::string bytes;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return bytes;
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

// A test with a scratch program folder, a scratch cache file, the program's image lists and a
// row list, starting TSoftwareInfo as the program does.
class InventoryTest : public ::testing::Test {
 protected:
  static constexpr DWORD kPassTimeoutMs = 120000;

  InventoryTest(const std::wstring& programs, const std::wstring& cache)
      : programs_(programs), cacheFolder_(cache) {}

  std::wstring CachePath() const { return cacheFolder_.In(L"SoftwareCache.ini"); }
  std::unique_ptr<TSoftwareInfo> Start(bool analyse) {
    return std::make_unique<TSoftwareInfo>(&rows_, images_.Small.get(), images_.Large.get(),
                                           images_.Huge.get(), CachePath(), L"1 Item",
                                           L"%d Items", analyse);
  }

  ProgramImageLists images_;
  InventoryRowList rows_;
  ProgramFolder programs_;
  ProgramFolder cacheFolder_;
};

}  // namespace tavik::test
