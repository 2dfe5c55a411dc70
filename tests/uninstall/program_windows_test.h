// What the tests that run the program's windows end to end share: the windows made over scratch
// folders of the test's own (the uninstall logs, the software cache and the mode file) and opened
// as the program opens them, files, the day's log, and the uninstallers' wizards.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/program_windows.h"
#include "logs/log_file_text.h"
#include "test_support/message_pump.h"
#include "test_support/registry_fixture.h"

namespace tavik::test {

inline bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The lines of a log file; none when it is missing, one line saying so when it is not UTF-16.
inline std::vector<std::wstring> ReadLog(const std::wstring& path) {
  const std::string bytes = FileBytes(path);
  if (bytes == "<missing>") return {};
  const auto text = DecodeMarkedLogText(bytes);
  return text ? SplitLogLines(*text) : std::vector<std::wstring>{L"<not UTF-16>"};
}

// The default button (id IDOK: "Next", "Uninstall", "Close") of a visible dialog of another
// process, as an uninstaller's wizard shows it, when the button is visible and enabled; nullptr
// for any other window.
inline HWND WizardDefaultButton(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t kind[32] = {};
  GetClassNameW(window, kind, 32);
  if (process == GetCurrentProcessId() || !IsWindowVisible(window) ||
      wcscmp(kind, L"#32770") != 0)
    return nullptr;
  HWND button = GetDlgItem(window, IDOK);
  if (button == nullptr || !IsWindowEnabled(button) || !IsWindowVisible(button)) return nullptr;
  return button;
}

class ProgramWindowsTest : public ::testing::Test {
 protected:
  ProgramWindowsTest(const wchar_t* logs, const wchar_t* data) : logs_(logs), data_(data) {}

  // Makes the program's windows, shows the main window and waits until its list is loaded.
  // Messages are not shown (a confirmation answers Yes).
  void OpenWindows(bool skipSafeguards) {
    TProgramOptions options;
    options.main.cacheFile = data_.Path() + L"\\SoftwareCache.ini";
    options.main.showMessages = false;
    options.uninstalling.logFolder = logs_.Path();
    options.uninstalling.modeFile = ModeFile();
    options.uninstalling.skipSafeguards = skipSafeguards;
    windows_ = std::make_unique<TProgramWindows>(options);
    ASSERT_TRUE(windows_->Create());
    windows_->Main().Show();
    const DWORD start = GetTickCount();
    while (!windows_->Main().Loaded() && GetTickCount() - start < 20000) PumpMessagesFor(20);
    ASSERT_TRUE(windows_->Main().Loaded());
    PumpMessagesFor(100);
  }
  void TearDown() override {
    windows_.reset();
    PumpMessagesFor(50);
  }

  std::wstring ModeFile() const { return data_.Path() + L"\\Select.ini"; }
  // Today's uninstall log.
  std::wstring LogFile() const {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t name[32];
    swprintf(name, 32, L"\\%04u-%02u-%02u.log", now.wYear, now.wMonth, now.wDay);
    return logs_.Path() + name;
  }

  TUninstallForm_Main& Main() { return windows_->Main(); }
  TUninstalling_Form& Uninstalling() { return windows_->Uninstalling(); }

  ScratchFolder logs_, data_;
  std::unique_ptr<TProgramWindows> windows_;
};

}  // namespace tavik::test
