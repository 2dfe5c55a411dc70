// TLogManager_Form: the log manager. It lists the uninstall logs of the log folder as large icons
// with their file names under them, opens the selected one in the user's text viewer and deletes
// one or all of them.
//
// The window is made once, hidden, and the main window shows it modally when the user asks:
//   TLogManager_Form logs;
//   logs.Create(mainWindow);
//   ...
//   ShowModal(logs.Handle(), mainWindow);
// Every showing lists the folder anew (FormShow, at WM_SHOWWINDOW). Cancel, Escape and the close
// box end the modal loop with IDCANCEL (EndModal); the window stays for the next showing.
//
// Components (the table's window name is "LogManager_Form"; the texts are translated at creation
// from the section "Uninstaller_LogManager_Form", the messages read from "..._M"):
//   Image_Header, Image_Title          windowless pictures of the header
//   Label_Title, Label_Description     windowless white labels on the header
//   ListView_UninstallLog              SysListView32, large icons, one selection, read-only
//   Button_Open, Button_Restore, Button_Delete, Button_DeleteAll, Button_Cancel
//                                      push buttons (Cancel: IDCANCEL)
//
// Restore puts back a deletion that the selected log names: each leftover deletion block that
// kept what it deleted carries an "Undo:<run id>" line (undo_log_runs.h). The button is enabled
// when the selected log names a run that exists; with several, the user picks one from a menu
// at the button (or options.chooseRun decides). After a confirmation the run is restored
// (RestoreUndoRun, undo_restore.h) and a message says how many items came back, how many were
// left alone because something is there again, and how many failed.
//
// How the window talks with its controls:
// - The list holds no data (LVS_OWNERDATA): the window keeps the full paths in list order and
//   answers LVN_GETDISPINFO with the file name and image 0, and LVN_ODFINDITEM for the list's
//   type-ahead. A new listing is one LVM_SETITEMCOUNT; a deletion one LVM_DELETEITEM.
// - LVN_ITEMCHANGED and LVN_ODSTATECHANGED raise the list's SelectItem event; NM_DBLCLK its
//   DblClick event.
// - BN_CLICKED of a button raises its Click event; Escape reaches the window as the dialog
//   manager's WM_COMMAND IDCANCEL, which is Cancel's id. WM_CLOSE is Cancel too.
// - On activation the focus goes back to the control that had it, or to the list; a button that
//   goes grey while it has the focus hands it to the list.
// Each event runs the handler bound to the component's name in the window's event table.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/window_base.h"
#include "i18n/message_texts.h"
#include "sys/handles.h"
#include "undo/undo_restore.h"

namespace tavik {

inline constexpr wchar_t kLogManagerClass[] = L"TLogManager_Form";

struct TLogManagerOptions {
  std::wstring folder;       // the folder of the logs; empty: LogFolder()
  std::wstring language;     // the language file's name ("Deutsch"); empty: the user's choice
  bool showMessages = true;  // false: confirmations answer Yes and are only recorded
  std::wstring undoRoot;     // the undo runs; empty: UndoRoot()
  // Picks one of the runs a log names (their ids, oldest first): its index, or -1 for none.
  // Empty: a menu at the Restore button.
  std::function<int(const std::vector<std::wstring>&)> chooseRun;
};

class TLogManager_Form : public TWindowBase {
 public:
  static constexpr int kClientWidth = 584, kClientHeight = 418;

  explicit TLogManager_Form(TLogManagerOptions options = {});
  ~TLogManager_Form() override;

  // Creates the window, hidden, owned by `owner` (which may be nullptr); false on failure.
  bool Create(HWND owner);

  // --- State, for tests ---
  // The listed files' full paths, in list order.
  const std::vector<std::wstring>& Files() const { return files_; }
  HWND List() const { return list_; }
  // The confirmations asked so far (their texts), whether shown or answered Yes by themselves.
  const std::vector<std::wstring>& Notices() const { return notices_; }
  // The last restore's report (empty before any).
  const TRestoreReport& LastRestore() const { return lastRestore_; }
  // The message text of a key of the window's message section, as read at creation.
  const std::wstring& Message(const std::wstring& key) const;

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& create) override;

 private:
  // Creation (log_manager_form.cpp).
  void BuildComponents();
  void SetupList();
  void BindHandlers();
  void FormCreate();
  void ReadTexts();
  LRESULT OnListNotify(const NMHDR& header);

  // Behaviour (log_manager_commands.cpp).
  void FormShow();
  void FillList();
  void ListView_UninstallLogSelectItem(TControlEvent&);
  void ListView_UninstallLogDblClick(TControlEvent&);
  void Button_OpenClick(TControlEvent&);
  void Button_DeleteClick(TControlEvent&);
  void Button_DeleteAllClick(TControlEvent&);
  void Button_RestoreClick(TControlEvent&);
  // The runs the log names that still exist, oldest first.
  std::vector<std::wstring> RunsOfLog(const std::wstring& file) const;
  int ChooseRun(const std::vector<std::wstring>& runs);
  void Button_CancelClick(TControlEvent&);
  int SelectedIndex() const;
  void UpdateButtons();
  void EnableButton(const wchar_t* name, bool enabled);
  bool Confirm(const std::wstring& text);

  TLogManagerOptions options_;
  HWND list_ = nullptr;
  std::vector<std::wstring> files_;
  TMessageTexts messages_;
  std::vector<std::wstring> notices_;
  TRestoreReport lastRestore_;
  HWND lastFocus_ = nullptr;  // the control that had the focus when the window went inactive
  UniqueFont font_, titleFont_;
  UniqueImageList images_;
};

}  // namespace tavik
