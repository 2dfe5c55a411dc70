// Registry fixtures for the tests under Wine: keys written into the real registry of the prefix
// in a chosen view and removed again, also when a test fails halfway.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tavik::test {

// A key tree that exists for the lifetime of the object: removed (with everything below it)
// before it is created and again at destruction.
class ScratchKey {
 public:
  ScratchKey(HKEY root, std::wstring path, bool view64);
  ~ScratchKey();
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;

  const std::wstring& Path() const { return path_; }
  // Values of this key or of a subkey below it (`sub` empty for the key itself); keys are
  // created as needed.
  void SetString(const std::wstring& sub, const std::wstring& name, const std::wstring& value,
                 DWORD type = REG_SZ) const;
  void SetDword(const std::wstring& sub, const std::wstring& name, DWORD value) const;
  void SetBytes(const std::wstring& sub, const std::wstring& name, DWORD type, const void* data,
                DWORD size) const;
  void CreateSubkey(const std::wstring& sub) const;

 private:
  HKEY root_;
  std::wstring path_;  // without a leading backslash
  bool view64_;
};

// Removes a key tree in a view; true when it is gone afterwards.
bool RemoveKeyTree(HKEY root, const std::wstring& path, bool view64);
bool KeyExists(HKEY root, const std::wstring& path, bool view64);

// A folder below the temporary folder, removed with its files at destruction.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::wstring& name);
  ~ScratchFolder();
  const std::wstring& Path() const { return path_; }
  void WriteFile(const std::wstring& name, const std::string& bytes = "x") const;

 private:
  std::wstring path_;
};

// The file's bytes, or "<missing>" when it cannot be read.
std::string FileBytes(const std::wstring& path);
// The names in a folder, without "." and "..", sorted.
std::vector<std::wstring> FolderNames(const std::wstring& folder);

}  // namespace tavik::test
