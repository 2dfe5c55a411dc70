#include "app/context_menu_hand_over.h"

#include <windows.h>
#include <objbase.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/hand_over_format.h"
#include "sys/app_data.h"
#include "sys/atomic_file.h"
#include "sys/folder_entry.h"
#include "sys/handles.h"

namespace tavik {

namespace {

std::wstring FullPathOf(const std::wstring& path) {
  std::wstring full(MAX_PATH, L'\0');
  for (int attempt = 0; attempt < 3; ++attempt) {
    const DWORD length = GetFullPathNameW(path.c_str(), DWORD(full.size()), full.data(), nullptr);
    if (length == 0) return {};
    if (length < full.size()) {
      full.resize(length);
      return full;
    }
    full.assign(length, L'\0');
  }
  return {};
}

// 16 random bytes; a version-4 GUID holds 122 random bits, which is plenty for a name that only
// has to differ from the few other hand-over files of the moment.
bool RandomBytes(std::array<uint8_t, 16>& bytes) {
  GUID guid;
  if (FAILED(CoCreateGuid(&guid))) return false;
  static_assert(sizeof(guid) == 16);
  std::memcpy(bytes.data(), &guid, 16);
  return true;
}

}  // namespace

std::wstring HandOverFolder() {
  const std::wstring appData = AppDataFolder();
  if (appData.empty()) return {};
  const std::wstring folder = appData + L"\\HandOver";
  CreateDirectoryW(folder.c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
  return folder;
}

std::wstring WriteHandOverFile(const std::wstring& target) {
  const std::wstring fullTarget = FullPathOf(target);
  const std::wstring folder = HandOverFolder();
  if (fullTarget.empty() || folder.empty()) return {};
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::array<uint8_t, 16> random;
    if (!RandomBytes(random)) return {};
    const std::wstring path = folder + L"\\" + HandOverFileName(random);
    // A name that is taken (never, in practice) is not overwritten.
    if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    return WriteFileAtomically(path, HandOverFileBytes(fullTarget)) ? path : std::wstring();
  }
  return {};
}

size_t RemoveOldHandOverFiles() {
  const std::wstring folder = HandOverFolder();
  if (folder.empty()) return 0;
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t day = 24ull * 3600 * 10000000;
  const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  std::vector<std::wstring> old;
  WIN32_FIND_DATAW entry;
  {
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*").c_str(), &entry));
    if (!find) return 0;
    do {
      const uint64_t written = (uint64_t(entry.ftLastWriteTime.dwHighDateTime) << 32) |
                               entry.ftLastWriteTime.dwLowDateTime;
      if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
          !IsHandOverFileName(entry.cFileName) || written + day > ticks ||
          !IsOwnFolderEntry(folder, entry))
        continue;
      old.push_back(folder + L"\\" + entry.cFileName);
    } while (FindNextFileW(find.get(), &entry));
  }
  size_t removed = 0;
  for (const std::wstring& path : old) removed += DeleteFileW(path.c_str()) ? 1 : 0;
  return removed;
}

}  // namespace tavik
