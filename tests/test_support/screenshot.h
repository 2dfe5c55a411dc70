// Window tests: a screenshot of a part of the screen (a window with the menus over it) saved as a
// PNG file, into the folder that the TAVIK_SCREENSHOTS environment variable names (a host path,
// reached through the prefix's Z: drive, or a Windows path). Without the variable nothing is
// saved.
#pragma once

#include <windows.h>

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/dib_section.h"
#include "sys/handles.h"

namespace tavik::test {

// The folder of the screenshots as a Windows path, with a trailing backslash; empty when none.
inline std::wstring ScreenshotFolder() {
  wchar_t buffer[1024] = {};
  const DWORD length = GetEnvironmentVariableW(L"TAVIK_SCREENSHOTS", buffer, 1024);
  if (length == 0 || length >= 1024) return L"";
  std::wstring folder = buffer;
  if (!folder.empty() && folder[0] == L'/') {
    for (wchar_t& c : folder)
      if (c == L'/') c = L'\\';
    folder = L"Z:" + folder;
  }
  if (folder.back() != L'\\') folder += L'\\';
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// Saves what the screen shows in `area` (screen coordinates) as `name`.png; false when nothing
// was saved.
inline bool SaveScreenshot(const RECT& area, const std::wstring& name) {
  const std::wstring folder = ScreenshotFolder();
  if (folder.empty()) return false;
  const int width = area.right - area.left, height = area.bottom - area.top;
  DibSection picture = DibSection::Create(width, height);
  if (!picture) return false;
  {
    const WindowDc screen(nullptr);
    const MemoryDc dc(screen.get(), picture.Handle());
    BitBlt(dc.get(), 0, 0, width, height, screen.get(), area.left, area.top, SRCCOPY);
    GdiFlush();
  }
  std::vector<std::uint32_t> pixels(picture.Pixels(), picture.Pixels() + width * height);
  for (std::uint32_t& p : pixels) p |= 0xFF000000u;  // the screen is opaque
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_BGRA;
  const std::wstring path = folder + name + L".png";
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) return false;
  const bool written =
      png_image_write_to_stdio(&image, file, 0, pixels.data(), width * 4, nullptr) != 0;
  fclose(file);
  return written;
}

// The screenshot of a window as it is on the screen now.
inline bool SaveWindowScreenshot(HWND window, const std::wstring& name) {
  RECT area = {};
  GetWindowRect(window, &area);
  return SaveScreenshot(area, name);
}

}  // namespace tavik::test
