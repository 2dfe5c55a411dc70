// The forced-uninstall window's behaviour: showing and closing, choosing a file by browsing or
// dropping, the match of the file's folder with an installed program, and "Next>".
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include "controls/modal.h"
#include "inventory/folder_match.h"
#include "sys/file_version.h"
#include "sys/text.h"
#include "uninstall/force_uninstall_form.h"
#include "uninstall/forced_file.h"

namespace tavik {

void TForceUninstall_Form::FormShow() { done_ = false; }

void TForceUninstall_Form::FormClose() {
  ShowEmpty();
  SetMatchRows({});
}

void TForceUninstall_Form::Close() {
  FormClose();
  if (!EndModal(Handle(), IDOK)) ShowWindow(Handle(), SW_HIDE);
}

void TForceUninstall_Form::ShowEmpty() {
  filePath_.clear();
  SetWindowTextW(pathEdit_, L"");
  SetWindowTextW(nameEdit_, L"");
  ShowMatchList(false);
  EnableNext(false);
}

bool TForceUninstall_Form::MatchListShown() const {
  return list_ != nullptr && (GetWindowLongW(list_, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool TForceUninstall_Form::HintPanelShown() const {
  const Component* panel = Components().Find(L"Panel_Info");
  return panel != nullptr && panel->decoration && panel->decoration->visible;
}

void TForceUninstall_Form::ShowMatchList(bool shown) {
  if (list_) ShowWindow(list_, shown ? SW_SHOWNA : SW_HIDE);
  for (const wchar_t* name : {L"Panel_Info", L"Image_DragHint", L"Label_DragInfo",
                              L"Label_NextInfo"})
    SetDecorationVisible(name, !shown);
}

void TForceUninstall_Form::SetMatchRows(std::vector<std::vector<std::wstring>> rows) {
  rows_ = std::move(rows);
  if (list_ == nullptr) return;
  ListView_SetItemCountEx(list_, int(rows_.size()), 0);
  InvalidateRect(list_, nullptr, TRUE);
}

void TForceUninstall_Form::EnableNext(bool enabled) {
  if (next_ == nullptr) return;
  // A button that goes grey while it has the focus hands it to Browse.
  if (!enabled && GetFocus() == next_) SetFocus(browse_);
  EnableWindow(next_, enabled);
}

void TForceUninstall_Form::Notify(const std::wstring& text) {
  notices_.push_back(text);
  if (options_.showMessages)
    MessageBoxW(Handle(), text.c_str(), WindowText(Handle()).c_str(), MB_OK | MB_ICONWARNING);
}

void TForceUninstall_Form::Edit_UninstallFileFullPathEnter(TControlEvent&) {
  SetFocus(nameEdit_);
}

// --- Choosing a file ---

void TForceUninstall_Form::ChooseFile(const std::wstring& file) {
  // A hand-over that arrives while a run goes on waits for the next showing.
  if (running_) return;
  filePath_ = file;
  SetWindowTextW(pathEdit_, file.c_str());
  ShowFileMatch(file);
  EnableNext(true);
}

void TForceUninstall_Form::AcceptBrowsedFile(const std::wstring& file) {
  if (ForcedFileAccepted(file)) {
    ChooseFile(file);
    return;
  }
  Notify(Message(L"M_SelectAgain"));
  ShowEmpty();
  SetMatchRows({});
}

void TForceUninstall_Form::Button_BrowseClick(TControlEvent&) {
  // Long enough for any path the dialog can give: a cut path would name another file.
  std::wstring buffer(32768, L'\0');
  OPENFILENAMEW open = {};
  open.lStructSize = sizeof(open);
  open.hwndOwner = Handle();
  open.lpstrFile = buffer.data();
  open.nMaxFile = DWORD(buffer.size());
  // Only an existing file: a typed name of nothing would make a run that deletes nothing.
  open.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
               OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&open)) return;
  buffer.resize(wcslen(buffer.c_str()));
  AcceptBrowsedFile(buffer);
}

void TForceUninstall_Form::OnDropFiles(HDROP drop) {
  // Only the first file counts, whole: a cut path could name another file.
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring file;
  if (length > 0 && length != 0xFFFFFFFF) {
    file.resize(length + 1);
    const UINT copied = DragQueryFileW(drop, 0, file.data(), length + 1);
    file.resize(copied);
  }
  DragFinish(drop);
  if (running_ || file.empty()) return;
  // A shortcut gives its target; what is not an acceptable existing file is ignored silently.
  const std::wstring target = ForcedFileFromPath(file);
  if (!target.empty()) ChooseFile(target);
}

void TForceUninstall_Form::ShowFileMatch(const std::wstring& file) {
  static const TSoftInfoList kNoRecords;
  const TFolderMatch match = FindByFolder(records_ != nullptr ? *records_ : kNoRecords, file);
  if (!match.Found()) {
    std::wstring product = Trim(FileVersionString(file, kVersionProductName));
    if (product.empty() || EqualsIgnoreCase(product, L"Unknown")) product = Message(L"M_Unknown");
    SetWindowTextW(nameEdit_, product.c_str());
    ShowMatchList(false);
    SetMatchRows({});
    return;
  }
  SetWindowTextW(nameEdit_, match.DisplayName.c_str());
  std::vector<std::wstring> row(kRecordIndexSubItem + 1);
  row[0] = match.DisplayName;
  row[1] = match.UseSize;
  row[2] = match.InstallDate;
  row[kRecordIndexSubItem] = std::to_wstring(match.Index);
  SetMatchRows({std::move(row)});
  ShowMatchList(true);
}

// --- Next> and Cancel ---

void TForceUninstall_Form::Button_UninstallClick(TControlEvent&) {
  // Without an uninstall window to hand over to, "Next>" does nothing and claims nothing.
  if (running_ || !RunUninstall || next_ == nullptr || !IsWindowEnabled(next_)) return;
  done_ = true;
  std::vector<std::wstring> items;
  int kind = 0;
  if (rows_.empty()) {
    items.push_back(filePath_);
    kind = 1;
  } else {
    for (const std::vector<std::wstring>& row : rows_) items.push_back(row[kRecordIndexSubItem]);
  }
  running_ = true;
  ShowWindow(Handle(), SW_HIDE);
  RunUninstall(items, kind);
  running_ = false;
  Close();
}

void TForceUninstall_Form::Button_CancelClick(TControlEvent&) {
  if (running_) return;
  Close();
}

}  // namespace tavik
