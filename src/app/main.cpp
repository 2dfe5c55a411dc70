// TavikUninstaller.exe: one instance at a time; the main window, then the message loop until it
// closes.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "app/main_form.h"
#include "app/single_instance.h"
#include "controls/message_loop.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (!tavik::TakeSingleInstance()) return 0;
  CoInitialize(nullptr);  // shell links and the shell's verbs
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  tavik::TMainFormOptions options;
  for (int i = 1; argv != nullptr && i < argc; ++i) options.arguments.push_back(argv[i]);
  LocalFree(argv);
  int exitCode = 1;
  {
    tavik::TUninstallForm_Main main(options);
    if (main.Create()) {
      main.Show();
      exitCode = tavik::RunMessageLoop();
    }
  }
  CoUninitialize();
  return exitCode;
}
