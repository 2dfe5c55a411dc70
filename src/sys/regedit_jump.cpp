#include "sys/regedit_jump.h"

#include <windows.h>
#include <shellapi.h>

#include "sys/handles.h"
#include "sys/regedit_keys.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

constexpr wchar_t kEditorClass[] = L"RegEdit_RegEdit";
constexpr wchar_t kTreeClass[] = L"SysTreeView32";
constexpr wchar_t kListClass[] = L"SysListView32";
constexpr int kCollapsePresses = 20;
constexpr DWORD kCollapsePauseMs = 100;
constexpr DWORD kListPauseMs = 100;
// A hung editor must not hang the caller's window with it.
constexpr UINT kMessageTimeoutMs = 5000;
constexpr DWORD kFindIntervalMs = 50;
// The repeat count of one typed key, which is all that a key message's lParam says here.
constexpr LPARAM kOneKeyPress = 1;

HWND FindEditor() { return FindWindowW(kEditorClass, nullptr); }

struct ChildSearch {
  const wchar_t* className;
  HWND found;
};

BOOL CALLBACK MatchChildClass(HWND child, LPARAM data) {
  auto* search = reinterpret_cast<ChildSearch*>(data);
  wchar_t name[64];
  if (GetClassNameW(child, name, 64) > 0 && lstrcmpiW(name, search->className) == 0) {
    search->found = child;
    return FALSE;
  }
  return TRUE;
}

// The first window of the class anywhere below `parent` (the editor's panes may sit in a frame of
// their own).
HWND FindDescendant(HWND parent, const wchar_t* className) {
  ChildSearch search{className, nullptr};
  EnumChildWindows(parent, MatchChildClass, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Switches WOW64 file-system redirection off for its lifetime when asked to, so that the 64-bit
// editor of the native system folder is started.
class TRedirectionOff {
 public:
  explicit TRedirectionOff(bool wanted) : off_(wanted && SetWow64Redirection(true)) {}
  ~TRedirectionOff() {
    if (off_) SetWow64Redirection(false);
  }
  TRedirectionOff(const TRedirectionOff&) = delete;
  TRedirectionOff& operator=(const TRedirectionOff&) = delete;

 private:
  bool off_;
};

// Starts the editor and waits for its window: first until the started process is idle for
// input, then (an editor that hands over to another process, as a 32-bit one on 64-bit systems
// may, is never idle itself) until the window appears, within kRegeditStartTimeoutMs in all.
HWND StartEditor(bool view64) {
  UniqueKernelHandle process;
  {
    TRedirectionOff redirection(view64);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    // No error box of the shell's: the command reports nothing to the user.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpVerb = L"open";
    info.lpFile = L"regedit.exe";
    info.nShow = SW_SHOWMAXIMIZED;
    if (!ShellExecuteExW(&info)) return nullptr;
    process.reset(info.hProcess);
  }
  const DWORD start = GetTickCount();
  if (process) WaitForInputIdle(process.get(), kRegeditStartTimeoutMs);
  for (;;) {
    if (HWND editor = FindEditor()) return editor;
    if (GetTickCount() - start >= kRegeditStartTimeoutMs) return nullptr;
    Sleep(kFindIntervalMs);
  }
}

// Joins this thread's input to the editor's for its lifetime, so that SetFocus may pick one of
// the editor's windows as a user's click would.
class TSharedInput {
 public:
  explicit TSharedInput(HWND window)
      : own_(GetCurrentThreadId()), other_(GetWindowThreadProcessId(window, nullptr)),
        attached_(other_ != 0 && other_ != own_ && AttachThreadInput(own_, other_, TRUE)) {}
  ~TSharedInput() {
    if (attached_) AttachThreadInput(own_, other_, FALSE);
  }
  TSharedInput(const TSharedInput&) = delete;
  TSharedInput& operator=(const TSharedInput&) = delete;

 private:
  DWORD own_;
  DWORD other_;
  bool attached_;
};

// The foreground goes to the editor's top-level window, the focus to its pane.
void GiveFocus(HWND pane) {
  SetForegroundWindow(GetAncestor(pane, GA_ROOT));
  TSharedInput input(pane);
  SetFocus(pane);
}

bool Send(HWND window, UINT message, WPARAM wParam) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutW(window, message, wParam, kOneKeyPress,
                             SMTO_NORMAL | SMTO_ABORTIFHUNG, kMessageTimeoutMs, &result) != 0;
}

}  // namespace

bool JumpToRegistryEditor(const std::wstring& keyText, const std::wstring& valueName,
                          bool view64) {
  HWND editor = FindEditor();
  if (!editor) editor = StartEditor(view64);
  if (!editor) return false;
  ShowWindow(editor, SW_SHOWMAXIMIZED);
  SetForegroundWindow(editor);

  const HWND tree = FindDescendant(editor, kTreeClass);
  const HWND list = FindDescendant(editor, kListClass);
  if (!tree || !list) return false;

  for (int i = 0; i < kCollapsePresses; ++i)
    if (!Send(tree, WM_KEYDOWN, VK_LEFT)) return false;
  Sleep(kCollapsePauseMs);

  GiveFocus(tree);
  for (const TRegeditKeyPress& press : RegeditTreePresses(keyText)) {
    if (press.expand) {
      if (!Send(tree, WM_KEYDOWN, VK_RIGHT)) return false;
      Sleep(kRegeditExpandPauseMs);
    } else if (!Send(tree, WM_CHAR, press.character)) {
      return false;
    }
  }

  GiveFocus(list);
  Sleep(kListPauseMs);
  if (!Send(list, WM_KEYDOWN, VK_HOME)) return false;
  for (wchar_t c : RegeditValueTypedText(valueName))
    if (!Send(list, WM_CHAR, c)) return false;
  return true;
}

}  // namespace tavik
