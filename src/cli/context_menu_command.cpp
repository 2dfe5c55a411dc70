// tavik-cli context-menu FILE: what Explorer's context-menu verb runs. Writes a hand-over file
// for FILE and starts TavikUninstaller.exe (beside tavik-cli.exe) with "/rightmenu" and the
// hand-over file's path, through the shell, so that the program's manifest asks for elevation.
// When the program cannot be started, the hand-over file is removed again.
//
// tavik-cli context-menu --register | --unregister: adds or removes the verb for the current
// user (context_menu_verb.h).
#include <windows.h>
#include <shellapi.h>

#include "app/context_menu_hand_over.h"
#include "app/context_menu_verb.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "sys/path_names.h"

namespace tavik::cli {

namespace {

std::wstring OwnFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  std::wstring folder(path, length);
  return folder.substr(0, folder.find_last_of(L'\\'));
}

std::wstring ErrorText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length ? std::wstring(buffer, length) : std::wstring();
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  return L"error " + std::to_wstring(error) + (text.empty() ? L"" : L", " + text);
}

int Register(bool add) {
  if (add) {
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || !RegisterContextMenuVerb(std::wstring(path, length))) {
      WriteError(L"tavik-cli: context-menu: the verb could not be registered\n");
      return kFailed;
    }
    WriteOut(std::wstring(L"Registered \"") + kContextMenuVerbCaption +
             L"\" for every file: HKEY_CURRENT_USER" + kContextMenuVerbKey + L"\n");
    return 0;
  }
  if (!UnregisterContextMenuVerb()) {
    WriteError(L"tavik-cli: context-menu: the verb could not be removed\n");
    return kFailed;
  }
  WriteOut(std::wstring(L"Removed HKEY_CURRENT_USER") + kContextMenuVerbKey + L"\n");
  return 0;
}

int HandOver(const std::wstring& target) {
  const std::wstring file = FullPathName(target);
  const DWORD attributes = file.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    WriteError(L"tavik-cli: context-menu: no such file: " + target + L"\n");
    return kFailed;
  }
  const std::wstring handOver = WriteHandOverFile(file);
  if (handOver.empty()) {
    WriteError(L"tavik-cli: context-menu: cannot write the hand-over file\n");
    return kFailed;
  }
  const std::wstring program = OwnFolder() + L"\\TavikUninstaller.exe";
  const std::wstring parameters = L"/rightmenu \"" + handOver + L"\"";
  SHELLEXECUTEINFOW info = {};
  info.cbSize = sizeof(info);
  // No message box of the shell's: the failure is reported here, on one line.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = L"open";
  info.lpFile = program.c_str();
  info.lpParameters = parameters.c_str();
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteExW(&info)) {
    const DWORD error = GetLastError();
    DeleteFileW(handOver.c_str());
    WriteError(L"tavik-cli: context-menu: cannot start " + program + L" (" + ErrorText(error) +
               L")\n");
    return kFailed;
  }
  return 0;
}

}  // namespace

int ContextMenuCommand(const std::vector<std::wstring>& args) {
  if (args.size() != 1)
    return UsageError(L"context-menu: give one FILE, or --register or --unregister");
  const std::wstring& arg = args[0];
  if (arg == L"--register") return Register(true);
  if (arg == L"--unregister") return Register(false);
  if (arg.empty() || arg[0] == L'-') return UsageError(L"context-menu: unknown option " + arg);
  return HandOver(arg);
}

}  // namespace tavik::cli
