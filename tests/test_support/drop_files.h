// Files dropped on a window as Explorer drops them, for the tests of the windows that take drops.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tavik::test {

// The files of a drop, as Explorer hands them over: DROPFILES and the wide names.
inline HGLOBAL DropData(const std::vector<std::wstring>& files) {
  size_t chars = 1;
  for (const auto& f : files) chars += f.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* names = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
  for (const auto& f : files) {
    std::copy(f.begin(), f.end(), names);
    names += f.size() + 1;
  }
  GlobalUnlock(memory);
  return memory;
}

// A real WM_DROPFILES; the window frees the drop's memory.
inline void Drop(HWND window, const std::vector<std::wstring>& files) {
  SendMessageW(window, WM_DROPFILES, WPARAM(DropData(files)), 0);
}

}  // namespace tavik::test
