// TavikUninstaller.exe: one instance at a time; the program's windows, then the message loop
// until the main window closes.
#include <windows.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "app/com_security.h"
#include "app/program_windows.h"
#include "app/single_instance.h"
#include "controls/message_loop.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  tavik::TProgramOptions options;
  for (int i = 1; argv != nullptr && i < argc; ++i) options.main.arguments.push_back(argv[i]);
  LocalFree(argv);
  if (!tavik::TakeSingleInstance(options.main.arguments)) return 0;
  CoInitialize(nullptr);  // shell links and the shell's verbs
  tavik::InitializeComSecurity();
  int exitCode = 1;
  {
    tavik::TProgramWindows windows(options);
    if (windows.Create()) {
      windows.Main().Show();
      exitCode = tavik::RunMessageLoop();
    }
  }
  CoUninitialize();
  return exitCode;
}
