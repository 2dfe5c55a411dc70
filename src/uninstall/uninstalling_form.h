// TUninstalling_Form: the uninstall window ("Uninstalling"). It carries out one uninstall run for
// a list of programs (kind 0: record indexes) or for one file (kind 1: forced uninstall), in a
// fixed order: a System Restore point, a registry backup, each program's own uninstaller started
// and waited for until its whole process tree has ended, the day's log, the chosen mode remembered
// in "Select.ini"; then in Standard mode it reports the end and closes, in Advanced mode it stays
// with "Powerful Scan" enabled, which hands the run's entries over to the leftover scan.
//
// The window is created once, hidden, and shown modally for every run:
//   TUninstalling_Form uninstalling;  uninstalling.Create(mainWindow);
//   uninstalling.SetRecords(&inventory->Records());
//   uninstalling.SetUninstallList(items, 0);
//   ShowModal(uninstalling.Handle(), mainWindow);
// so the mode chosen in one run is still chosen in the next. Showing it arms a one-shot timer;
// 100 ms later, with the window painted, the run goes on the interface thread. Each wait lets the
// interface handle its messages, so Cancel, the close box and the mode buttons work meanwhile.
// Cancel (or the close box) sets the cancel flag and ends the running wait; the uninstaller is
// never terminated. A cancelled run writes no log and no mode file and closes the window when its
// step has ended. An uninstaller that cannot be started is shown and logged as not run, and the
// run goes on with the next program.
//
// Every command is a child window with its caption: the two mode buttons ("Standard",
// "Advanced", whose labels are names of the same windows), "Powerful Scan" and "Cancel". The step
// rows are windowless labels and pictures, with one animated busy picture per row.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/gif_player.h"
#include "controls/image_note.h"
#include "controls/window_base.h"
#include "i18n/message_texts.h"
#include "inventory/soft_info.h"
#include "sys/handles.h"
#include "uninstall/uninstall_program.h"

namespace tavik {

inline constexpr wchar_t kUninstallingWindowClass[] = L"TUninstalling_Form";

struct TUninstallingOptions {
  // false: message boxes are not shown, their texts only recorded (Notices)
  bool showMessages = true;
  // The folder of the day's log and of the mode file; empty: the program's data folder.
  std::wstring logFolder;
  std::wstring modeFile;
  // Skip the restore point and the registry backup (tests of the uninstall step alone).
  bool skipSafeguards = false;
  // The journal of removed programs (removal_journal.h); empty: the program's own.
  std::wstring journalFile;
};

// Where a run stands. It is read by automation and tests from other threads.
enum class TUninstallState {
  Hidden,
  Starting,        // shown, the timer armed
  RestorePoint,
  RegistryBackup,
  Uninstalling,
  FinishedStandard,  // the message box of Standard mode is up
  ScanReady,         // Advanced mode: "Powerful Scan" enabled
  Scanning,
};

class TUninstalling_Form : public TWindowBase {
 public:
  static constexpr int kClientWidth = 584, kClientHeight = 406;
  static constexpr COLORREF kActiveInk = 0x333333, kInactiveInk = 0x999999;

  explicit TUninstalling_Form(TUninstallingOptions options = {});
  ~TUninstalling_Form() override;

  // Creates the window hidden, owned by `owner`; false on failure.
  bool Create(HWND owner);

  // The records that kind-0 entries index (the inventory's list, which outlives the run).
  void SetRecords(const TSoftInfoList* records) { records_ = records; }
  // The run's entries and kind; the previous list stays when `list` is null.
  void SetUninstallList(const std::vector<std::wstring>* list, int kind);

  // The leftover scan that "Powerful Scan" starts (the Powerful Scan window's side).
  struct TLeftoverScanLinks {
    // Scans the run's entries (kind 0: record indexes; kind 1: the file) into the results
    // window's tree, anew; the number of nodes the tree holds afterwards.
    std::function<int(const std::vector<std::wstring>& entries, int kind)> scan;
    // Stops a running scan (Cancel and the close box while scanning).
    std::function<void()> cancel;
    // Shows the results window modally.
    std::function<void()> show;
  };
  TLeftoverScanLinks LeftoverScan;

  // --- State, for the callers and tests ---
  bool Advanced() const;
  const std::vector<std::wstring>& ProgramList() const { return programList_; }
  int Kind() const { return kind_; }
  bool CancelRequested() const { return cancelled_; }
  // What the run did with each entry, in order (kind 0; the forced file's own outcome is logged).
  const std::vector<TUninstallProgramResult>& Results() const { return results_; }
  const std::vector<std::wstring>& Notices() const { return notices_; }
  const std::wstring& Message(const std::wstring& key) const;
  // The step that ShowStep showed last (-1: none).
  int Step() const { return step_; }
  TUninstallState State() const { return state_; }

  // --- Operations ---
  void ShowStep(int n);
  void ImageNote_StandardClick(TControlEvent&);
  void ImageNote_AdvancedClick(TControlEvent&);
  void Button_ScanClick(TControlEvent&);
  void Button_CancelClick(TControlEvent&);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& create) override;

 private:
  // Creation (uninstalling_form_layout.cpp).
  void BuildComponents();
  void BindHandlers();
  void ReadMessages();

  // The run (uninstalling_form_run.cpp).
  void FormShow();
  void Timer_UninstallTimer(TControlEvent&);
  void CreateRestorePoint();
  void BackupRegistry();
  void UninstallPrograms(std::vector<std::wstring>& logLines);
  void UninstallFile(std::vector<std::wstring>& logLines);
  void AppendLogBlock(std::vector<std::wstring>& logLines, const std::wstring& name,
                      const std::wstring& operation, const std::wstring& result);
  void WriteModeFile();
  void Close();
  void Notify(const std::wstring& text);
  void SetRowTexts(int row, const std::wstring& title);
  // Shows or hides row 3 (its texts, marker and "Powerful Scan") as the mode says.
  void ShowScanRow(bool shown);

  TUninstallingOptions options_;
  const TSoftInfoList* records_ = nullptr;
  std::vector<std::wstring> programList_;
  int kind_ = 0;
  bool cancelled_ = false;
  // Read by the waits: set by Cancel on this thread.
  std::atomic<bool> uninstallCancelled_{false};
  bool running_ = false;
  std::atomic<int> step_{-1};
  std::atomic<TUninstallState> state_{TUninstallState::Hidden};
  std::vector<TUninstallProgramResult> results_;
  std::vector<std::wstring> notRun_;  // the names of the programs whose uninstaller did not run
  std::vector<long long> journaled_;  // the journal ids of this run's programs
  std::wstring notRunText_;
  std::wstring defaultUninstallInfo_;  // row 2's info text as translated
  std::vector<std::wstring> notices_;
  TMessageTexts messages_;

  UniqueFont font_, titleFont_, infoFont_, modeFont_;
  std::unique_ptr<TImageNote> standard_, advanced_;
  std::unique_ptr<TGifPlayer> busy_[3];
  HWND scanButton_ = nullptr, cancelButton_ = nullptr;
};

}  // namespace tavik
