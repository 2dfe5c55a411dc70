// The forced-uninstall window tests' driver: a thread that works the modal windows (the open
// dialog, message boxes, the uninstall window and the uninstallers' wizards) while the test's
// thread runs them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "sys/text.h"
#include "test_support/drop_files.h"
#include "test_support/registry_fixture.h"
#include "test_support/test_paths.h"
#include "uninstall/force_uninstall_form.h"
#include "uninstall/program_windows_test.h"
#include "uninstall/uninstalling_form.h"

namespace tavik::test {


// Works the modal windows from a thread of its own. Every wait gives up after a while, so a
// fault fails the test instead of hanging it.
class Driver {
 public:
  Driver(TForceUninstall_Form& forced, TUninstalling_Form& uninstalling)
      : forced_(forced), uninstalling_(uninstalling) {}
  ~Driver() { Join(); }
  void Start(std::function<void(Driver&)> script) {
    thread_ = std::thread([this, script] { script(*this); });
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  bool WaitUntil(const std::function<bool()>& ready, const std::wstring& what,
                 DWORD limitMs = 60000, const std::function<void()>& poll = {}) {
    const DWORD start = GetTickCount();
    while (!ready()) {
      if (poll) poll();
      if (GetTickCount() - start > limitMs) {
        Fail(L"never came: " + what);
        return false;
      }
      Sleep(10);
    }
    return true;
  }
  bool WaitForState(TUninstallState state, DWORD limitMs = 120000,
                    const std::function<void()>& poll = {}) {
    return WaitUntil([&] { return uninstalling_.State() == state; },
                     L"uninstall window state " + std::to_wstring(int(state)), limitMs, poll);
  }
  bool WaitForForcedWindow() {
    return WaitUntil([&] { return IsWindowVisible(forced_.Handle()) != FALSE; },
                     L"the forced-uninstall window");
  }
  void Click(HWND control) { PostMessageW(control, BM_CLICK, 0, 0); }
  HWND Forced(const wchar_t* name) const { return forced_.Components().Control(name); }
  HWND Uninstalling(const wchar_t* name) const { return uninstalling_.Components().Control(name); }

  // A dialog (#32770) of this process owned by `owner` that holds a control of that id.
  struct DialogSearch {
    HWND owner;
    int id;
    HWND found;
  };
  static BOOL CALLBACK MatchDialog(HWND window, LPARAM data) {
    auto* s = reinterpret_cast<DialogSearch*>(data);
    wchar_t kind[16] = {};
    GetClassNameW(window, kind, 16);
    if (wcscmp(kind, L"#32770") != 0 || GetWindow(window, GW_OWNER) != s->owner ||
        !IsWindowVisible(window) || GetDlgItem(window, s->id) == nullptr)
      return TRUE;
    s->found = window;
    return FALSE;
  }
  static HWND FindDialog(HWND owner, int controlId) {
    DialogSearch search = {owner, controlId, nullptr};
    EnumThreadWindows(GetWindowThreadProcessId(owner, nullptr), MatchDialog, LPARAM(&search));
    return search.found;
  }
  // Answers the message box over `owner` with OK; its text.
  std::wstring AnswerMessageBox(HWND owner) {
    HWND box = nullptr;
    if (!WaitUntil([&] { return (box = FindDialog(owner, 0xFFFF)) != nullptr; },
                   L"a message box", 20000))
      return L"";
    Sleep(100);
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    WaitUntil([&] { return !IsWindow(box); }, L"the message box to close", 20000);
    return text;
  }
  // Types `file` into the open dialog over the forced-uninstall window and confirms it.
  bool BrowseFor(const std::wstring& file) {
    HWND dialog = nullptr;
    const HWND owner = forced_.Handle();
    // The file name box: the combo box of an Explorer-style dialog, or its edit.
    auto find = [&] {
      dialog = FindDialog(owner, 0x47C);
      if (dialog == nullptr) dialog = FindDialog(owner, 0x480);
      return dialog != nullptr;
    };
    if (!WaitUntil(find, L"the open dialog", 30000)) return false;
    Sleep(300);
    for (int id : {0x47C, 0x480})
      if (HWND box = GetDlgItem(dialog, id)) SendMessageW(box, WM_SETTEXT, 0, LPARAM(file.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 LPARAM(GetDlgItem(dialog, IDOK)));
    return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); },
                     L"the open dialog to close", 30000);
  }
  // Works the wizards of the uninstallers as their user does: the default button (id 1) of a
  // visible dialog of another process, when it is enabled.
  void ClickThroughUninstallers() {
    EnumWindows(ClickDefaultButton, 0);
    Sleep(150);
  }
  static BOOL CALLBACK ClickDefaultButton(HWND window, LPARAM) {
    if (HWND button = WizardDefaultButton(window)) PostMessageW(button, BM_CLICK, 0, 0);
    return TRUE;
  }
  // "Next>", then the uninstall run in Standard mode to its closing message.
  void NextThroughStandardRun() {
    if (!WaitUntil([&] { return IsWindowEnabled(Forced(L"Button_Uninstall")) != FALSE; },
                   L"Next> enabled"))
      return;
    Click(Forced(L"Button_Uninstall"));
    if (!WaitForState(TUninstallState::Starting, 20000)) return;
    Click(Uninstalling(L"ImageNote_Standard"));
    if (!WaitForState(TUninstallState::FinishedStandard, 300000,
                      [&] { ClickThroughUninstallers(); }))
      return;
    finished = AnswerMessageBox(uninstalling_.Handle());
  }

  void Fail(const std::wstring& why) {
    failures.push_back(why);
    // Whatever is open closes, so the test's thread gets its result.
    for (HWND box : {FindDialog(forced_.Handle(), 0xFFFF), FindDialog(forced_.Handle(), 0x47C)})
      if (box) PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(Uninstalling(L"Button_Cancel"), BM_CLICK, 0, 0);
    PostMessageW(Forced(L"Button_Cancel"), BM_CLICK, 0, 0);
  }

  std::vector<std::wstring> failures;
  std::wstring finished;

 private:
  TForceUninstall_Form& forced_;
  TUninstalling_Form& uninstalling_;
  std::thread thread_;
};

}  // namespace tavik::test
