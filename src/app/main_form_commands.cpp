// The main window's commands: uninstall and forced uninstall (handed to their windows), the
// list's popup menu, the "More" menu and the links.
#include <windows.h>
#include <commdlg.h>
#include <shellapi.h>

#include <string>

#include "app/application_list_export.h"
#include "app/application_list_file.h"
#include "app/main_form.h"
#include "app/main_form_ids.h"
#include "app/web_addresses.h"
#include "controls/message_loop.h"
#include "inventory/inventory_rows.h"
#include "sys/file_ops.h"
#include "sys/file_version.h"
#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/os_info.h"
#include "sys/registry.h"
#include "sys/regedit_jump.h"
#include "sys/regedit_keys.h"
#include "sys/text.h"
#include "sys/web_address.h"
#include "sys/wow64.h"
#include "uninstall/forced_file.h"

namespace tavik {

// --- Message boxes ---

bool TUninstallForm_Main::Confirm(const std::wstring& text) {
  // Without message boxes the question is only recorded in notices_ and answered Yes, so every
  // confirmed path runs on as if the user had agreed.
  if (!options_.showMessages) {
    notices_.push_back(text);
    return true;
  }
  return MessageBoxW(Handle(), text.c_str(), WindowText(Handle()).c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The text is recorded in notices_ whether or not a box is shown; with messages on, the box has an
// OK button, the caller's icon and the window's caption as its title.
void TUninstallForm_Main::Notify(const std::wstring& text, UINT icon) {
  notices_.push_back(text);
  if (options_.showMessages)
    MessageBoxW(Handle(), text.c_str(), WindowText(Handle()).c_str(), MB_OK | icon);
}

// Reads the sub-item from the row model (rows_), not from the list control, at the row the list
// reports as selected; SelectedRow below 0 means no selection.
std::wstring TUninstallForm_Main::SelectedSubItem(int subItem) const {
  const int row = list_.SelectedRow();
  if (row < 0) return L"";
  return rows_.RowSubItem(size_t(row), subItem);
}

// --- Uninstall and forced uninstall ---

TRunRequest TUninstallForm_Main::CollectUninstallRequest() const {
  // Each item is the text of a row's kRecordIndexSubItem; an empty request is what the Uninstall
  // click answers with "select something first".
  TRunRequest request;
  request.Kind = RunKind::RecordIndexes;
  const TListRows& rows = rows_.Rows();
  // With the batch switch on, the selection is ignored and rows are walked in list order: with
  // rows 1 and 3 of five checked, the request holds row 1's record index, then row 3's.
  if (batchMode_) {
    for (int row = 0; row < rows.RowCount(); ++row)
      if (rows.Checked(row)) request.Items.push_back(rows_.RowSubItem(size_t(row), kRecordIndexSubItem));
  } else if (list_.SelectedRow() >= 0) {
    request.Items.push_back(SelectedSubItem(kRecordIndexSubItem));
  }
  return request;
}

// The tab is marked and focus moved before any check, so the Uninstall tab shows as active even
// when the command stops early.
void TUninstallForm_Main::ImageNote_UninstallClick(TControlEvent&) {
  SetActionTab(false);
  SetFocus(list_.Handle());
  const TRunRequest request = CollectUninstallRequest();
  if (request.Empty()) {
    // The hint depends on the mode: batch mode asks for a checked item, single mode for a selected
    // program.
    Notify(Message(batchMode_ ? L"M_SelectOneItem" : L"M_SelectProgram"), MB_ICONINFORMATION);
    return;
  }
  if (!Confirm(Message(L"M_SureUninstall"))) return;
  // Without a linked uninstall window the command ends here, after the question was already
  // answered.
  if (!Links.uninstall) return;
  Links.uninstall(request);
  // The windows repaint and the hand-overs run before the list is read again.
  DispatchPendingMessages();
  Sleep(10);
  // Enumerates the programs again and refills the current category, so programs that the uninstall
  // window removed leave the list.
  Refresh();
}

void TUninstallForm_Main::ImageNote_ForceUninstallClick(TControlEvent&) {
  SetActionTab(true);
  SetFocus(list_.Handle());
  // An empty path opens the window with no file chosen; the list is refreshed only when the window
  // reports that it uninstalled something.
  if (Links.forcedUninstall && Links.forcedUninstall(L"")) Refresh();
}

void TUninstallForm_Main::OpenForcedUninstallForFile(std::wstring file) {
  SetFocus(list_.Handle());
  // The forced-uninstall window's own rules: a shortcut gives its target, which must be an
  // existing file in a folder a program may own (not the Windows folder, a drive root, nor a
  // path with variables).
  file = ForcedFileFromPath(std::move(file));
  // ForcedFileFromPath gives an empty path for anything that breaks those rules, and the window is
  // then not opened.
  if (file.empty()) return;
  if (Links.forcedUninstall && Links.forcedUninstall(file)) Refresh();
}

// --- The list's popup menu ---

void TUninstallForm_Main::PMSoftPopup() {
  using namespace form_ids;
  SetFocus(list_.Handle());
  const bool selected = list_.SelectedRow() >= 0;
  auto enable = [this](UINT id, bool on) {
    EnableMenuItem(pmSoft_.get(), id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(kPopMenuRemoveEntry, selected);
  // Open Directory needs sub-item 6 to be an existing folder; View Entry needs the key built from
  // sub-items 7 and 8 to hold a DisplayName value, with the view flag set when sub-item 10 is
  // neither empty nor "0".
  enable(kPopMenuOpenFolder, selected && DirectoryExists(SelectedSubItem(6)));
  enable(kPopMenuSearchOnline, selected);
  enable(kPopMenuViewEntry,
         selected && RegValueExists(SelectedSubItem(7), SelectedSubItem(8), L"DisplayName",
                                    SelectedSubItem(10) != L"0" && !SelectedSubItem(10).empty()));
}

void TUninstallForm_Main::PopMenu_RemoveEntryClick(TControlEvent&) {
  if (list_.SelectedRow() < 0) return;
  if (!Confirm(Message(L"M_SureRemoveEntry"))) return;
  // The record index is parsed strictly: wcstol must use the whole text, so "12" gives 12 while
  // "12a" or an empty text leave -1 and nothing is removed.
  const std::wstring text = SelectedSubItem(kRecordIndexSubItem);
  long index = -1;
  if (!text.empty()) {
    wchar_t* end = nullptr;
    const long value = std::wcstol(text.c_str(), &end, 10);
    if (end != text.c_str() && *end == L'\0') index = value;
  }
  // Also nothing happens before the inventory is loaded; the list is refreshed only when
  // RemoveEntry reports success.
  if (index >= 0 && inventory_ && inventory_->RemoveEntry(size_t(index))) Refresh();
}

void TUninstallForm_Main::PopMenu_RefreshClick(TControlEvent&) { Refresh(); }

void TUninstallForm_Main::Refresh() {
  // Before the loading timer has created the inventory there is nothing to refresh.
  if (!inventory_) return;
  inventory_->Refresh();
  shownKind_ = 0;
  list_.UpdateScrollBars();
  ShowCategoryButton(currentCategory_);
}

void TUninstallForm_Main::PopMenu_OpenFolderClick(TControlEvent&) {
  const std::wstring folder = SelectedSubItem(6);
  if (!DirectoryExists(folder)) return;
  ShellExecuteW(Handle(), L"open", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TUninstallForm_Main::PopMenu_ViewEntryClick(TControlEvent&) {
  if (list_.SelectedRow() < 0) return;
  const std::wstring view = SelectedSubItem(10);
  // Sub-item 10 holds the registry view: empty or "0" is the 32-bit view, any other text the
  // 64-bit one.
  const bool view64 = !view.empty() && view != L"0";
  // The editor is the system's own (64-bit on a 64-bit system): a 32-bit entry of the machine
  // is shown there below Wow6432Node.
  JumpToRegistryEditor(RegeditKeyText(SelectedSubItem(7) + SelectedSubItem(8), view64, IsWow64()),
                       L"DisplayName", view64);
}

void TUninstallForm_Main::PopMenu_SearchOnlineClick(TControlEvent&) {
  const int row = list_.SelectedRow();
  if (row < 0) return;
  // The search uses the text of column 0 of the selected row, which is the program's name column.
  OpenWebAddress(Handle(), SearchOnlineAddress(std::wstring(rows_.Rows().Text(row, 0))));
}

// --- The "More" menu ---

std::wstring TUninstallForm_Main::ApplicationListText() const {
  // The export's headings come from the message section, so the file follows the window's
  // language.
  TExportLabels labels;
  labels.SoftwareList = Message(L"M_SoftwareList");
  labels.AppVersion = Message(L"M_AppVersion");
  labels.ExportTime = Message(L"M_ExportTime");
  labels.SaveName = Message(L"M_SaveName");
  labels.SaveVersion = Message(L"M_SaveVersion");
  labels.SavePublisher = Message(L"M_SavePublisher");
  labels.SaveInstallTime = Message(L"M_SaveInstallTime");
  labels.SaveUseSize = Message(L"M_SaveUseSize");
  labels.SaveHelpinfo = Message(L"M_SaveHelpinfo");
  labels.SaveUninstallCmd = Message(L"M_SaveUninstallCmd");
  labels.SaveRegistryKey = Message(L"M_SaveRegistryKey");
  // A static empty list stands in for the records before loading, so the export then writes only
  // the header and headings.
  static const TSoftInfoList none;
  return tavik::ApplicationListText(labels, CurrentExportHeader(),
                                    inventory_ ? inventory_->Records() : none);
}

bool TUninstallForm_Main::ExportApplicationList(const std::wstring& file) {
  return WriteApplicationListFile(file, ApplicationListText());
}

void TUninstallForm_Main::PopupMenu_Manager_EALClick(TControlEvent&) {
  std::wstring name = Message(L"M_SaveDlgName");
  // A zero-filled buffer of 32768 characters, with the default name copied in and cut short so
  // that at least one terminating null remains.
  std::wstring buffer(32768, L'\0');
  name.copy(buffer.data(), std::min(name.size(), buffer.size() - 1));
  // The filter is pairs of display text and pattern, ended by a double null; the literal's own
  // terminator adds the last one.
  const wchar_t filter[] = L"Text(*.txt)\0*.txt\0";
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = filter;
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = buffer.data();
  dialog.nMaxFile = DWORD(buffer.size());
  dialog.lpstrDefExt = L"txt";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
  // On cancel or failure nothing is written.
  if (!GetSaveFileNameW(&dialog)) return;
  const std::wstring chosen = ExportFileName(buffer.c_str());
  // The file is opened with its associated program only after it was written.
  if (ExportApplicationList(chosen))
    ShellExecuteW(Handle(), L"open", chosen.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TUninstallForm_Main::PopupMenu_Manager_LMClick(TControlEvent&) {
  if (Links.logManager) Links.logManager();
}

void TUninstallForm_Main::PopupMenu_Manager_VRPClick(TControlEvent&) {
  // The redirection is restored afterwards only when this call reported that it switched it.
  const bool switched = SetWow64Redirection(true);
  const std::wstring system = SystemFolder();
  const std::wstring name = WindowsVersionName();
  // Windows XP keeps the restore tool in the restore subfolder, Vista and 7 in the system folder;
  // any other name gets a warning and nothing is run.
  if (name == L"Windows XP") {
    RunCommandLine(system + L"\\restore\\rstrui.exe");
  } else if (name == L"Windows Vista" || name == L"Windows 7") {
    RunCommandLine(system + L"\\rstrui.exe");
  } else {
    Notify(Message(L"M_UnknowsOSType"), MB_ICONWARNING);
  }
  if (switched) SetWow64Redirection(false);
}

// --- Links ---

void TUninstallForm_Main::ShowJournalNotice(int count) {
  const HWND link = Components().Control(L"Label_JournalScan");
  // The link is found by its component name; without it the notice is skipped.
  if (link == nullptr) return;
  if (count > 0) {
    // The singular key is used for 1; the first "%d" becomes the count, so with the text "Find
    // leftovers (%d)" a count of 3 reads "Find leftovers (3)".
    std::wstring text = Message(count == 1 ? L"M_JournalScanOne" : L"M_JournalScan");
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(count));
    SetWindowTextW(link, text.c_str());
  }
  // For 0 the old text stays but the link is hidden; SW_SHOWNA shows it without activating it.
  ShowWindow(link, count > 0 ? SW_SHOWNA : SW_HIDE);
}

void TUninstallForm_Main::Label_JournalScanClick(TControlEvent&) {
  if (Links.journalScan) Links.journalScan();
}

void TUninstallForm_Main::SupportLinkClick(TControlEvent&) {
  OpenWebAddress(Handle(), SupportForumAddress());
}

void TUninstallForm_Main::Image_TavikClick(TControlEvent&) {
  OpenWebAddress(Handle(), HomePageAddress());
}

void TUninstallForm_Main::Label_Details_HelpInfoClick(TControlEvent&) {
  const std::wstring link = SelectedSubItem(5);
  // "-" in sub-item 5 marks a program without a help link, like an empty text.
  if (link.empty() || link == L"-") return;
  OpenWebAddress(Handle(), link);
}

}  // namespace tavik
