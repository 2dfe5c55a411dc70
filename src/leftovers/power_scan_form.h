// TPowerScan_Form: the Powerful Scan window ("Powerful Scan"). It shows the leftovers of one
// uninstall run as a tree with check boxes: one branch per scanned program ("Acme Tool(12
// Items)"), under it "Registry(n Items)" and "File(n Items)", under those the items. The user
// checks items and deletes them; what was deleted goes into the day's log.
//
// The window is made once, hidden. The uninstall window's "Powerful Scan" fills it and shows it:
//   scan.Clear();  scan.ScanProgram(record, smallImages) ...;   // one branch per program
//   ShowModal(scan.Handle(), mainWindow);
//
// The tree is a common-controls tree view (its window text is its name for automation); its
// check boxes are state images 1 unchecked, 2 checked, 3 partly checked, and the states spread
// as TCheckTree says. A click on a box, or Space on the selected node, toggles it; a click on an
// expand button never does. "Select All" checks every node and becomes "Deselect All".
//
// Delete asks first, then deletes the checked items in two passes (registry items and files,
// then folders; leftover_deletion.h), showing each item and the progress, and lets the interface
// handle its messages at every item so Cancel and the close box work: they stop the deletion at
// the next item, and a cancelled deletion writes no log and shows no message. A close request
// during the deletion only marks the window; it closes when the deletion has returned.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "controls/window_base.h"
#include "i18n/message_texts.h"
#include "inventory/soft_info.h"
#include "leftovers/check_tree.h"
#include "leftovers/leftover_deletion.h"
#include "leftovers/scan_items.h"
#include "sys/handles.h"

namespace tavik {

inline constexpr wchar_t kPowerScanWindowClass[] = L"TPowerScan_Form";

struct TPowerScanOptions {
  bool showMessages = true;  // false: the question answers Yes; texts are only recorded
  std::wstring logFolder;    // empty: the program's log folder
  std::wstring undoRoot;     // empty: the program's undo runs (UndoRoot())
};

// What an item node carries.
struct TMyTreeData {
  int ItemKind = 0;  // 0 registry item, 1 file-system item
  bool View64 = false;
  uint32_t RootKey = 0;
  std::wstring KeyPath, ValueName, ValueData;
  uint32_t Reserved = 0;
  std::wstring Path;
  int64_t Size = 0;
  double LastWriteTime = 0;
  int FileKind = 0;  // 1 file, 0 folder
  int IconIndex = 0;
};

class TPowerScan_Form : public TWindowBase {
 public:
  static constexpr int kClientWidth = 582, kClientHeight = 416;

  explicit TPowerScan_Form(TPowerScanOptions options = {});
  ~TPowerScan_Form() override;

  bool Create(HWND owner);

  // Empties the tree and its images (the default node images only).
  void Clear();
  // Adds a program's branch from a scan's result lists; the program's item count (0 with
  // nothing kept adds nothing). `programIcon` is the program's small icon (nullptr: the default
  // program picture). What the safety gate kept follows Registry and File as a greyed branch
  // "Kept(n Items)" whose items have no check box, each with its reason.
  int AddProgramBranch(const TSoftInfo& record, const TShowRegInfoList& regs,
                       const TFileInfoList& files, HICON programIcon,
                       const TKeptItemList& kept = {});
  // The image list that a scan appends its file icons to (the tree's).
  HIMAGELIST TreeImages() const { return treeImages_.get(); }

  // Scans one program (or, with `file`, the file's folder as a forced uninstall does) and adds
  // its branch; the item count, 0 when cancelled. Cancel stops it from a message handler.
  int ScanProgram(const TSoftInfo& record, const std::wstring& file, HICON programIcon);
  void CancelScan();

  // --- State, for tests and automation ---
  int NodeCount() const { return checks_.Count(); }
  const TCheckTree& Checks() const { return checks_; }
  std::wstring NodeText(int node) const;
  HTREEITEM NodeHandle(int node) const { return handles_[size_t(node)]; }
  // What an item node carries; null for program, branch and kept nodes.
  const TMyTreeData* NodeData(int node) const { return data_[size_t(node)].get(); }
  const std::vector<std::wstring>& Notices() const { return notices_; }
  bool Deleting() const { return deleting_; }
  // What the last completed deletion did with each checked item, in tree order.
  const std::vector<TDeletionResult>& LastResults() const { return results_; }

  // --- Handlers ---
  void Button_SelectAllClick(TControlEvent&);
  void Button_DeleteClick(TControlEvent&);
  void Button_CancelClick(TControlEvent&);
  // The check box of a node, as a click on it does.
  void ToggleNode(int node);

 protected:
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool OnCreate(const CREATESTRUCTW& create) override;

 private:
  void BuildComponents();
  void ReadMessages();
  const std::wstring& Message(const std::wstring& key) const;
  void FormShow();
  void Close();
  int AddNode(int parent, const std::wstring& text, int image, TMyTreeData* data,
              bool locked = false);
  // The text of a kept item: the item and its reason in the window's language.
  std::wstring KeptText(const TKeptItem& item) const;
  void ShowState(int node);
  // The node of a tree item (its index in the tables below); -1 when the tree does not know it.
  int NodeOf(HTREEITEM item) const;
  void UpdateDeleteButton();
  LRESULT OnTreeNotify(NMHDR* header);
  void DeleteChecked();

  TPowerScanOptions options_;
  TCheckTree checks_;
  std::vector<HTREEITEM> handles_;
  std::vector<std::unique_ptr<TMyTreeData>> data_;  // per node; null for program and branch nodes
  // Per node: the program a program node stands for; null for the other nodes.
  std::vector<std::shared_ptr<const TSoftInfo>> owners_;
  TMessageTexts messages_;
  std::vector<std::wstring> notices_;
  std::vector<TDeletionResult> results_;
  std::atomic<bool> cancelled_{false};
  bool deleting_ = false;
  bool closeRequested_ = false;
  class TRegeditScanClasses* scanner_ = nullptr;

  HWND tree_ = nullptr, progress_ = nullptr, selectAll_ = nullptr, delete_ = nullptr,
       cancel_ = nullptr;
  UniqueImageList defaultImages_, treeImages_, checkImages_;
  UniqueFont font_, titleFont_;
};

}  // namespace tavik
