// A registry value of the machine or the user that a test changes, put back as it was at the end
// (removed again when it was missing; its key too, when the test had to create it), unless the
// test keeps its change for a later step.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/registry_fixture.h"

namespace tavik::test {

class SavedValue {
 public:
  SavedValue(HKEY root, std::wstring key, std::wstring name, bool view64)
      : root_(root), keyPath_(std::move(key)), name_(std::move(name)), view64_(view64) {
    createdKey_ = !KeyExists(root_, keyPath_, view64_);
    EXPECT_EQ(RegCreateKeyExW(root_, keyPath_.c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS | (view64_ ? KEY_WOW64_64KEY : KEY_WOW64_32KEY),
                              nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    hadValue_ = Read(savedType_, saved_);
  }
  ~SavedValue() {
    if (keep_) {
      RegCloseKey(key_);
      return;
    }
    if (hadValue_)
      RegSetValueExW(key_, name_.c_str(), 0, savedType_, saved_.data(), DWORD(saved_.size()));
    else
      RegDeleteValueW(key_, name_.c_str());
    RegCloseKey(key_);
    if (createdKey_) RemoveKeyTree(root_, keyPath_, view64_);
  }
  SavedValue(const SavedValue&) = delete;
  SavedValue& operator=(const SavedValue&) = delete;

  // The value's type and bytes now; false when it is missing.
  bool Read(DWORD& type, std::vector<BYTE>& data) const {
    DWORD size = 0;
    if (RegQueryValueExW(key_, name_.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    data.assign(size, 0);
    return RegQueryValueExW(key_, name_.c_str(), nullptr, &type, data.data(), &size) ==
           ERROR_SUCCESS;
  }
  void Set(DWORD type, const void* data, DWORD size) const {
    EXPECT_EQ(RegSetValueExW(key_, name_.c_str(), 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
  }
  void SetString(const std::wstring& text) const {
    Set(REG_SZ, text.c_str(), DWORD((text.size() + 1) * sizeof(wchar_t)));
  }
  void Remove() const { RegDeleteValueW(key_, name_.c_str()); }
  // Leaves the value as the test made it, for a step after the test.
  void KeepChanges() { keep_ = true; }

 private:
  HKEY root_;
  std::wstring keyPath_, name_;
  bool view64_;
  HKEY key_ = nullptr;
  bool createdKey_ = false, hadValue_ = false, keep_ = false;
  DWORD savedType_ = 0;
  std::vector<BYTE> saved_;
};

}  // namespace tavik::test
