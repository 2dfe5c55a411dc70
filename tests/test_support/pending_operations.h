// The restart-time file operations of the machine (Session Manager's
// PendingFileRenameOperations): read, and put back as they were when a test ends, so that a
// test that schedules a file leaves the prefix's next start untouched.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tavik::test {

class PendingOperations {
 public:
  PendingOperations() { had_ = Read(bytes_); }
  ~PendingOperations() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    if (had_)
      RegSetValueExW(key, kValue, 0, REG_MULTI_SZ, bytes_.data(), DWORD(bytes_.size()));
    else
      RegDeleteValueW(key, kValue);
    RegCloseKey(key);
  }
  PendingOperations(const PendingOperations&) = delete;
  PendingOperations& operator=(const PendingOperations&) = delete;

  // Whether a deletion of `path` is scheduled now (its source with an empty target).
  static bool DeletionScheduled(const std::wstring& path) {
    std::vector<BYTE> bytes;
    if (!Read(bytes)) return false;
    std::vector<std::wstring> strings;
    const wchar_t* text = reinterpret_cast<const wchar_t*>(bytes.data());
    const size_t count = bytes.size() / sizeof(wchar_t);
    for (size_t at = 0; at < count;) {
      std::wstring one(text + at);
      at += one.size() + 1;
      strings.push_back(std::move(one));
    }
    for (size_t i = 0; i + 1 < strings.size(); i += 2) {
      std::wstring source = strings[i];
      if (source.rfind(L"\\??\\", 0) == 0) source.erase(0, 4);
      if (lstrcmpiW(source.c_str(), path.c_str()) == 0 && strings[i + 1].empty()) return true;
    }
    return false;
  }

 private:
  static bool Read(std::vector<BYTE>& bytes) {
    DWORD size = 0;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_MULTI_SZ, nullptr, nullptr,
                     &size) != ERROR_SUCCESS)
      return false;
    bytes.resize(size);
    return RegGetValueW(HKEY_LOCAL_MACHINE, kKey, kValue, RRF_RT_REG_MULTI_SZ, nullptr,
                        bytes.data(), &size) == ERROR_SUCCESS;
  }

  static constexpr wchar_t kKey[] = L"System\\CurrentControlSet\\Control\\Session Manager";
  static constexpr wchar_t kValue[] = L"PendingFileRenameOperations";
  bool had_ = false;
  std::vector<BYTE> bytes_;
};

}  // namespace tavik::test
