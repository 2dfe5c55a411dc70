// tavik-gallery: the skinned controls, each in each of its states, on one page.
//
//   tavik-gallery.exe [--manifest FILE] [--exit-after MS]
//
// --manifest FILE   once the page is laid out and painted, write where each demo instance is on
//                   the screen to FILE (JSON, see gallery_window.h)
// --exit-after MS   close the window MS milliseconds after it opened
#include <windows.h>

#include <cwchar>
#include <string>

#include "controls/message_loop.h"
#include "gallery_window.h"

namespace {

bool ParseOptions(int argc, wchar_t** argv, tavik::GalleryOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::wstring argument = argv[i];
    if (argument == L"--manifest" && i + 1 < argc) {
      options.manifest = argv[++i];
    } else if (argument == L"--exit-after" && i + 1 < argc) {
      wchar_t* end = nullptr;
      const unsigned long value = std::wcstoul(argv[++i], &end, 10);
      if (end == argv[i] || *end != L'\0' || value == 0) return false;
      options.exitAfterMs = static_cast<unsigned>(value);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  tavik::GalleryOptions options;
  const bool understood = argv != nullptr && ParseOptions(argc, argv, options);
  LocalFree(argv);
  if (!understood) {
    MessageBoxW(nullptr, L"Usage: tavik-gallery.exe [--manifest FILE] [--exit-after MS]",
                L"tavik-gallery", MB_ICONERROR);
    return 2;
  }
  tavik::TGalleryWindow gallery(options);
  if (!gallery.Create()) return 1;
  // Tab, Shift+Tab, Space and Enter work among the gallery's controls.
  return tavik::RunMessageLoop();
}
