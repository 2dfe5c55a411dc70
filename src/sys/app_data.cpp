#include "sys/app_data.h"

#include <windows.h>

#include "inventory/app_frame.h"

namespace tavik {

std::wstring AppDataFolder() {
  std::wstring folder = TAppFrame().UserAppData();
  if (folder.empty()) return {};
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  for (const wchar_t* level : {L"\\Tavik", L"\\Tavik Uninstaller"}) {
    folder += level;
    CreateDirectoryW(folder.c_str(), nullptr);
  }
  return folder;
}

}  // namespace tavik
