// Explorer's context-menu verb for every file, registered for the current user, which hands the
// file to the program's forced uninstall through tavik-cli (context_menu_hand_over.h):
//
//   HKEY_CURRENT_USER\Software\Classes\*\shell\TavikUninstaller.ForcedUninstall
//     (default)            "Forced Uninstall with Tavik Uninstaller"  (the menu item's caption)
//     command\(default)    "<tavik-cli.exe>" context-menu "%1"
//
// Nothing else is written, and unregistering deletes that one key with its subkey, so the two
// undo each other. Explorer starts tavik-cli, a console program: a console window shows briefly.
#pragma once

#include <string>

namespace tavik {

// Below HKEY_CURRENT_USER.
constexpr wchar_t kContextMenuVerbKey[] =
    L"\\Software\\Classes\\*\\shell\\TavikUninstaller.ForcedUninstall";
constexpr wchar_t kContextMenuVerbCaption[] = L"Forced Uninstall with Tavik Uninstaller";

// "\"<cliPath>\" context-menu \"%1\"".
std::wstring ContextMenuVerbCommand(const std::wstring& cliPath);

// Writes the verb for tavik-cli at `cliPath` (a full path), replacing an earlier registration of
// ours. False when the keys cannot be written.
bool RegisterContextMenuVerb(const std::wstring& cliPath);

// Deletes the verb's key. True when it is gone, also when it was never there.
bool UnregisterContextMenuVerb();

}  // namespace tavik
