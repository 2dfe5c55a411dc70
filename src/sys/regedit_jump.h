// The "View Entry" command's jump: shows a registry key and one of its values in the system's
// registry editor, which is driven only through window messages, as a user at the keyboard would
// drive it.
//
// The talk with the editor, in order:
//  1. The editor is the top-level window of class "RegEdit_RegEdit". When there is none,
//     "regedit.exe" is started (ShellExecuteExW, verb "open", maximised, with the process handle;
//     in the 64-bit view with WOW64 file-system redirection switched off for the start), and the
//     jump waits for it: WaitForInputIdle on the started process, then for its window, at most
//     kRegeditStartTimeoutMs in all.
//  2. The window is maximised (SW_SHOWMAXIMIZED) and brought to the foreground.
//  3. Its key tree (the child of class "SysTreeView32") receives twenty WM_KEYDOWN VK_LEFT, which
//     collapse it to its top node; then a pause of 100 ms.
//  4. The tree gets the focus and the key path is typed into it (RegeditTreePresses): each
//     expanding press is a WM_KEYDOWN VK_RIGHT followed by a pause of kRegeditExpandPauseMs; each
//     other character is a WM_CHAR, which the tree's type-ahead search uses to select the child of
//     that name.
//  5. Its value list (the child of class "SysListView32") gets the focus; after 100 ms it receives
//     WM_KEYDOWN VK_HOME and then the value name as WM_CHARs with a-z in upper case
//     (RegeditValueTypedText), so that the list's type-ahead search selects the value.
// Key messages carry a repeat count of 1 in their lParam, as typed keys do; a tree or list that
// sees a character with an lParam of 0 (Wine's) ignores it.
//
// The typing gives no feedback: a key whose name the tree's search cannot match (a sibling that
// shares its first letters and comes first, characters the search does not take) leaves another
// key selected. Wine's tree and list search take letters, digits and . ` ! @ # $ % ^ & * ( ) - _
// + = \ ] } [ { / ? > < , ~ only, so a name with a blank or a non-ASCII letter is matched only up
// to that character there.
#pragma once

#include <string>

namespace tavik {

// How long the jump waits for an editor that it started: to become idle for input and to show its
// window.
constexpr unsigned long kRegeditStartTimeoutMs = 10000;

// The pause after each expanding press. The tree's type-ahead search joins characters typed less
// than its timeout apart into one search text; Wine's tree keeps the text across the Right press
// for 450 ms, so the next level's name would be appended to the last one's and match nothing.
// Waiting longer than that starts every level with a search text of its own.
constexpr unsigned long kRegeditExpandPauseMs = 500;

// Runs the jump above for `keyText` (a root key name and the key path, as
// "HKEY_LOCAL_MACHINE\SOFTWARE\..." or with a leading backslash) and `valueName`. `view64` asks
// for the 64-bit view: the editor is then started from the native system folder. False when no
// editor window can be found or started, when it lacks the key tree or the value list, or when it
// stops answering messages (each message waits at most 5 s); true once the keys have been typed,
// whether or not they selected what was asked. Runs on the calling thread, which it keeps busy
// for the pauses (about half a second per key level).
bool JumpToRegistryEditor(const std::wstring& keyText, const std::wstring& valueName,
                          bool view64);

}  // namespace tavik
