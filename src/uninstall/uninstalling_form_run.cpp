// The uninstall run, on the window's one-shot timer: restore point, registry backup, the
// uninstallers one after the other, the day's log and the mode file.
#include <windows.h>

#include "i18n/ext_ini_file.h"
#include "logs/log_blocks.h"
#include "logs/uninstall_log.h"
#include "sys/app_data.h"
#include "sys/date_time.h"
#include "sys/file_ops.h"
#include "uninstall/forced_file.h"
#include "uninstall/registry_backup.h"
#include "uninstall/removal_journal.h"
#include "uninstall/restore_point.h"
#include "uninstall/run_rules.h"
#include "uninstall/step_label.h"
#include "uninstall/uninstalling_form.h"

namespace tavik {

namespace {

std::wstring FileNameOf(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

void TUninstalling_Form::FormShow() {
  cancelled_ = false;
  journaled_.clear();
  uninstallCancelled_ = false;
  state_ = TUninstallState::Starting;
  results_.clear();
  ShowStep(-1);
  if (TWindowTimer* timer = FindTimer(L"Timer_Uninstall")) timer->SetEnabled(true);
  SetDecorationText(L"Label_CreateSystemRestorePoint", Message(L"M_CreateRestorePoint"));
  SetDecorationText(L"Label_CreateRegBackup", Message(L"M_CreateRegBackup"));
  SetDecorationVisible(L"Label_CreateRegBackup", false);
  SetDecorationVisible(L"Label_CreateSystemRestorePoint_Info", true);
  SetDecorationText(L"Label_Uninstalling", Message(L"M_StandardUninstall"));
  SetDecorationText(L"Label_Uninstalling_Info", defaultUninstallInfo_);
  for (const wchar_t* name : {L"Label_CreateSystemRestorePoint", L"Label_Uninstalling",
                              L"Label_PowerScanning", L"Label_CreateSystemRestorePoint_Info",
                              L"Label_Uninstalling_Info", L"Label_PowerScanning_Info"})
    SetDecorationColor(name, kInactiveInk);
  EnableWindow(scanButton_, FALSE);
  ShowScanRow(Advanced());
  SetFocus(cancelButton_);
}

void TUninstalling_Form::Timer_UninstallTimer(TControlEvent&) {
  if (TWindowTimer* timer = FindTimer(L"Timer_Uninstall")) timer->SetEnabled(false);
  if (running_ || !IsWindowVisible(Handle())) return;
  running_ = true;
  ShowStep(0);
  state_ = TUninstallState::RestorePoint;
  if (!cancelled_) CreateRestorePoint();
  state_ = TUninstallState::RegistryBackup;
  if (!cancelled_) BackupRegistry();
  if (!cancelled_) {
    state_ = TUninstallState::Uninstalling;
    ShowStep(1);
    std::vector<std::wstring> logLines;
    if (kind_ == 0) UninstallPrograms(logLines);
    if (kind_ == 1) UninstallFile(logLines);
    if (kind_ == 0 || kind_ == 1) {
      SetDecorationText(L"Label_Uninstalling", Message(L"M_UninstallFinish"));
      if (busy_[1]) {
        busy_[1]->Stop();
        ShowWindow(busy_[1]->Handle(), SW_HIDE);
      }
    }
    if (!cancelled_) {
      if (options_.logFolder.empty())
        WriteUninstallLog(logLines);
      else
        WriteUninstallLog(options_.logFolder, CurrentLogStamp(), logLines);
    }
  }
  running_ = false;
  if (cancelled_) {
    Close();
    return;
  }
  WriteModeFile();
  if (!Advanced()) {
    std::wstring text = Message(L"M_UninstallFinish");
    if (!notRun_.empty()) text += L"\n\n" + notRunText_;
    state_ = TUninstallState::FinishedStandard;
    Notify(text);
    Close();
    return;
  }
  ShowStep(2);
  state_ = TUninstallState::ScanReady;
  EnableWindow(scanButton_, TRUE);
  ShowScanRow(true);
  SetFocus(scanButton_);
}

void TUninstalling_Form::CreateRestorePoint() {
  if (options_.skipSafeguards) return;
  TStepLabel label{Message(L"M_CreateRestorePoint"), [this](const std::wstring& text) {
                     SetDecorationText(L"Label_CreateSystemRestorePoint", text);
                   }};
  WaitForRestorePoint(&label, Message(L"M_CreateRPFinish"), Message(L"M_CreateRPFailed"));
}

void TUninstalling_Form::BackupRegistry() {
  if (options_.skipSafeguards) return;
  // The backup's label takes the place of row 1's info text.
  SetDecorationVisible(L"Label_CreateSystemRestorePoint_Info", false);
  SetDecorationVisible(L"Label_CreateRegBackup", true);
  TStepLabel label{Message(L"M_CreateRegBackup"), [this](const std::wstring& text) {
                     SetDecorationText(L"Label_CreateRegBackup", text);
                   }};
  WaitForRegistryBackup(&label, Message(L"M_CreateRBFinish"), Message(L"M_CreateRBFailed"));
}

void TUninstalling_Form::UninstallPrograms(std::vector<std::wstring>& logLines) {
  notRun_.clear();
  static const TSoftInfoList kNoRecords;
  const TSoftInfoList& records = records_ != nullptr ? *records_ : kNoRecords;
  for (const std::wstring& entry : programList_) {
    if (cancelled_) break;
    const int index = RunEntryIndex(entry);
    if (index < 0) continue;
    SetDecorationText(L"Label_Uninstalling", Message(L"M_StandardUninstall"));
    std::wstring caption = Message(L"M_StandardUninstall");
    if (index < int(records.size())) caption += L" " + records[size_t(index)]->DisplayName;
    TRunWaitHooks hooks;
    hooks.cancel = &uninstallCancelled_;
    hooks.showProgress = [this](const std::wstring& text) {
      SetDecorationText(L"Label_Uninstalling", text);
    };
    uninstallCancelled_ = false;
    // Journaled before its uninstaller starts: its leftovers can be found if the run is cut off.
    if (index < int(records.size())) {
      const TRemovalJournal journal(options_.journalFile.empty() ? JournalPath()
                                                                 : options_.journalFile);
      for (long long id : journal.Add({records[size_t(index)].get()})) journaled_.push_back(id);
    }
    TUninstallProgramResult result = UninstallProgram(records, index, caption, hooks);
    std::wstring failure;
    if (result.Status == TUninstallStatus::NotStarted ||
        result.Status == TUninstallStatus::ExtensionKept) {
      failure = Message(L"M_NotStarted");
      if (result.Wait.StartError != 0)
        failure += L" (" + std::to_wstring(result.Wait.StartError) + L")";
      notRun_.push_back(result.Name);
      notRunText_ = Message(L"M_NotRunList");
      for (size_t i = 0; i < notRun_.size(); ++i)
        notRunText_ += (i == 0 ? L" " : L", ") + notRun_[i];
      SetDecorationText(L"Label_Uninstalling_Info", notRunText_);
    }
    AppendLogBlock(logLines, result.Name, Message(L"M_StandardUninstall"), failure);
    results_.push_back(std::move(result));
  }
}

void TUninstalling_Form::UninstallFile(std::vector<std::wstring>& logLines) {
  notRun_.clear();
  if (programList_.empty()) return;
  const std::wstring& path = programList_.front();
  const TForcedFileOutcome outcome = RemoveForcedFile(path);
  // A file that is not there is neither deleted nor logged.
  if (outcome == TForcedFileOutcome::Missing) return;
  std::wstring failure;
  if (outcome == TForcedFileOutcome::Failed) failure = Message(L"M_FileNotRemoved");
  if (outcome == TForcedFileOutcome::Refused) failure = Message(L"M_FileRefused");
  AppendLogBlock(logLines, FileNameOf(path), Message(L"M_ForcedUninstall"), failure);
}

void TUninstalling_Form::AppendLogBlock(std::vector<std::wstring>& logLines,
                                        const std::wstring& name, const std::wstring& operation,
                                        const std::wstring& result) {
  TUninstallLogEntry entry;
  entry.Name = name;
  entry.OperationLabel = Message(L"M_Operation");
  entry.Operation = operation;
  entry.DateLabel = Message(L"M_DateTime");
  entry.DateText = LogDateTextNow();
  entry.ResultLabel = Message(L"M_Result");
  entry.Result = result;
  for (std::wstring& line : UninstallBlockLines(entry)) logLines.push_back(std::move(line));
}

void TUninstalling_Form::WriteModeFile() {
  std::wstring path = options_.modeFile;
  if (path.empty()) {
    const std::wstring folder = AppDataFolder();
    if (folder.empty()) return;
    path = folder + L"\\Select.ini";
  }
  TExtIniFile file;
  file.LoadFromFile(path);
  file.WriteString(L"Main", L"Advanced", std::to_wstring(advanced_ ? advanced_->ImageIndex() : 1));
  file.SaveToFile(path);
}

}  // namespace tavik
