// Fixtures of the leftover-area tests under Wine: values in shared system keys, folder trees with
// files, shell shortcuts, and the scan's items as comparable texts. Each fixture removes what it
// made, also when a test fails halfway.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "leftovers/regedit_scan.h"
#include "sys/saved_value.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik::test {

// The topmost key of `path` that does not exist yet, made now and removed with everything below
// it at the end; null when the whole path exists. Fixture keys made below it leave no empty
// parent keys behind.
inline std::unique_ptr<ScratchKey> MissingKeyGuard(HKEY root, const std::wstring& path,
                                                   bool view64) {
  for (size_t end = path.find(L'\\');; end = path.find(L'\\', end + 1)) {
    const std::wstring part = path.substr(0, end);
    if (!KeyExists(root, part, view64)) return std::make_unique<ScratchKey>(root, part, view64);
    if (end == std::wstring::npos) return nullptr;
  }
}

// Guards for the parents of several fixture keys; declared before the fixtures.
class ParentKeys {
 public:
  ParentKeys(HKEY root, std::initializer_list<std::wstring> paths, bool view64) {
    for (const std::wstring& path : paths) guards_.push_back(MissingKeyGuard(root, path, view64));
  }

 private:
  std::vector<std::unique_ptr<ScratchKey>> guards_;
};

// Values written into a key that may be shared with the system (FirewallRules, MUICache, the
// installer's Folders): only these values are removed again, and the keys that had to be made.
class ScratchValues {
 public:
  ScratchValues(HKEY root, std::wstring path, bool view64)
      : root_(root),
        path_(std::move(path)),
        view64_(view64),
        made_(MissingKeyGuard(root_, path_, view64_)) {}
  void Set(const std::wstring& name, const std::wstring& text) {
    values_.push_back(std::make_unique<SavedValue>(root_, path_, name, view64_));
    values_.back()->SetString(text);
  }
  const std::wstring& Path() const { return path_; }

 private:
  HKEY root_;
  std::wstring path_;
  bool view64_;
  std::unique_ptr<ScratchKey> made_;  // destroyed after the values
  std::vector<std::unique_ptr<SavedValue>> values_;
};

// Removes a folder with everything in it, never entering or deleting through a link (Wine
// deletes a link's target when asked to delete the link).
inline void RemoveTestTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTestTree(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

// A folder (made with its parents) holding files and folders, removed whole at the end.
class ScratchTree {
 public:
  explicit ScratchTree(std::wstring path) : path_(std::move(path)) {
    RemoveTestTree(path_);
    SHCreateDirectoryExW(nullptr, path_.c_str(), nullptr);
  }
  ~ScratchTree() { RemoveTestTree(path_); }
  ScratchTree(const ScratchTree&) = delete;
  ScratchTree& operator=(const ScratchTree&) = delete;

  const std::wstring& Path() const { return path_; }
  std::wstring Path(const std::wstring& relative) const { return path_ + L"\\" + relative; }
  void Folder(const std::wstring& relative) const {
    SHCreateDirectoryExW(nullptr, Path(relative).c_str(), nullptr);
  }
  // A file of `bytes` (its folders made as needed).
  void File(const std::wstring& relative, const std::string& bytes = "x") const {
    const std::wstring path = Path(relative);
    SHCreateDirectoryExW(nullptr, path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << ToUtf8(path);
    DWORD written = 0;
    ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
  }

 private:
  std::wstring path_;
};

// COM for the thread of one test.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT result_;
};

// A shortcut to `target` saved by the shell's own link object.
inline bool SaveShellLink(const std::wstring& target, const std::wstring& linkFile) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* file = nullptr;
  bool saved = SUCCEEDED(link->SetPath(target.c_str())) &&
               SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
               SUCCEEDED(file->Save(linkFile.c_str(), TRUE));
  if (file != nullptr) file->Release();
  link->Release();
  return saved;
}

// A registry item as text: "HKLM key\path" for a key, "HKLM key\path | name = data" for a value.
inline std::wstring ItemText(const TShowRegInfo& item) {
  const wchar_t* root = item.RootKey == 0x80000000u   ? L"HKCR "
                        : item.RootKey == 0x80000001u ? L"HKCU "
                        : item.RootKey == 0x80000002u ? L"HKLM "
                                                      : L"? ";
  std::wstring text = root + item.KeyPath;
  if (!item.IsKey()) text += L" | " + item.ValueName + L" = " + item.ValueData;
  return text;
}

inline std::vector<std::wstring> ItemTexts(const TShowRegInfoList& items, bool keysOnly = false) {
  std::vector<std::wstring> texts;
  for (const TShowRegInfo& item : items)
    if (!keysOnly || item.IsKey()) texts.push_back(ItemText(item));
  return texts;
}

// A list of texts for a failure message, one per line.
inline std::string Lines(const std::vector<std::wstring>& texts) {
  std::string lines;
  for (const std::wstring& text : texts) lines += "\n  " + ToUtf8(text);
  return lines;
}

}  // namespace tavik::test
