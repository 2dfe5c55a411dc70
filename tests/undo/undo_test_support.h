// Helpers of the undo tests: an independent snapshot of a registry tree (every key, value name,
// type and byte, in one view) to compare before and after a round trip, and a scratch runs folder.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "leftovers/leftover_deletion.h"
#include "sys/file_ops.h"
#include "test_support/registry_fixture.h"

namespace tavik::test {

// The items as deleted for a program installed in `folder`: the safety gate lets a deletion take
// only what is a program's own, so each item without an owner gets that program.
inline std::vector<TDeletionItem> ForProgramIn(std::vector<TDeletionItem> items,
                                               const std::wstring& folder) {
  auto program = std::make_shared<TSoftInfo>();
  program->DisplayName = L"Tavik Undo Test Program";
  program->InstallLocation = folder;
  for (TDeletionItem& item : items)
    if (!item.Owner) item.Owner = program;
  return items;
}

struct SnapValue {
  DWORD type = 0;
  std::vector<BYTE> data;
  bool operator==(const SnapValue& other) const {
    return type == other.type && data == other.data;
  }
};

// Relative key path ("" for the key itself) -> value name -> value.
using Snapshot = std::map<std::wstring, std::map<std::wstring, SnapValue>>;

inline void SnapKey(HKEY key, const std::wstring& relative, REGSAM view, Snapshot& snap) {
  auto& values = snap[relative];
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD nameLength = 16384, type = 0, size = 0;
    if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      break;
    SnapValue value{type, std::vector<BYTE>(size + 1)};
    nameLength = 16384;
    DWORD got = size + 1;
    RegEnumValueW(key, i, name, &nameLength, nullptr, &type, value.data.data(), &got);
    value.data.resize(got);
    values[std::wstring(name, nameLength)] = value;
  }
  std::vector<std::wstring> subkeys;
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD length = 256;
    if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    subkeys.emplace_back(name, length);
  }
  for (const std::wstring& name : subkeys) {
    HKEY sub = nullptr;
    if (RegOpenKeyExW(key, name.c_str(), 0, KEY_READ | view, &sub) != ERROR_SUCCESS) continue;
    SnapKey(sub, relative.empty() ? name : relative + L"\\" + name, view, snap);
    RegCloseKey(sub);
  }
}

// The tree at root\path in the view; empty when the key is not there.
inline Snapshot Snap(HKEY root, const std::wstring& path, bool view64) {
  Snapshot snap;
  const REGSAM view = view64 ? KEY_WOW64_64KEY : 0;
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return snap;
  SnapKey(key, L"", view, snap);
  RegCloseKey(key);
  return snap;
}

// Every value type the registry knows and some it does not, with odd lengths.
inline void FillEveryType(const ScratchKey& key, const std::wstring& sub) {
  const BYTE binary[] = {0xde, 0xad, 0xbe, 0xef, 0x00, 0x01};
  const BYTE qword[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const wchar_t multi[] = L"one\0two\0";
  const wchar_t nulInside[] = L"a\0b";
  const BYTE odd[] = {0x61, 0x00, 0x62};
  const BYTE big[] = {0x12, 0x34, 0x56, 0x78};
  std::vector<BYTE> large(700);
  for (size_t i = 0; i < large.size(); ++i) large[i] = BYTE(i * 13);
  key.SetString(sub, L"", L"default \"quoted\" C:\\path\\");
  key.SetString(sub, L"Plain", L"text \u00e9\u4e2d");
  key.SetString(sub, L"Expand", L"%SystemRoot%\\x", REG_EXPAND_SZ);
  key.SetBytes(sub, L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
  key.SetDword(sub, L"Dword", 0x80000001u);
  key.SetBytes(sub, L"Qword", REG_QWORD, qword, sizeof(qword));
  key.SetBytes(sub, L"Binary", REG_BINARY, binary, sizeof(binary));
  key.SetBytes(sub, L"Large binary", REG_BINARY, large.data(), DWORD(large.size()));
  key.SetBytes(sub, L"None", REG_NONE, binary, 3);
  key.SetBytes(sub, L"Empty none", REG_NONE, nullptr, 0);
  key.SetBytes(sub, L"Big endian", REG_DWORD_BIG_ENDIAN, big, sizeof(big));
  key.SetBytes(sub, L"Short dword", REG_DWORD, big, 3);
  key.SetBytes(sub, L"Nul inside", REG_SZ, nulInside, sizeof(nulInside));
  key.SetBytes(sub, L"Odd bytes", REG_SZ, odd, sizeof(odd));
  key.SetBytes(sub, L"No bytes", REG_SZ, nullptr, 0);
  key.SetBytes(sub, L"Unterminated", REG_EXPAND_SZ, L"ab", 4);
  key.SetBytes(sub, L"Type a", 10, binary, 2);
  key.SetBytes(sub, L"Type 100", 0x100, binary, 4);
  key.SetString(sub, L"Line\\break \"name\"", L"first\r\nsecond");
}

// A folder below the temporary folder with everything in it, removed before and after the test.
class TreeFolder {
 public:
  explicit TreeFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + name;
    DeleteFolderTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TreeFolder() { DeleteFolderTree(path_); }
  TreeFolder(const TreeFolder&) = delete;
  TreeFolder& operator=(const TreeFolder&) = delete;
  const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace tavik::test
