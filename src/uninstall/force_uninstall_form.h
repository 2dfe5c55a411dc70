// TForceUninstall_Form: the forced-uninstall window ("Forced Uninstall"). It uninstalls by a file
// when the user cannot find the program in the list or its uninstaller is broken. The user names
// a file by browsing or by dropping it anywhere on the window (a shortcut is followed to its
// target); the window looks for the installed program whose install folder is the file's own
// folder (FindByFolder). With a match, "Next>" hands that program to the uninstall window as an
// ordinary run (kind 0: its record index); without one, it hands over the file itself (kind 1),
// which the run deletes.
//
// The window is made once, hidden, and the main window shows it modally:
//   TForceUninstall_Form forced;  forced.Create(mainWindow);
//   forced.SetRecords(&inventory->Records());
//   forced.RunUninstall = [&](const std::vector<std::wstring>& items, int kind) {...};
//   forced.ChooseFile(file);              // optional: a file dropped on the main window
//   ShowModal(forced.Handle(), mainWindow);
//   if (forced.Done()) ...refresh the list...
// Showing it clears the done flag; "Next>" sets it, hides this window, calls RunUninstall (which
// shows the uninstall window modally and returns when the run is over) and closes this window.
// Closing (Cancel, Escape, the close box, or after a run) empties both edits, hides the match
// list, shows the hint panel and disables "Next>"; the window stays for its next showing.
//
// Components (the table's window name is "ForceUninstall_Form"; texts translated at creation
// from the section "Uninstaller_ForceUninstall_Form", messages read from "..._M"):
//   Image_Header, Image_Title, Label_Title, Label_Description   windowless header
//   Label_UninstallFileFullPath, Label_FileExtractName          windowless labels
//   Edit_UninstallFileFullPath   read-only EDIT; when it takes the focus it hands it on to
//                                Edit_FileExtractName, so it never keeps it
//   Edit_FileExtractName         EDIT: the program's name; the user may change it, nothing reads it
//   Button_Browse, Button_Uninstall ("Next>", disabled until a file is chosen), Button_Cancel
//   ListView_Search              SysListView32, report view, owner data, one row at most
//   Panel_Info, Image_DragHint, Label_DragInfo, Label_NextInfo   the windowless hint panel in
//                                the match list's place, shown while the list is hidden
//
// How the window talks with its controls:
// - BN_CLICKED of a button raises its Click event; the dialog manager's Escape (WM_COMMAND
//   IDCANCEL), WM_CLOSE and the close box are Cancel. Enter does nothing by itself: "Next>"
//   starts a run and is pressed on purpose.
// - EN_SETFOCUS of the path edit raises its Enter event.
// - The match list holds no data: the window keeps the row's texts (caption, size, install date,
//   six empty sub-items and the record index as decimal text, the ninth sub-item) and answers
//   LVN_GETDISPINFO; a new match is one LVM_SETITEMCOUNT.
// - WM_DROPFILES: the first dropped file only. The window registers for drops at creation and
//   lets the drop messages through the message filter of an elevated process.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/window_base.h"
#include "i18n/message_texts.h"
#include "inventory/soft_info.h"
#include "sys/handles.h"

namespace tavik {

inline constexpr wchar_t kForceUninstallClass[] = L"TForceUninstall_Form";

struct TForceUninstallOptions {
  // false: message boxes are not shown, their texts only recorded (Notices)
  bool showMessages = true;
};

class TForceUninstall_Form : public TWindowBase {
 public:
  static constexpr int kClientWidth = 584, kClientHeight = 418;
  // The match row's sub-item that holds the record index (as in the main list).
  static constexpr size_t kRecordIndexSubItem = 9;

  explicit TForceUninstall_Form(TForceUninstallOptions options = {});
  ~TForceUninstall_Form() override;

  // Creates the window, hidden, owned by `owner` (which may be nullptr); false on failure.
  bool Create(HWND owner);

  // The records that FindByFolder searches (the inventory's list, which outlives the window);
  // nullptr: no program matches.
  void SetRecords(const TSoftInfoList* records) { records_ = records; }

  // Runs the uninstall window for the items (kind 0: record indexes; kind 1: the file) and
  // returns when the run is over. Unset, "Next>" does nothing.
  std::function<void(const std::vector<std::wstring>& items, int kind)> RunUninstall;

  // --- Operations ---
  // Takes a file that passed the checks already (a drop on the main window, a hand-over): into
  // the path edit, ShowFileMatch, "Next>" enabled. Ignored while a run goes on.
  void ChooseFile(const std::wstring& file);
  // What Browse does with the file the user confirmed: ChooseFile when it passes the path check
  // (ForcedFileAccepted), else the message M_SelectAgain and the window emptied.
  void AcceptBrowsedFile(const std::wstring& file);
  // Fills the name edit and the match list for a file.
  void ShowFileMatch(const std::wstring& file);
  void Button_BrowseClick(TControlEvent&);
  void Button_UninstallClick(TControlEvent&);
  void Button_CancelClick(TControlEvent&);

  // --- State, for the callers and tests ---
  // Set by "Next>", cleared when the window is shown.
  bool Done() const { return done_; }
  const std::wstring& FilePath() const { return filePath_; }
  // The match list's rows (none or one), each with its caption and nine sub-items.
  const std::vector<std::vector<std::wstring>>& MatchRows() const { return rows_; }
  bool MatchListShown() const;
  bool HintPanelShown() const;
  // The texts of the message boxes, shown or not.
  const std::vector<std::wstring>& Notices() const { return notices_; }
  // The message text of a key of the window's message section, as read at creation.
  const std::wstring& Message(const std::wstring& key) const;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& create) override;

 private:
  // Creation (force_uninstall_form.cpp).
  void BuildComponents();
  void BuildHintPanel();
  void BindHandlers();
  void FormCreate();
  LRESULT OnListNotify(const NMHDR& header);

  // Behaviour (force_uninstall_form_commands.cpp).
  void FormShow();
  void FormClose();
  void Close();
  void Edit_UninstallFileFullPathEnter(TControlEvent&);
  void OnDropFiles(HDROP drop);
  // Empty edits, the hint panel instead of the list, "Next>" disabled.
  void ShowEmpty();
  void ShowMatchList(bool shown);
  void SetMatchRows(std::vector<std::vector<std::wstring>> rows);
  void EnableNext(bool enabled);
  void Notify(const std::wstring& text);

  TForceUninstallOptions options_;
  const TSoftInfoList* records_ = nullptr;
  std::wstring filePath_;
  std::vector<std::vector<std::wstring>> rows_;
  bool done_ = false;
  bool running_ = false;
  std::vector<std::wstring> notices_;
  TMessageTexts messages_;
  HWND pathEdit_ = nullptr, nameEdit_ = nullptr, list_ = nullptr;
  HWND browse_ = nullptr, next_ = nullptr, cancel_ = nullptr;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the window went inactive
  UniqueFont font_, titleFont_;
};

}  // namespace tavik
