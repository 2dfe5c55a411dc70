// The log manager's behaviour: the listing at each showing, the buttons' enabling, opening and
// deleting logs, and closing.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>
#include <optional>

#include "controls/modal.h"
#include "logs/log_file_text.h"
#include "logs/log_files.h"
#include "logs/log_manager_form.h"
#include "sys/file_read.h"
#include "undo/undo_log_runs.h"
#include "undo/undo_runs.h"

namespace tavik {

namespace {
// A day's log is small; a file far larger is not read for its runs.
constexpr uint64_t kMaxLogBytes = 64ull << 20;

// The text with its "%d"s replaced by the counts in order. The text comes from a language file,
// so it is never handed to a printf-style function.
std::wstring CountsText(const std::wstring& text, std::initializer_list<size_t> counts) {
  std::wstring out;
  auto next = counts.begin();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, L"%d") == 0 && next != counts.end()) {
      out += std::to_wstring(*next++);
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}
}  // namespace

void TLogManager_Form::FormShow() {
  EnableButton(L"Button_Open", false);
  EnableButton(L"Button_Restore", false);
  EnableButton(L"Button_Delete", false);
  FillList();
}

void TLogManager_Form::FillList() {
  files_.clear();
  if (list_) ListView_DeleteAllItems(list_);
  TLogListing listing = ListLogFiles(options_.folder);
  files_ = std::move(listing.Paths);
  if (list_) ListView_SetItemCountEx(list_, int(files_.size()), 0);
  // A listing that broke off offers no Delete All: it would delete only what was seen.
  EnableButton(L"Button_DeleteAll", listing.Complete && !files_.empty());
}

int TLogManager_Form::SelectedIndex() const {
  if (list_ == nullptr) return -1;
  const int index = ListView_GetNextItem(list_, -1, LVNI_SELECTED);
  return index >= 0 && size_t(index) < files_.size() ? index : -1;
}

void TLogManager_Form::EnableButton(const wchar_t* name, bool enabled) {
  const HWND button = Components().Control(name);
  if (button == nullptr) return;
  // A button that goes grey hands the keyboard focus to the list, so the keys keep working.
  if (!enabled && GetFocus() == button && list_) SetFocus(list_);
  EnableWindow(button, enabled);
}

void TLogManager_Form::UpdateButtons() {
  const bool selected = SelectedIndex() >= 0;
  EnableButton(L"Button_Open", selected);
  EnableButton(L"Button_Restore", selected && !RunsOfLog(files_[size_t(SelectedIndex())]).empty());
  EnableButton(L"Button_Delete", selected);
  EnableButton(L"Button_DeleteAll", !files_.empty());
}

void TLogManager_Form::ListView_UninstallLogSelectItem(TControlEvent&) { UpdateButtons(); }

void TLogManager_Form::ListView_UninstallLogDblClick(TControlEvent& event) {
  Button_OpenClick(event);
}

void TLogManager_Form::Button_OpenClick(TControlEvent&) {
  const int index = SelectedIndex();
  if (index >= 0) OpenLogFile(files_[size_t(index)]);
}

bool TLogManager_Form::Confirm(const std::wstring& text) {
  notices_.push_back(text);
  if (!options_.showMessages) return true;
  return MessageBoxW(Handle(), text.c_str(), WindowText(Handle()).c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void TLogManager_Form::Button_DeleteClick(TControlEvent&) {
  const int index = SelectedIndex();
  if (index < 0 || !Confirm(Message(L"M_SureDelSelect"))) return;
  // A file in use goes at the next start; the entry goes now either way.
  DeleteLogFile(files_[size_t(index)]);
  files_.erase(files_.begin() + index);
  if (list_) {
    ListView_DeleteItem(list_, index);
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  }
  UpdateButtons();
}

void TLogManager_Form::Button_DeleteAllClick(TControlEvent&) {
  if (files_.empty() || !Confirm(Message(L"M_SureDelAll"))) return;
  for (const std::wstring& file : files_) DeleteLogFile(file);
  files_.clear();
  if (list_) ListView_DeleteAllItems(list_);
  UpdateButtons();
}

std::vector<std::wstring> TLogManager_Form::RunsOfLog(const std::wstring& file) const {
  std::string bytes;
  if (!ReadWholeFile(file, bytes, ReadSharing::AllowWriters, kMaxLogBytes)) return {};
  const std::optional<std::wstring> text = DecodeMarkedLogText(bytes);
  if (!text) return {};
  const std::wstring root = options_.undoRoot.empty() ? UndoRoot() : options_.undoRoot;
  std::vector<std::wstring> runs;
  for (const std::wstring& id : UndoRunsInLog(SplitLogLines(*text))) {
    TUndoManifest manifest;
    std::wstring error;
    if (ReadUndoRun(root, id, manifest, error)) runs.push_back(id);
  }
  return runs;
}

int TLogManager_Form::ChooseRun(const std::vector<std::wstring>& runs) {
  if (runs.size() == 1) return 0;
  if (options_.chooseRun) return options_.chooseRun(runs);
  UniqueMenu menu(CreatePopupMenu());
  if (!menu) return -1;
  for (size_t i = 0; i < runs.size(); ++i)
    AppendMenuW(menu.get(), MF_STRING, UINT_PTR(i + 1), runs[i].c_str());
  RECT button{};
  GetWindowRect(Components().Control(L"Button_Restore"), &button);
  const int chosen = int(TrackPopupMenu(menu.get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN,
                                        button.left, button.bottom, 0, Handle(), nullptr));
  return chosen - 1;
}

void TLogManager_Form::Button_RestoreClick(TControlEvent&) {
  const int index = SelectedIndex();
  if (index < 0) return;
  const std::vector<std::wstring> runs = RunsOfLog(files_[size_t(index)]);
  if (runs.empty()) return;
  const int chosen = ChooseRun(runs);
  if (chosen < 0 || size_t(chosen) >= runs.size() || !Confirm(Message(L"M_SureRestore"))) return;
  lastRestore_ = RestoreUndoRun(options_.undoRoot.empty() ? UndoRoot() : options_.undoRoot,
                                runs[size_t(chosen)]);
  using Outcome = TRestoredItem::Outcome;
  const std::wstring text = CountsText(
      Message(L"M_RestoreDone"),
      {lastRestore_.Count(Outcome::Restored), lastRestore_.Count(Outcome::Conflict),
       lastRestore_.Count(Outcome::Failed)});
  notices_.push_back(text);
  if (options_.showMessages)
    MessageBoxW(Handle(), text.c_str(), WindowText(Handle()).c_str(), MB_OK | MB_ICONINFORMATION);
}

void TLogManager_Form::Button_CancelClick(TControlEvent&) {
  if (!EndModal(Handle(), IDCANCEL)) ShowWindow(Handle(), SW_HIDE);
}

}  // namespace tavik
