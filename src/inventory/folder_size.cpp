#include "inventory/folder_size.h"

#include <windows.h>

#include <vector>

#include "sys/handles.h"

namespace tavik {

int64_t FolderSize(const std::wstring& folder, const std::atomic<bool>* stop) {
  if (folder.empty()) return 0;
  std::vector<std::wstring> folders{folder.back() == L'\\' ? folder : folder + L'\\'};
  int64_t total = 0;
  WIN32_FIND_DATAW entry;
  for (size_t next = 0; next < folders.size(); ++next) {
    if (stop && stop->load()) break;
    // Taken by value: appending below may move the list.
    const std::wstring current = folders[next];
    UniqueFindHandle find(FindFirstFileW((current + L"*.*").c_str(), &entry));
    if (!find) continue;
    do {
      const wchar_t* name = entry.cFileName;
      if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        folders.push_back(current + name + L'\\');
      else
        total += int64_t((uint64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow);
    } while (FindNextFileW(find.get(), &entry));
    // The list only grows; the folders already walked are no longer needed.
    folders[next].clear();
    folders[next].shrink_to_fit();
  }
  return total;
}

}  // namespace tavik
