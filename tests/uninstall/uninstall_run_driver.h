// The end-to-end window tests' run: the program's windows with their logs and data in scratch
// folders, a program of the list selected as the user selects it, and the uninstall worked
// from a second thread up to the Powerful Scan window (the uninstaller's wizard pressed on the
// way) while the test's thread runs the modal windows.
#pragma once

#include <windows.h>

#include <string>

#include "app/program_windows.h"
#include "test_support/message_pump.h"
#include "test_support/own_windows.h"
#include "test_support/registry_fixture.h"

namespace tavik::test {

// The options of a run whose logs and data stay in the test's scratch folders; the restore
// point and the registry backup are skipped.
inline TProgramOptions ScratchRunOptions(const ScratchFolder& logs, const ScratchFolder& data) {
  TProgramOptions options;
  options.main.cacheFile = data.Path() + L"\\SoftwareCache.ini";
  options.main.showMessages = false;
  options.uninstalling.logFolder = logs.Path();
  options.uninstalling.modeFile = data.Path() + L"\\Select.ini";
  options.uninstalling.skipSafeguards = true;
  options.powerScan.logFolder = logs.Path();
  options.logManager.folder = logs.Path();
  return options;
}

// Makes the windows, shows the main window and selects the program's row; false when any of it
// failed.
inline bool ShowAndSelect(TProgramWindows& windows, const std::wstring& name) {
  if (!windows.Create()) return false;
  windows.Main().Show();
  for (int i = 0; i < 500 && !windows.Main().Loaded(); ++i) PumpMessagesFor(20);
  if (!windows.Main().Loaded()) return false;
  const TListRows& rows = windows.Main().Rows().Rows();
  for (int r = 0; r < rows.RowCount(); ++r) {
    if (std::wstring(rows.Text(r, 0)) == name) {
      windows.Main().List().SelectRow(r);
      return true;
    }
  }
  return false;
}

// On the driver thread, once the uninstall window runs: presses `wizardButton` (IDOK: on
// through the wizard; IDCANCEL: the user cancels it) of the uninstaller's dialogs until the run
// is ready for the scan, then "Powerful Scan", and waits for the Powerful Scan window. Empty
// when it showed; otherwise what went wrong (and the run is cancelled).
inline std::wstring DriveToPowerScan(TProgramWindows& windows, int wizardButton) {
  TUninstalling_Form& form = windows.Uninstalling();
  const DWORD start = GetTickCount();
  while (form.State() != TUninstallState::ScanReady) {
    if (GetTickCount() - start > 180000) {
      PostMessageW(form.Components().Control(L"Button_Cancel"), BM_CLICK, 0, 0);
      return L"the run never got ready for the scan";
    }
    PressOtherProcessesButton(wizardButton);
    Sleep(150);
  }
  PostMessageW(form.Components().Control(L"Button_Scan"), BM_CLICK, 0, 0);
  const HWND scan = windows.PowerScan().Handle();
  for (int i = 0; i < 6000 && !IsWindowVisible(scan); ++i) Sleep(20);
  if (!IsWindowVisible(scan)) return L"the Powerful Scan window never showed";
  Sleep(300);
  return L"";
}

}  // namespace tavik::test
