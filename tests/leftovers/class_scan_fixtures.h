// Fixtures of the class and shell area tests: keys and values written into the prefix's real
// registry (and removed with every parent key they had to create), an install folder with a
// long name, and the scan's items as text for exact comparisons.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "leftovers/regedit_scan.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik::test {

// A key that must not exist yet, written in the 32-bit view (the view of a record without the
// 64-bit flag). At the end it is removed together with the parent keys it created.
class FixtureKey {
 public:
  FixtureKey(HKEY root, std::wstring path) : root_(root), path_(std::move(path)) {
    EXPECT_FALSE(KeyExists(root_, path_, false)) << "fixture key exists already: " << ToUtf8(path_);
    std::wstring top = path_;
    for (size_t slash = path_.find(L'\\'); slash != std::wstring::npos;
         slash = path_.find(L'\\', slash + 1)) {
      if (!KeyExists(root_, path_.substr(0, slash), false)) {
        top = path_.substr(0, slash);
        break;
      }
    }
    if (top.size() < path_.size()) below_ = path_.substr(top.size() + 1);
    owner_ = std::make_unique<ScratchKey>(root_, top, false);
    owner_->CreateSubkey(below_);
  }
  const std::wstring& Path() const { return path_; }
  void Set(const std::wstring& sub, const std::wstring& name, const std::wstring& value) const {
    owner_->SetString(Join(sub), name, value);
  }
  void Sub(const std::wstring& sub) const { owner_->CreateSubkey(Join(sub)); }

 private:
  std::wstring Join(const std::wstring& sub) const {
    if (below_.empty()) return sub;
    return sub.empty() ? below_ : below_ + L"\\" + sub;
  }
  HKEY root_;
  std::wstring path_;
  std::wstring below_;  // the path below the key the owner removes
  std::unique_ptr<ScratchKey> owner_;
};

// A string value in a key that may exist already (Run, Approved ...), in the 32-bit view. The
// value's former data is put back at the end, or the value removed; the key too when it was
// created here.
class FixtureValue {
 public:
  FixtureValue(HKEY root, const std::wstring& path, std::wstring name, const std::wstring& data)
      : name_(std::move(name)) {
    DWORD disposition = 0;
    EXPECT_EQ(RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY,
                              nullptr, &key_, &disposition),
              ERROR_SUCCESS)
        << ToUtf8(path);
    createdKey_ = disposition == REG_CREATED_NEW_KEY;
    root_ = root;
    path_ = path;
    DWORD size = 0;
    if (RegQueryValueExW(key_, name_.c_str(), nullptr, &oldType_, nullptr, &size) ==
        ERROR_SUCCESS) {
      old_.resize(size);
      hadValue_ = RegQueryValueExW(key_, name_.c_str(), nullptr, &oldType_, old_.data(), &size) ==
                  ERROR_SUCCESS;
    }
    RegSetValueExW(key_, name_.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   DWORD((data.size() + 1) * sizeof(wchar_t)));
  }
  ~FixtureValue() {
    if (hadValue_)
      RegSetValueExW(key_, name_.c_str(), 0, oldType_, old_.data(), DWORD(old_.size()));
    else
      RegDeleteValueW(key_, name_.c_str());
    RegCloseKey(key_);
    if (createdKey_) RemoveKeyTree(root_, path_, false);
  }
  FixtureValue(const FixtureValue&) = delete;
  FixtureValue& operator=(const FixtureValue&) = delete;

 private:
  HKEY key_ = nullptr;
  HKEY root_ = nullptr;
  std::wstring path_;
  std::wstring name_;
  bool createdKey_ = false;
  bool hadValue_ = false;
  DWORD oldType_ = 0;
  std::vector<BYTE> old_;
};

// An install folder with a long name (so that it has a distinct short name) holding acme.dll
// and acme.exe, and a record that names it.
struct InstallFolder {
  ScratchFolder folder{L"TavikTest Class Scan Folder"};
  std::wstring path = folder.Path();

  InstallFolder() {
    folder.WriteFile(L"acme.dll");
    folder.WriteFile(L"acme.exe");
  }
  // The folder's path in its short (8.3) form; the long form when the system has none.
  std::wstring ShortPath() const {
    wchar_t buffer[MAX_PATH];
    DWORD length = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return length > 0 && length < MAX_PATH ? std::wstring(buffer, length) : path;
  }
  TSoftInfo Record(const std::wstring& displayName = L"TavikTest Acme") const {
    TSoftInfo record;
    record.DisplayName = displayName;
    record.InstallLocation = path;
    return record;
  }
};

// One item as "HKLM\path" for a key and "HKLM\path [name] = data" for a value.
inline std::wstring ItemText(const TShowRegInfo& item) {
  std::wstring root = item.RootKey == 0x80000000u   ? L"HKCR\\"
                      : item.RootKey == 0x80000001u ? L"HKCU\\"
                      : item.RootKey == 0x80000002u ? L"HKLM\\"
                                                    : L"?\\";
  std::wstring text = root + item.KeyPath;
  if (!item.IsKey()) text += L" [" + item.ValueName + L"] = " + item.ValueData;
  return text;
}

// The items from index `from` on, as text.
inline std::vector<std::wstring> ItemTexts(const TShowRegInfoList& items, size_t from = 0) {
  std::vector<std::wstring> texts;
  for (size_t i = from; i < items.size(); ++i) texts.push_back(ItemText(items[i]));
  return texts;
}

// A scanner with its own result lists, initialised for a record.
struct Scanner {
  TShowRegInfoList regs;
  TFileInfoList files;
  TRegeditScanClasses scan;
  explicit Scanner(const TSoftInfo& record) { scan.Init(&regs, &files, nullptr, record, nullptr); }
  std::vector<std::wstring> From(size_t mark) const { return ItemTexts(regs, mark); }
};

// The names a category or group list holds, in order.
inline std::vector<std::wstring> Names(const TGroupList& list) {
  std::vector<std::wstring> names;
  for (size_t i = 0; i < list.size(); ++i) names.push_back(list.NameAt(i));
  return names;
}

}  // namespace tavik::test
