// The Powerful Scan window's scanning and deletion: a program's scan into a branch of the tree,
// and Delete with its progress, its log block and its message.
#include "controls/message_loop.h"
#include "leftovers/deletion_end_text.h"
#include "leftovers/leftover_deletion.h"
#include "leftovers/power_scan_form.h"
#include "leftovers/regedit_scan.h"
#include "logs/log_blocks.h"
#include "logs/uninstall_log.h"
#include "sys/text.h"
#include "undo/undo_runs.h"

namespace tavik {


// Scans into local lists through a scanner that lives only inside the braces below. The branch is
// added only when neither cancel flag is set, so a cancelled scan adds nothing and returns 0.
int TPowerScan_Form::ScanProgram(const TSoftInfo& record, const std::wstring& file,
                                 HICON programIcon) {
  // With a file, the subject is a record made from that file's path, as ForcedFileRecord builds
  // it; otherwise it is the record as given.
  const TSoftInfo subject = file.empty() ? record : ForcedFileRecord(file);
  TShowRegInfoList regs;
  TFileInfoList files;
  int count = 0;
  {
    TRegeditScanClasses scan;
    scan.Init(&regs, &files, Handle(), subject, treeImages_.get());
    // scanner_ points at the stack scanner only while it runs, so CancelScan, called from a
    // message handler pumped during the scan, can reach it.
    scanner_ = &scan;
    if (!file.empty()) {
      scan.ScanFilesOnly();
    } else if (!subject.IsToolbar || !subject.UninstallString.empty()) {
      scan.Scan();
    } else {
      scan.ScanToolbar(subject.ToolbarCLSID);
      if (!scan.Cancelled()) scan.ScanFilesOnly();
    }
    // Cleared before the scanner is destroyed at the closing brace, so a later CancelScan does
    // nothing.
    scanner_ = nullptr;
    if (!scan.WasCancelled() && !scan.Cancelled())
      count = AddProgramBranch(subject, regs, files, programIcon, scan.KeptItems());
  }
  return count;
}

void TPowerScan_Form::CancelScan() {
  if (scanner_ != nullptr) scanner_->Cancel();
}

void TPowerScan_Form::Button_DeleteClick(TControlEvent&) {
  // The deleting_ test stops a second deletion from starting through messages pumped during the
  // first one.
  if (deleting_ || !checks_.AnyChecked()) return;
  const std::wstring question = Message(L"M_SureDeleteItems");
  // The question is recorded even when no box is shown; with showMessages false the code goes on
  // as if Yes was answered.
  notices_.push_back(question);
  if (options_.showMessages &&
      MessageBoxW(Handle(), question.c_str(), WindowText(Handle()).c_str(),
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  DeleteChecked();
  // A close asked for during the deletion is honoured here, once it has returned. A completed
  // deletion also closes the window; a cancelled one without a close request leaves it open.
  if (closeRequested_ || !cancelled_) Close();
}

void TPowerScan_Form::DeleteChecked() {
  // deleting_ makes a second Delete click a no-op while messages are pumped. The controls are
  // hidden or disabled until the end below.
  deleting_ = true;
  SendMessageW(progress_, PBM_SETPOS, 0, 0);
  ShowWindow(progress_, SW_SHOWNA);
  SetDecorationText(L"Label_DeletePath", L"");
  SetDecorationVisible(L"Label_DeletePath", true);
  ShowWindow(selectAll_, SW_HIDE);
  EnableWindow(delete_, FALSE);

  // The checked items in tree order, each with its program as owner.
  std::vector<TDeletionItem> items;
  std::vector<int> itemNodes;
  std::shared_ptr<const TSoftInfo> owner;
  // Nodes are walked in index order, and owner is updated at each program node. Each item node
  // therefore takes the nearest program node before it as its owner.
  for (int node = 0; node < NodeCount(); ++node) {
    if (owners_[size_t(node)]) owner = owners_[size_t(node)];
    const TMyTreeData* data = data_[size_t(node)].get();
    // Only fully checked nodes with data are deleted; program, branch and kept nodes carry null
    // data.
    if (data == nullptr || checks_.State(node) != kChecked) continue;
    TDeletionItem item;
    if (data->ItemKind == 0) {
      TShowRegInfo reg;
      reg.RootKey = data->RootKey;
      reg.KeyPath = data->KeyPath;
      reg.ValueName = data->ValueName;
      reg.ValueData = data->ValueData;
      reg.View64 = data->View64;
      item = DeletionItemOf(reg, owner);
    } else {
      TFileInfo file;
      file.Path = data->Path;
      file.Kind = data->FileKind;
      item = DeletionItemOf(file, owner);
    }
    items.push_back(std::move(item));
    itemNodes.push_back(node);
  }

  // What goes is kept so that it can be put back (tavik-cli restore, the log manager).
  TUndoRun undo(options_.undoRoot.empty() ? UndoRoot() : options_.undoRoot, L"Powerful Scan");
  TDeletionHooks hooks;
  hooks.Undo = &undo;
  hooks.Cancel = &cancelled_;
  // Dispatching pending messages at each item lets Cancel and the close box act while the deletion
  // runs.
  hooks.Pump = [] { DispatchPendingMessages(); };
  const std::wstring deleting = Message(L"M_Deleting") + L" :";
  hooks.Progress = [&](size_t, const std::wstring& text, size_t done) {
    SetDecorationText(L"Label_DeletePath", deleting + text);
    // The percentage is taken from items done. For example, 3 of 8 done gives 100*3/8 = 37. An
    // empty list shows 100.
    SendMessageW(progress_, PBM_SETPOS, items.empty() ? 100 : WPARAM(100 * done / items.size()),
                 0);
  };
  const std::vector<TDeletionResult> results = DeleteLeftovers(items, hooks);

  // What the deletion did is logged also when it was cancelled: its block names what went and its
  // undo run.
  std::wstring logFile;
  {
    // One block per program: its branches with their checked items, in tree order.
    std::vector<std::wstring> lines;
    // Program nodes are the nodes with no parent. Each one gets a block, and each of its branches
    // gets a group, even when no item in it was checked.
    for (int program = 0; program < NodeCount(); ++program) {
      if (checks_.Parent(program) >= 0) continue;
      TLeftoverLogEntry entry;
      entry.NodeText = NodeText(program);
      entry.OptionLabel = Message(L"M_Option");
      entry.Option = Message(L"M_PowerfulScan");
      entry.DateLabel = Message(L"M_DateTime");
      entry.DateText = LogDateTextNow();
      entry.UndoRun = undo.Id();
      entry.BackupFile = undo.BackupFile();
      entry.QuarantineFolder = undo.QuarantineFolder();
      for (int branch : checks_.Children(program)) {
        TDeletedGroup group;
        group.Text = NodeText(branch);
        for (int node : checks_.Children(branch)) {
          // results[i] is read as the result of items[i], which was found through itemNodes[i].
          for (size_t i = 0; i < itemNodes.size(); ++i)
            if (itemNodes[i] == node) group.Items.push_back(DeletedLogItem(items[i], results[i]));
        }
        entry.Groups.push_back(std::move(group));
      }
      for (std::wstring& line : LeftoverBlockLines(entry)) lines.push_back(std::move(line));
    }
    const TLogStamp stamp = CurrentLogStamp();
    const std::wstring folder = options_.logFolder.empty() ? LogFolder() : options_.logFolder;
    // logFile stays empty when the write fails, so the message below then gives no log path.
    if (WriteUninstallLog(folder, stamp, lines))
      logFile = folder + L"\\" + LogFileName(stamp.LocalTime);
    results_ = results;
    // The tree is emptied only after a completed deletion; a cancelled one leaves every node as it
    // was.
    if (!cancelled_) Clear();
  }

  SendMessageW(progress_, PBM_SETPOS, 100, 0);
  ShowWindow(progress_, SW_HIDE);
  SetDecorationText(L"Label_DeletePath", L"");
  SetDecorationVisible(L"Label_DeletePath", false);
  ShowWindow(selectAll_, SW_SHOWNA);
  deleting_ = false;
  EnableWindow(delete_, TRUE);
  if (!cancelled_) {
    TDeletionCounts counts;
    for (const TDeletionResult& result : results) {
      switch (result.outcome) {
        case TDeletionOutcome::Deleted:
        // A missing item counts as deleted. Items never reached are counted nowhere.
        case TDeletionOutcome::AlreadyGone: ++counts.deleted; break;
        case TDeletionOutcome::ScheduledAtRestart: ++counts.atNextStart; break;
        case TDeletionOutcome::Refused: ++counts.kept; break;
        case TDeletionOutcome::Failed: ++counts.failed; break;
        case TDeletionOutcome::NotReached: break;
      }
    }
    std::wstring done = DeletionEndText(Message(L"M_DeleteEnd"), counts);
    // The log path is added only when something failed and the log was written.
    if (counts.failed > 0 && !logFile.empty())
      done += L"\r\n" + WithText(Message(L"M_DeleteSeeLog"), logFile);
    notices_.push_back(done);
    if (options_.showMessages)
      MessageBoxW(Handle(), done.c_str(), WindowText(Handle()).c_str(), MB_OK);
  }
}

}  // namespace tavik
