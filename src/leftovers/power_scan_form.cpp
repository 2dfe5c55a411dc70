// The Powerful Scan window: creation, the tree and its branches, the check boxes, Select All,
// Cancel and the close box.
#include "leftovers/power_scan_form.h"

#include "controls/message_loop.h"
#include "controls/modal.h"
#include "controls/skin.h"
#include "i18n/language.h"
#include "sys/folders.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

namespace {

// The name the component table and the language file know this window by; ReadMessages also reads
// its message section under it.
constexpr wchar_t kWindowName[] = L"PowerScan_Form";
constexpr wchar_t kTitle[] = L"Powerful Scan";
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
constexpr int kHeaderHeight = 80;
// The Cancel button uses IDCANCEL instead of an id of its own.
constexpr UINT kTreeId = 200, kProgressId = 201, kSelectAllId = 202, kDeleteId = 203;

// Pairs of a language key and its English default. M_KeptSharedWith has no reason of its own:
// KeptText picks it for Shared when an owner is known.
constexpr const wchar_t* kMessageDefaults[][2] = {
    {L"M_SureDeleteItems", L"Are you sure you want to delete the selected items?"},
    {L"M_Deleting", L"Deleting"},
    {L"M_DeleteFinish", L"Delete finished."},
    {L"M_DeleteEnd", L"Deleted: %d. At next start: %d. Kept: %d. Failed: %d."},
    {L"M_DeleteSeeLog", L"Not everything was deleted; the log tells why: %s"},
    {L"M_SelectAll", L"Select All"},
    {L"M_DeselectAll", L"Deselect All"},
    {L"M_Option", L"Operation"},
    {L"M_PowerfulScan", L"Powerful Scan"},
    {L"M_DateTime", L"Date"},
    {L"M_Kept", L"Kept"},
    {L"M_KeptOtherProgram", L"belongs to %s"},
    {L"M_KeptUserFolder", L"a folder of the user"},
    {L"M_KeptSystemFolder", L"a folder of the system"},
    {L"M_KeptWindowsClass", L"a class that Windows registers"},
    {L"M_KeptShared", L"shared with other programs"},
    {L"M_KeptSharedWith", L"shared with %s"},
    {L"M_KeptAreaKey", L"a registry root or an area's own key"},
    {L"M_KeptLink", L"reached through a junction or symbolic link"},
    {L"M_KeptBadPath", L"not a full path"},
    {L"M_KeptTooLarge", L"too large to be one program's"},
};
// The item counts come from the main window's section.
constexpr const wchar_t* kCountDefaults[][2] = {{L"M_OneItem", L"1 Item"},
                                                {L"M_Items", L"%d Items"}};

// The fixed node images of the tree, in their indexes.
constexpr const wchar_t* kNodePictures[] = {L"tree_registry.png", L"tree_key.png",
                                            L"tree_value.png", L"tree_files.png"};
// These indexes must follow the order of kNodePictures.
enum NodeImage { kRegistryBranch = 0, kRegistryKey = 1, kRegistryValue = 2, kFileBranch = 3 };

// Turns x, y, width and height into the RECT's corner form.
RECT Box(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }

// Converts points to pixels at 96 dpi: 8 pt gives MulDiv(8, 96, 72) = 11. The negative height asks
// GDI for that character height rather than cell height.
HFONT Tahoma(int points, bool bold) {
  return CreateFontW(-MulDiv(points, 96, 72), 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                     FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                     DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Tahoma");
}

// A count of 1 takes the singular text; every other count, zero included, replaces the first "%d":
// 3 with "%d Items" gives "3 Items".
std::wstring CountText(size_t count, const std::wstring& one, const std::wstring& many) {
  if (count == 1) return one;
  std::wstring text = many;
  const size_t at = text.find(L"%d");
  if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(count));
  return text;
}

}  // namespace

TPowerScan_Form::TPowerScan_Form(TPowerScanOptions options) : options_(std::move(options)) {}

TPowerScan_Form::~TPowerScan_Form() { Destroy(); }

bool TPowerScan_Form::Create(HWND owner) {
  // Either step failing makes Create return false.
  if (!RegisterWindowClass(kPowerScanWindowClass, 0, LoadCursorW(nullptr, IDC_ARROW)))
    return false;
  return CreateForClientSize(kPowerScanWindowClass, kTitle, kStyle, kExStyle, kClientWidth,
                             kClientHeight, owner, TPlacement::SystemDefault) != nullptr;
}

// The window name is bound before the components are built, and ReadMessages runs after them so
// TranslateComponent finds every component to translate.
bool TPowerScan_Form::OnCreate(const CREATESTRUCTW&) {
  Components().SetWindow(kWindowName, Handle());
  BuildComponents();
  ReadMessages();
  return true;
}

void TPowerScan_Form::BuildComponents() {
  // The fonts are held by the form because WM_SETFONT does not hand ownership to the controls that
  // use them.
  font_.reset(Tahoma(8, false));
  titleFont_.reset(Tahoma(10, true));
  SetBackgroundColor(RGB(0xFF, 0xFF, 0xFF));
  TComponentTable& table = Components();
  table.AddPicture(L"Image_Top_0", Box(0, 0, kClientWidth, kHeaderHeight),
                   LoadSkinPicture(L"dialog_header.png"), true);
  table.SetAnchors(L"Image_Top_0", kAnchorLeft | kAnchorTop | kAnchorRight);
  table.AddText(L"Label_UninstallScanTitle", Box(26, 30, 530, 20),
                L"Found leftover items. Please select to delete.",
                TTextStyle{titleFont_.get(), RGB(0xFF, 0xFF, 0xFF),
                           DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE});

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // The tree has no TVS_CHECKBOXES: its boxes are state images that the form sets itself from
  // checks_.
  tree_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_TREEVIEWW, L"TreeView_PowerfullScan",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES |
                              TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                          10, kHeaderHeight + 10, kClientWidth - 20, 270, Handle(),
                          HMENU(UINT_PTR(kTreeId)), instance, nullptr);
  SendMessageW(tree_, WM_SETFONT, WPARAM(font_.get()), FALSE);
  TreeView_SetIndent(tree_, 19);
  table.Add(L"TreeView_PowerfullScan", ComponentKind::TreeView, tree_);
  table.SetAnchors(L"TreeView_PowerfullScan", kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom);

  // The four fixed pictures; Clear copies them into treeImages_, so program icons added later are
  // dropped on every Clear.
  defaultImages_.reset(ImageList_Create(16, 16, ILC_COLOR32, 4, 0));
  for (const wchar_t* name : kNodePictures) {
    const DibSection picture = LoadSkinPicture(name);
    if (picture) ImageList_Add(defaultImages_.get(), picture.Handle(), nullptr);
  }
  // State image 0 is never shown: 1 unchecked, 2 checked, 3 partly checked.
  checkImages_.reset(ImageList_Create(16, 16, ILC_COLOR32, 4, 0));
  // The unchecked picture is loaded twice so that slot 0 is filled and states 1 to 3 land on their
  // indexes.
  for (const wchar_t* name : {L"check_unchecked.png", L"check_unchecked.png",
                              L"check_checked.png", L"check_mixed.png"}) {
    const DibSection picture = LoadSkinPicture(name);
    if (picture) ImageList_Add(checkImages_.get(), picture.Handle(), nullptr);
  }
  TreeView_SetImageList(tree_, checkImages_.get(), TVSIL_STATE);
  // Clear installs the normal image list, so it must run after defaultImages_ is filled.
  Clear();

  // The bottom row of buttons; the progress bar and the path label sit above it.
  const int bottom = kClientHeight - 35;
  // Created without WS_VISIBLE, so the progress bar stays hidden until something shows it; its
  // range is set in percent.
  progress_ = CreateWindowExW(0, PROGRESS_CLASSW, L"ProgressBar_Delete", WS_CHILD, 10,
                              bottom - 30, kClientWidth - 20, 12, Handle(),
                              HMENU(UINT_PTR(kProgressId)), instance, nullptr);
  SendMessageW(progress_, PBM_SETRANGE32, 0, 100);
  table.Add(L"ProgressBar_Delete", ComponentKind::Other, progress_);
  table.SetAnchors(L"ProgressBar_Delete", kAnchorLeft | kAnchorRight | kAnchorBottom);
  table.AddText(L"Label_DeletePath", Box(10, bottom - 14, kClientWidth - 20, 14), L"",
                TTextStyle{font_.get(), RGB(0x33, 0x33, 0x33),
                           DT_LEFT | DT_TOP | DT_NOPREFIX | DT_SINGLELINE | DT_PATH_ELLIPSIS});
  table.SetAnchors(L"Label_DeletePath", kAnchorLeft | kAnchorRight | kAnchorBottom);
  // The path label stays hidden until a deletion shows it.
  SetDecorationVisible(L"Label_DeletePath", false);

  // Each button is 97 by 25 on the bottom row, takes the small font and is registered in the
  // component table under its name.
  auto button = [&](const wchar_t* name, const wchar_t* caption, int x, UINT id, unsigned anchors) {
    HWND made = CreateWindowExW(0, L"BUTTON", caption,
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, bottom, 97,
                                25, Handle(), HMENU(UINT_PTR(id)), instance, nullptr);
    SendMessageW(made, WM_SETFONT, WPARAM(font_.get()), FALSE);
    table.Add(name, ComponentKind::Button, made);
    table.SetAnchors(name, anchors);
    return made;
  };
  selectAll_ = button(L"Button_SelectAll", L"Select All", 10, kSelectAllId,
                      kAnchorLeft | kAnchorBottom);
  // Delete and Cancel sit 107 apart (97 wide plus a 10 gap), so Cancel ends 10 from the right
  // edge.
  delete_ = button(L"Button_Delete", L"Delete", kClientWidth - 214, kDeleteId,
                   kAnchorRight | kAnchorBottom);
  cancel_ = button(L"Button_Cancel", L"Cancel", kClientWidth - 107, IDCANCEL,
                   kAnchorRight | kAnchorBottom);
  Bind(L"Button_SelectAll", TEvent::Click, &TPowerScan_Form::Button_SelectAllClick);
  Bind(L"Button_Delete", TEvent::Click, &TPowerScan_Form::Button_DeleteClick);
  Bind(L"Button_Cancel", TEvent::Click, &TPowerScan_Form::Button_CancelClick);
}

void TPowerScan_Form::ReadMessages() {
  // The language is read afresh on every window creation.
  TLanguage language(kLanguagePrefix, ProgramFolder(), ProgramFolder() + kToolboxLanguageFolder);
  language.SelectLanguage(language.ReadLanguageChoice());
  language.TranslateComponent(Components());
  messages_.Clear();
  const std::wstring section = language.MessageSection(kWindowName);
  messages_.Read(language, section, kMessageDefaults);
  const std::wstring main = language.MessageSection(L"UninstallForm_Main");
  // The item counts come from the main window's section, not this window's.
  messages_.Read(language, main, kCountDefaults);
}

const std::wstring& TPowerScan_Form::Message(const std::wstring& key) const {
  // Returns a reference into messages_; it stays valid only until the next ReadMessages clears
  // them.
  return messages_.Text(key);
}

// --- The tree ---

void TPowerScan_Form::Clear() {
  if (tree_ != nullptr) {
    // Redraw is switched off so that deleting many items does not repaint once per item.
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    TreeView_DeleteAllItems(tree_);
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  }
  // checks_, handles_, data_ and owners_ are indexed by node number and must be emptied together.
  checks_.Clear();
  handles_.clear();
  data_.clear();
  owners_.clear();
  treeImages_.reset(ImageList_Duplicate(defaultImages_.get()));
  if (tree_ != nullptr) TreeView_SetImageList(tree_, treeImages_.get(), TVSIL_NORMAL);
}

int TPowerScan_Form::AddNode(int parent, const std::wstring& text, int image, TMyTreeData* data,
                             bool locked) {
  // checks_ hands out the node number; the pushes below keep handles_, data_ and owners_ at that
  // same index.
  const int node = checks_.Add(parent, locked);
  TVINSERTSTRUCTW insert = {};
  // A negative parent means a top-level node; otherwise the parent must already have been added.
  insert.hParent = parent < 0 ? TVI_ROOT : handles_[size_t(parent)];
  insert.hInsertAfter = TVI_LAST;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  insert.item.pszText = const_cast<wchar_t*>(text.c_str());
  insert.item.iImage = insert.item.iSelectedImage = image;
  // A kept item has no box at all.
  insert.item.state = INDEXTOSTATEIMAGEMASK(locked ? 0 : int(kUnchecked));
  insert.item.stateMask = TVIS_STATEIMAGEMASK;
  // The node number rides in lParam so that NodeOf and custom drawing can find the node from a
  // tree item.
  insert.item.lParam = LPARAM(node);
  handles_.push_back(TreeView_InsertItem(tree_, &insert));
  data_.emplace_back(data);
  owners_.emplace_back();
  return node;
}

// Returns the number of deletable items, registry plus files, without the kept ones. Nothing is
// added, and 0 is returned, when all three lists are empty.
int TPowerScan_Form::AddProgramBranch(const TSoftInfo& record, const TShowRegInfoList& regs,
                                      const TFileInfoList& files, HICON programIcon,
                                      const TKeptItemList& kept) {
  const size_t count = regs.size() + files.size();
  if (count == 0 && kept.empty()) return 0;
  const std::wstring& one = Message(L"M_OneItem");
  const std::wstring& many = Message(L"M_Items");
  // A program or branch node's text: its name and how many items it holds.
  const auto counted = [&](const std::wstring& name, size_t n) {
    return name + L"(" + CountText(n, one, many) + L")";
  };
  // ImageList_AddIcon returns -1 when it fails, so a missing or failed icon falls back to the
  // file-branch picture.
  int icon = programIcon != nullptr ? ImageList_AddIcon(treeImages_.get(), programIcon) : -1;
  if (icon < 0) icon = kFileBranch;
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  // The program node's count leaves out kept items.
  const int program = AddNode(-1, counted(record.DisplayName, count), icon, nullptr);
  // Only the program node holds the record; branch and item nodes keep an empty owner.
  owners_[size_t(program)] = std::make_shared<const TSoftInfo>(record);
  if (!regs.empty()) {
    const int branch = AddNode(program, counted(L"Registry", regs.size()), kRegistryBranch,
                               nullptr);
    for (const TShowRegInfo& item : regs) {
      auto data = std::make_unique<TMyTreeData>();
      // ItemKind 0 marks a registry item and 1 a file; the registry root is kept as an integer and
      // turned back into an HKEY below.
      data->ItemKind = 0;
      data->View64 = item.View64;
      data->RootKey = item.RootKey;
      data->KeyPath = item.KeyPath;
      data->ValueName = item.ValueName;
      data->ValueData = item.ValueData;
      data->Reserved = item.Reserved;
      const HKEY root = reinterpret_cast<HKEY>(static_cast<uintptr_t>(item.RootKey));
      AddNode(branch, RegPathText(root, item.KeyPath, item.ValueName, item.ValueData),
              item.IsKey() ? kRegistryKey : kRegistryValue, data.release());
    }
  }
  if (!files.empty()) {
    const int branch = AddNode(program, counted(L"File", files.size()), kFileBranch, nullptr);
    for (const TFileInfo& item : files) {
      auto data = std::make_unique<TMyTreeData>();
      data->ItemKind = 1;
      // File items take their 64-bit view from the program's record, not from the item.
      data->View64 = record.Is64Bit;
      data->Path = item.Path;
      data->Size = item.Size;
      data->LastWriteTime = item.LastWriteTime;
      data->FileKind = item.Kind;
      data->IconIndex = item.IconIndex;
      AddNode(branch, item.Path, item.IconIndex, data.release());
    }
  }
  if (!kept.empty()) {
    // The Kept branch and its items are locked, so they get no box and are drawn greyed, and they
    // carry no data.
    const int branch = AddNode(program, counted(Message(L"M_Kept"), kept.size()),
                               kRegistryBranch, nullptr, true);
    for (const TKeptItem& item : kept) {
      const int image = item.kind == TKeptItem::Kind::Key     ? kRegistryKey
                        : item.kind == TKeptItem::Kind::Value ? kRegistryValue
                                                              : kFileBranch;
      AddNode(branch, KeptText(item), image, nullptr, true);
    }
  }
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  // With only kept items the branch is still shown but 0 is returned.
  return int(count);
}

std::wstring TPowerScan_Form::KeptText(const TKeptItem& item) const {
  std::wstring text = item.Path;
  // Registry items are shown by their registry path without value data; files by their path.
  if (item.kind == TKeptItem::Kind::Key || item.kind == TKeptItem::Kind::Value) {
    const HKEY root = reinterpret_cast<HKEY>(static_cast<uintptr_t>(item.RootKey));
    text = RegPathText(root, item.KeyPath, item.ValueName, L"");
  }
  std::wstring key = KeepReasonKey(item.Reason);
  // Shared with a known owner uses the text that names the owner.
  if (item.Reason == TKeepReason::Shared && !item.Owner.empty()) key = L"M_KeptSharedWith";
  // Only None has an empty key, so that case falls back to the item's English reason text.
  std::wstring reason = key.empty() ? item.ReasonText : Message(key);
  const size_t at = reason.find(L"%s");
  // Example: OtherProgram with owner "Lumen Notes" gives "c:\x  (belongs to Lumen Notes)".
  if (at != std::wstring::npos) reason.replace(at, 2, item.Owner);
  return text + L"  (" + reason + L")";
}

std::wstring TPowerScan_Form::NodeText(int node) const {
  if (node < 0 || node >= NodeCount()) return L"";
  // Text longer than 1023 characters comes back cut off.
  wchar_t text[1024] = {};
  TVITEMW item = {};
  item.mask = TVIF_TEXT;
  item.hItem = handles_[size_t(node)];
  item.pszText = text;
  item.cchTextMax = 1024;
  TreeView_GetItem(tree_, &item);
  return text;
}

// --- Check boxes ---

void TPowerScan_Form::ShowState(int node) {
  TVITEMW item = {};
  item.mask = TVIF_STATE;
  item.hItem = handles_[size_t(node)];
  // A locked node gets state image 0, so no box is drawn whatever its check state is.
  item.state = INDEXTOSTATEIMAGEMASK(checks_.Locked(node) ? 0 : checks_.State(node));
  item.stateMask = TVIS_STATEIMAGEMASK;
  TreeView_SetItem(tree_, &item);
}

void TPowerScan_Form::UpdateDeleteButton() {
  // Delete is enabled only while something is checked and no deletion runs.
  EnableWindow(delete_, checks_.AnyChecked() && !deleting_);
}

int TPowerScan_Form::NodeOf(HTREEITEM item) const {
  TVITEMW data = {};
  data.mask = TVIF_PARAM;
  data.hItem = item;
  // Gives -1 when the tree cannot read the item, and ToggleNode ignores -1.
  return TreeView_GetItem(tree_, &data) ? int(data.lParam) : -1;
}

void TPowerScan_Form::ToggleNode(int node) {
  if (deleting_ || node < 0 || node >= NodeCount()) return;
  // Toggle reports every node whose state changed, for example parents turning partly checked, and
  // each one is redrawn.
  for (int changed : checks_.Toggle(node)) ShowState(changed);
  UpdateDeleteButton();
}

LRESULT TPowerScan_Form::OnTreeNotify(NMHDR* header) {
  if (header->code == NM_CLICK) {
    TVHITTESTINFO hit = {};
    // The click's position is not in the notification, so the cursor is read now and turned into
    // tree coordinates.
    GetCursorPos(&hit.pt);
    ScreenToClient(tree_, &hit.pt);
    const HTREEITEM item = TreeView_HitTest(tree_, &hit);
    // Only the box itself toggles: never the expand button, the picture or the text.
    if (item != nullptr && (hit.flags & TVHT_ONITEMSTATEICON)) {
      TreeView_SelectItem(tree_, item);
      ToggleNode(NodeOf(item));
      // A nonzero return stops the tree's default click handling.
      return 1;
    }
  } else if (header->code == NM_CUSTOMDRAW) {
    // What the gate kept is drawn greyed.
    auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(header);
    // Asks the tree for a notification for each item, so kept items can be greyed.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
      const int node = int(draw->nmcd.lItemlParam);
      if (node >= 0 && node < NodeCount() && checks_.Locked(node)) {
        draw->clrText = GetSysColor(COLOR_GRAYTEXT);
        // CDRF_NEWFONT is needed for the changed text colour to take effect.
        return CDRF_NEWFONT;
      }
    }
    return CDRF_DODEFAULT;
  } else if (header->code == TVN_KEYDOWN) {
    const auto* key = reinterpret_cast<NMTVKEYDOWN*>(header);
    if (key->wVKey == VK_SPACE) {
      if (const HTREEITEM item = TreeView_GetSelection(tree_)) ToggleNode(NodeOf(item));
      // A nonzero return keeps the tree from also using the space for its incremental search.
      return 1;
    }
  }
  return 0;
}

void TPowerScan_Form::Button_SelectAllClick(TControlEvent&) {
  if (deleting_) return;
  // The button's caption decides the action: while it reads Select All every box is checked;
  // otherwise every box is cleared.
  const bool select = EqualsIgnoreCase(WindowText(selectAll_), Message(L"M_SelectAll"));
  checks_.SetAll(select ? kChecked : kUnchecked);
  SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
  // Every node is redrawn, including locked nodes, which keep no box.
  for (int node = 0; node < NodeCount(); ++node) ShowState(node);
  SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree_, nullptr, TRUE);
  SetWindowTextW(selectAll_, Message(select ? L"M_DeselectAll" : L"M_SelectAll").c_str());
  UpdateDeleteButton();
}

// --- Showing and closing ---

LRESULT TPowerScan_Form::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW:
      // wParam is nonzero only when the window is being shown, not hidden.
      if (wParam) FormShow();
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == tree_) return OnTreeNotify(header);
      break;
    }
    case WM_COMMAND:
      // Button clicks are raised to their bound handlers; Cancel, with IDCANCEL, is named here as
      // the cancel button.
      if (RaiseButtonCommand(wParam, lParam, L"Button_Cancel")) return 0;
      break;
    case WM_CLOSE: {
      TControlEvent event;
      // The close box goes through Cancel, so during a deletion it only records the request.
      Button_CancelClick(event);
      return 0;
    }
  }
  return TWindowBase::OnMessage(message, wParam, lParam);
}

void TPowerScan_Form::FormShow() {
  // A new showing starts with no cancel or close request and Delete disabled until something is
  // checked.
  cancelled_ = false;
  closeRequested_ = false;
  SetWindowTextW(selectAll_, Message(L"M_SelectAll").c_str());
  EnableWindow(delete_, FALSE);
  // Every node is expanded and the first program node is selected and scrolled into view.
  for (HTREEITEM item : handles_) TreeView_Expand(tree_, item, TVE_EXPAND);
  if (!handles_.empty()) {
    TreeView_SelectItem(tree_, handles_.front());
    TreeView_EnsureVisible(tree_, handles_.front());
  }
  SetFocus(tree_);
}

void TPowerScan_Form::Button_CancelClick(TControlEvent&) {
  cancelled_ = true;
  // During the deletion the window only notes the request: the deletion ends at its next item
  // and closes the window when it has returned.
  if (deleting_) {
    closeRequested_ = true;
    return;
  }
  // Reached only when no deletion runs.
  Close();
}

void TPowerScan_Form::Close() {
  // Clear empties the tree and drops the program icons before the window goes.
  Clear();
  // When the window is not running modally, EndModal fails and the window is hidden instead.
  if (!EndModal(Handle(), IDCANCEL)) ShowWindow(Handle(), SW_HIDE);
}

}  // namespace tavik
