// TUninstallForm_Main: the program's main window. A borderless, skinned window with its own
// title area (window buttons, the "More" menu, the two action tabs, the batch switch and the
// search box), six category buttons on the left, the program list in the middle and a details
// panel for the selected program at the bottom.
//
// The list is loaded on a one-shot timer that the first activation starts: the inventory
// (TSoftwareInfo) enumerates the programs, applies the software cache and starts the analysis
// thread, which completes the rows while the user works. Category switches, search keys and
// refreshes refill the row model (TSoftwareRows) from the records; the list only shows it.
//
// Every command control is a child window with its caption as window text, in tab order; the
// labels of the image buttons ("Label_Uninstall", "Label_AllProgrames") are names of the same
// windows, so translation sets the button's caption and a click on either is one event.
// Commands that hand over to other windows (uninstall, forced uninstall, log management) go
// through TMainFormLinks; a window that is not there yet leaves its command without effect.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/run_request.h"
#include "controls/edit_events.h"
#include "controls/glow_label.h"
#include "controls/image_note.h"
#include "controls/list_view.h"
#include "controls/window_base.h"
#include "i18n/message_texts.h"
#include "inventory/software_info.h"
#include "inventory/software_rows.h"
#include "sys/handles.h"

namespace tavik {

// The activation request that a second start of the program sends to the running one.
inline constexpr UINT kActivationMessage = WM_USER + 159;  // 0x49F
inline constexpr WPARAM kActivationWParam = 39819;
inline constexpr LPARAM kActivationLParam = 9536;
// WM_COPYDATA's dwData when a second start passes its "/rightmenu" hand-over file's name (UTF-16,
// without a terminating null) to the running program.
inline constexpr ULONG_PTR kHandOverCopyData = 0x54484F56;  // "THOV"
// The program's single-instance mutex and the main window's class.
inline constexpr wchar_t kInstanceMutexName[] = L"_Tavik_Uninstaller_";
inline constexpr wchar_t kMainWindowClass[] = L"TUninstallForm_Main";

// The windows that the main window hands its commands to. Each returns once its window closed.
struct TMainFormLinks {
  // Runs the uninstall window for the request (kind 0: record indexes).
  std::function<void(const TRunRequest&)> uninstall;
  // Shows the forced-uninstall window, with a file already chosen when the path is not empty;
  // true when it uninstalled something (its done flag).
  std::function<bool(const std::wstring& file)> forcedUninstall;
  // Shows the log manager.
  std::function<void()> logManager;
  // Scans the leftovers of the journaled programs whose scan never ran.
  std::function<void()> journalScan;
};

struct TMainFormOptions {
  std::wstring cacheFile;  // the software cache; empty: SoftwareCachePath()
  // The command line's arguments after the program's name ("/rightmenu" and its file).
  std::vector<std::wstring> arguments;
  bool showMessages = true;  // false: confirmations answer Yes and notices are only recorded
};

class TUninstallForm_Main : public TWindowBase {
 public:
  static constexpr int kClientWidth = 783, kClientHeight = 545;
  // The search box's colours: idle background, editing background, placeholder text.
  static constexpr COLORREF kSearchIdleColor = 0x6F6E65;
  static constexpr COLORREF kSearchFocusColor = 0xBCBBAF;
  static constexpr COLORREF kSearchPlaceholderInk = 0xA7A7A2;

  explicit TUninstallForm_Main(TMainFormOptions options = {});
  ~TUninstallForm_Main() override;

  // Creates the window, centred on the screen, hidden; false on failure.
  bool Create();
  // Shows it and brings it to the front (the first activation starts the loading timer).
  void Show();

  TMainFormLinks Links;

  // --- State, for the windows it hands over to and for tests ---
  TSoftwareInfo* Inventory() { return inventory_.get(); }
  TSoftwareRows& Rows() { return rows_; }
  TkvListView& List() { return list_; }
  bool Loaded() const { return inventory_ != nullptr; }
  int CurrentCategory() const { return currentCategory_; }
  int ShownKind() const { return shownKind_; }
  int SortColumnIndex() const { return sortColumn_; }
  bool SortDescending(int column) const { return sortDescending_[column]; }
  bool ForceTabActive() const { return forceTabActive_; }
  bool BatchMode() const { return batchMode_; }
  bool IconView() const { return iconView_; }
  bool Maximized() const { return maximized_; }
  HMENU SoftwareMenu() const { return pmSoft_.get(); }
  HMENU ManagerMenu() const { return pmManager_.get(); }
  // The message boxes that would have been shown when showMessages is off: their texts.
  const std::vector<std::wstring>& Notices() const { return notices_; }
  // The notice of removed programs whose leftover scan never ran: the link "Find leftovers (N)"
  // at the foot of the category column, hidden for 0.
  void ShowJournalNotice(int count);
  // An OK notice with the window's caption as title (recorded only without messages).
  void ShowNotice(const std::wstring& text) { Notify(text, MB_ICONINFORMATION); }
  // The message text of a key of the window's message section, as read at creation.
  const std::wstring& Message(const std::wstring& key) const;

  // --- Operations ---
  void ShowCategoryButton(int index);
  void ApplyDefaultSort(int index);
  void UpdateTotalCaption();
  // Sorts by a column as a click on its header does.
  void ListView_SoftwareListColumnClick(int column);
  // The record indexes that Uninstall hands over: the checked rows in list order with the batch
  // switch on, else the selected row.
  TRunRequest CollectUninstallRequest() const;
  // Sets the popup menu's items enabled or not for the selected row.
  void PMSoftPopup();
  void Refresh();
  void OpenForcedUninstallForFile(std::wstring file);
  // The whole application list, as Export Application List writes it.
  std::wstring ApplicationListText() const;
  bool ExportApplicationList(const std::wstring& file);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& create) override;
  void OnDestroy() override;
  void OnSize(int width, int height) override;

 private:
  friend class TMainFormBuilder;

  // Creation (main_form_layout.cpp).
  void BuildComponents();
  void BuildMenus();
  void BindHandlers();
  void ReadMessages();
  void FormCreate();
  void FormActivate();
  void Timer_GetSoftwareTimer(TControlEvent&);
  void TakeContextMenuHandOver();
  void ApplyRegion();
  void SetupList();
  // The name column takes the list's width beside the other two, at least 300 pixels.
  void FitNameColumn();

  // Categories, search, sorting and details (main_form_list.cpp).
  void CategoryClick(int index);
  void CategoryHover(int index, bool entered);
  void ShowCategoryImages();
  void SetSearchPlaceholder();
  void Edit_SearchSoftwareEnter(TControlEvent&);
  void Edit_SearchSoftwareExit(TControlEvent&);
  void Edit_SearchSoftwareKeyUp(TControlEvent&);
  void ImageNote_Search_DeleteClick(TControlEvent&);
  void SetSearchFrame(int image);
  void FilterBySearch();
  void SortRows();
  void ListView_SoftwareListSelectItem(TControlEvent&);
  void ShowDetails();
  // The installer kind of the row's program as the details show it; empty for a browser
  // extension or a row without a record.
  std::wstring InstallerText(int row) const;
  void PopMenu_ViewStyle_IconClick(TControlEvent&);
  void PopMenu_ViewStyle_DetailsClick(TControlEvent&);
  void Image_BatchUninstallClick(TControlEvent&);

  // Window handling (main_form_window.cpp).
  void WindowButtonClick(int button);
  void Image_TopMaxDblClick(TControlEvent&);
  void BackgroundMouseDown(TControlEvent&);
  void Image_ManagerMainClick(TControlEvent&);
  void SetActionTab(bool force);
  // Max or Reset, whichever fits the window's state now.
  void ShowWindowButtons();
  void ActivationRequest(WPARAM wParam, LPARAM lParam);
  void OnDropFiles(HDROP drop);

  // Commands (main_form_commands.cpp).
  void ImageNote_UninstallClick(TControlEvent&);
  void ImageNote_ForceUninstallClick(TControlEvent&);
  void PopMenu_RemoveEntryClick(TControlEvent&);
  void PopMenu_RefreshClick(TControlEvent&);
  void PopMenu_OpenFolderClick(TControlEvent&);
  void PopMenu_ViewEntryClick(TControlEvent&);
  void PopMenu_SearchOnlineClick(TControlEvent&);
  void PopupMenu_Manager_EALClick(TControlEvent&);
  void PopupMenu_Manager_LMClick(TControlEvent&);
  void PopupMenu_Manager_VRPClick(TControlEvent&);
  void SupportLinkClick(TControlEvent&);
  void Label_JournalScanClick(TControlEvent&);
  void Image_TavikClick(TControlEvent&);
  void Label_Details_HelpInfoClick(TControlEvent&);
  void ShowPopupMenu(HMENU menu, POINT at);
  // A Yes/No question (true for Yes) and an OK notice, with the window's caption as title.
  bool Confirm(const std::wstring& text);
  void Notify(const std::wstring& text, UINT icon);
  // The selected row's sub-item; empty without a selection.
  std::wstring SelectedSubItem(int subItem) const;

  TMainFormOptions options_;
  std::unique_ptr<TSoftwareInfo> inventory_;
  TSoftwareRows rows_;
  TkvListView list_;
  TEditEvents searchEvents_;
  HWND search_ = nullptr;

  // Controls: the window owns them.
  std::vector<std::unique_ptr<TImageNote>> notes_;
  TImageNote* categories_[6] = {};
  TImageNote* min_ = nullptr;
  TImageNote* max_ = nullptr;
  TImageNote* reset_ = nullptr;
  TImageNote* close_ = nullptr;
  TImageNote* uninstallTab_ = nullptr;
  TImageNote* forceTab_ = nullptr;
  TImageNote* batch_ = nullptr;
  TImageNote* more_ = nullptr;
  TImageNote* searchClear_ = nullptr;
  TImageNote* maker_ = nullptr;
  std::vector<std::unique_ptr<TGlowLabel>> labels_;
  TGlowLabel* helpInfo_ = nullptr;

  UniqueImageList smallImages_, largeImages_, spareImages_, sortImages_;
  UniqueFont font_, boldFont_, linkFont_;
  UniqueBrush searchIdleBrush_, searchFocusBrush_;
  UniqueMenu pmSoft_, pmManager_;
  HMENU viewStyleMenu_ = nullptr;  // inside pmSoft_
  DibSection searchFrame_[3][2];   // left, centre, right; idle, focused

  TMessageTexts messages_;
  std::vector<std::wstring> notices_;

  bool firstActivation_ = true;
  bool skipSearchReset_ = true;
  bool forceTabActive_ = false;
  int shownKind_ = 0;
  int currentCategory_ = 0;
  int hoverCategory_ = -1;
  int sortColumn_ = 0;
  bool sortDescending_[3] = {true, true, true};
  bool searchFocused_ = false;  // the box's editing look: focused frame and background
  bool helpLink_ = false;       // the details' help text is a link
  bool searchPlaceholder_ = true;
  bool batchMode_ = false;
  bool iconView_ = false;
  bool maximized_ = false;
  RECT normalBounds_ = {};
};

}  // namespace tavik
