/*
 * Builds registry and file fixtures on the Win32 APIs. Every key call carries an explicit view
 * flag. ScratchKey clears its tree before creating it and again at destruction. Each setter
 * reopens the key it writes, creating it as needed, and closes it again, so no handle is held
 * between calls.
 */
#include "test_support/registry_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tavik::test {

namespace {

// The view is chosen explicitly, whatever this process's own bitness, so a 32-bit test can reach
// the 64-bit branch.
REGSAM View(bool view64) { return view64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

HKEY CreateKey(HKEY root, const std::wstring& path, bool view64) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | View(view64),
                                nullptr, &key, nullptr);
  // EXPECT rather than ASSERT: the failure is recorded and the caller goes on.
  EXPECT_EQ(status, ERROR_SUCCESS) << "creating a fixture key";
  return key;
}

std::wstring Join(const std::wstring& path, const std::wstring& sub) {
  // An empty `sub` names the key itself: Join(L"A", L"") is L"A", and Join(L"A", L"B") is A\B.
  return sub.empty() ? path : path + L"\\" + sub;
}

}  // namespace

bool KeyExists(HKEY root, const std::wstring& path, bool view64) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | View(view64), &key) != ERROR_SUCCESS)
    return false;
  RegCloseKey(key);
  return true;
}

bool RemoveKeyTree(HKEY root, const std::wstring& path, bool view64) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | View(view64), &key) == ERROR_SUCCESS) {
    // With a null subkey, RegDeleteTreeW empties the key of subkeys and values but leaves the key,
    // so RegDeleteKeyExW then removes it in the same view.
    RegDeleteTreeW(key, nullptr);
    RegCloseKey(key);
    RegDeleteKeyExW(root, path.c_str(), View(view64), 0);
  }
  // Checked afterwards, so a key that never existed also counts as removed.
  return !KeyExists(root, path, view64);
}

ScratchKey::ScratchKey(HKEY root, std::wstring path, bool view64)
    : root_(root), path_(std::move(path)), view64_(view64) {
  // Leftovers from a run that stopped halfway are cleared first, so each test starts from an empty
  // key.
  RemoveKeyTree(root_, path_, view64_);
  RegCloseKey(CreateKey(root_, path_, view64_));
}

ScratchKey::~ScratchKey() { RemoveKeyTree(root_, path_, view64_); }

void ScratchKey::CreateSubkey(const std::wstring& sub) const {
  RegCloseKey(CreateKey(root_, Join(path_, sub), view64_));
}

void ScratchKey::SetBytes(const std::wstring& sub, const std::wstring& name, DWORD type,
                          const void* data, DWORD size) const {
  HKEY key = CreateKey(root_, Join(path_, sub), view64_);
  EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void ScratchKey::SetString(const std::wstring& sub, const std::wstring& name,
                           const std::wstring& value, DWORD type) const {
  // The size counts the terminator: L"ab" is written as 3 wide characters, 6 bytes.
  SetBytes(sub, name, type, value.c_str(), DWORD((value.size() + 1) * sizeof(wchar_t)));
}

void ScratchKey::SetDword(const std::wstring& sub, const std::wstring& name, DWORD value) const {
  SetBytes(sub, name, REG_DWORD, &value, sizeof(value));
}

ScratchFolder::ScratchFolder(const std::wstring& name) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  // GetTempPathW's result ends in a backslash, so the name is appended directly.
  path_ = std::wstring(temp) + name;
  CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((path_ + L"\\*").c_str(), &data);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = data.cFileName;
      if (name != L"." && name != L"..") DeleteFileW((path_ + L"\\" + name).c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
  }
  // Comes last because RemoveDirectoryW removes only an empty folder.
  RemoveDirectoryW(path_.c_str());
}

void ScratchFolder::WriteFile(const std::wstring& name, const std::string& bytes) const {
  HANDLE file = CreateFileW((path_ + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // ASSERT returns from this void function on failure, so no write is tried on an invalid handle;
  // the write below needs the global qualifier because this member's name hides the API.
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

std::string FileBytes(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  // Sharing for writing lets a file that another process still holds open for writing be read.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[65536];
  DWORD read = 0;
  // At the end of the file ReadFile succeeds with zero bytes read, which ends the loop.
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

std::vector<std::wstring> FolderNames(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW data;
  HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  // Ordinal comparison of wide characters, so case matters: L"B" sorts before L"a".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tavik::test
