// The log manager's behaviour: the listing at each showing, the buttons' enabling, opening and
// deleting logs, and closing.
#include <windows.h>
#include <commctrl.h>

#include "controls/modal.h"
#include "logs/log_files.h"
#include "logs/log_manager_form.h"

namespace tavik {

void TLogManager_Form::FormShow() {
  EnableButton(L"Button_Open", false);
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
  EnableButton(L"Button_Delete", selected);
  EnableButton(L"Button_DeleteAll", !files_.empty());
}

void TLogManager_Form::ListView_UninstallLogSelectItem(TControlEvent&) { UpdateButtons(); }

void TLogManager_Form::ListView_UninstallLogDblClick(TControlEvent& event) {
  Button_OpenClick(event);
}

void TLogManager_Form::Button_OpenClick(TControlEvent&) {
  const int index = SelectedIndex();
  if (index >= 0) OpenLogFile(Handle(), files_[size_t(index)]);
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

void TLogManager_Form::Button_CancelClick(TControlEvent&) {
  if (!EndModal(Handle(), IDCANCEL)) ShowWindow(Handle(), SW_HIDE);
}

}  // namespace tavik
