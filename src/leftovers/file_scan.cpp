// The file-system part of a leftover scan: the program's own folders by the ownership map (its
// install folder, its uninstaller's and icon's folders, its installer components' folders, the
// folders of its names and of its vendor where programs keep data and shortcuts, the installer's
// cache folder of the product) and everything in them that is the program's, then its shortcuts
// anywhere in both start menus and on both desktops. Each entry is judged by the safety gate;
// what it keeps is noted with its reason. No walk enters a junction or symbolic link.
#include "leftovers/regedit_scan.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <unordered_set>

#include "leftovers/safety_rules.h"
#include "sys/canonical_path.h"
#include "sys/file_ops.h"
#include "sys/folder_entry.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/shortcut.h"
#include "sys/text.h"

namespace tavik {

namespace {

// Bounds of the walk for shortcuts: a start menu larger than this is not read further.
constexpr size_t kMaxShortcutEntries = 20000;

int64_t EntrySize(const WIN32_FIND_DATAW& entry) {
  return (int64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

// The small shell icon of a path appended to the image list: its index, or the list's last
// image when the shell gives none.
int32_t AppendShellIcon(HIMAGELIST list, const std::wstring& path) {
  SHFILEINFOW info = {};
  if (SHGetFileInfoW(path.c_str(), 0, &info, sizeof(info),
                     SHGFI_SYSICONINDEX | SHGFI_ICON | SHGFI_SMALLICON) != 0 &&
      info.hIcon != nullptr) {
    UniqueIcon icon(info.hIcon);
    const int index = ImageList_AddIcon(list, icon.get());
    if (index >= 0) return index;
  }
  return ImageList_GetImageCount(list) - 1;
}

class FileScan {
 public:
  explicit FileScan(TRegeditScanClasses& scan) : scan_(scan) {}

  // One of the program's own folders, its item, and everything in it.
  void AddRoot(const TCanonicalPath& folder, bool walk) {
    if (!folder || !seen_.insert(folder.key).second) return;
    const TGateVerdict verdict = scan_.Gate().CheckFolder(folder.path, false);
    if (verdict.Allowed()) {
      scan_.AddFileItem(folder.path, kFolderKind, 0);
    } else {
      Keep(folder.path, kFolderKind, verdict);
      if (!verdict.holdsOthers) return;
    }
    if (walk && IsPlainFolder(folder.path)) AddFolderContents(folder);
  }

  // Everything below `folder` that is the program's, each folder's item before its contents, in
  // listing order.
  void AddFolderContents(const TCanonicalPath& folder) {
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((folder.path + L"\\*").c_str(), &entry));
    if (!find) return;
    do {
      if (scan_.Cancelled()) return;
      scan_.PumpMessages();
      if (entry.cFileName[0] == L'.') continue;
      TCanonicalPath child;
      const TGateVerdict verdict = scan_.Gate().CheckEntry(folder, entry, child);
      if (!child || !seen_.insert(child.key).second) continue;
      const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      if (!verdict.Allowed()) {
        Keep(child.path, isFolder ? kFolderKind : kFileKind, verdict);
        // What the folder holds may still be the program's; a link is never walked.
        if (isFolder && verdict.holdsOthers &&
            !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
          AddFolderContents(child);
        continue;
      }
      scan_.AddFileItem(child.path, isFolder ? kFolderKind : kFileKind,
                        isFolder ? 0 : EntrySize(entry));
      // A junction or symbolic link is a leftover itself; what it leads to is not walked.
      if (isFolder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        AddFolderContents(child);
    } while (FindNextFileW(find.get(), &entry));
  }

  // Shortcuts below `base` (recursively) whose target lies in the program's own folders.
  void AddShortcuts(const std::wstring& base, bool recursive) {
    ForEachShortcutFile(base, recursive, budget_,
                        [&](const std::wstring& path, const WIN32_FIND_DATAW& entry) {
      if (scan_.Cancelled()) return false;
      scan_.PumpMessages();
      if (!scan_.Gate().IsOwnShortcut(path)) return true;
      const TCanonicalPath canonical = CanonicalPathOf(path);
      if (!canonical || !seen_.insert(canonical.key).second) return true;
      const TGateVerdict verdict = scan_.Gate().CheckFile(path);
      if (verdict.Allowed())
        scan_.AddFileItem(canonical.path, kFileKind, EntrySize(entry));
      else
        Keep(canonical.path, kFileKind, verdict);
      return true;
    });
  }

  // The forced uninstall's file when the gate gives it alone.
  void AddFile(const TCanonicalPath& file) {
    if (!file || !seen_.insert(file.key).second) return;
    const DWORD attributes = GetFileAttributesW(file.path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return;
    const TGateVerdict verdict = scan_.Gate().CheckFile(file.path);
    if (!verdict.Allowed()) {
      Keep(file.path, kFileKind, verdict);
      return;
    }
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(file.path.c_str(), GetFileExInfoStandard, &data);
    scan_.AddFileItem(file.path, kFileKind,
                      (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow);
  }

  // Whether a folder item holds something kept: deleting it would delete that.
  bool HoldsKept(const std::wstring& folder) const {
    const std::wstring comparable = AsciiLower(folder);
    for (const std::wstring& path : kept_)
      if (path != comparable && IsSameOrInside(path, comparable)) return true;
    return false;
  }

 private:
  void Keep(const std::wstring& path, int32_t kind, const TGateVerdict& verdict) {
    TKeptItem item;
    item.kind = kind == kFolderKind ? TKeptItem::Kind::Folder : TKeptItem::Kind::File;
    item.Path = path;
    scan_.NoteKept(std::move(item), verdict);
    // A link inside a folder is removed as a link when the folder goes; nothing else is.
    if (verdict.kind != TGateVerdict::Kind::Link) kept_.push_back(AsciiLower(path));
  }

  TRegeditScanClasses& scan_;
  std::unordered_set<std::wstring> seen_;  // keys
  std::vector<std::wstring> kept_;         // folded paths
  size_t budget_ = kMaxShortcutEntries;
};

}  // namespace

void TRegeditScanClasses::AddFileItem(const std::wstring& path, int32_t kind, int64_t size) {
  TFileInfo item;
  item.Path = path;
  item.Kind = kind;
  item.Size = kind == kFolderKind ? 0 : size;
  std::wstring entry = path;
  while (entry.size() > 3 && entry.back() == L'\\') entry.pop_back();
  item.LastWriteTime = FileDateOf(entry, kFileLastWritten).Days();
  item.IconIndex = imageList_ != nullptr ? AppendShellIcon(imageList_, path) : -1;
  fileList_->push_back(std::move(item));
}

void TRegeditScanClasses::ScanFiles(const std::wstring& /*productCode*/) {
  TSafetyGate& gate = Gate();
  FileScan files(*this);
  const size_t firstItem = fileList_->size();

  // The folders of the product's installer components are the program's own.
  for (const std::wstring& folder : componentPaths_) gate.AddComponentFolder(folder, L"");

  // The install folder, also when it is gone already.
  if (!Cancelled() && !searchKey_.empty()) {
    const TCanonicalPath install =
        CanonicalPathOf(ExpandedEnvironmentText(Trim(record_.InstallLocation)));
    if (install && GetFileAttributesW(install.path.c_str()) == INVALID_FILE_ATTRIBUTES) {
      const TGateVerdict verdict = gate.CheckFolder(install.path, false);
      if (verdict.Allowed()) AddFileItem(install.path, kFolderKind, 0);
    }
  }
  // Every own folder that exists, and what is in it.
  for (const TCanonicalPath& folder : gate.OwnFolders()) {
    if (Cancelled()) break;
    files.AddRoot(folder, true);
  }
  // A forced uninstall's file that is offered alone.
  if (!Cancelled() && gate.ForcedFile() && gate.OwnerFolder().empty())
    files.AddFile(gate.ForcedFile());

  // Shortcuts into the program's folders: anywhere in both start menus, directly on both
  // desktops.
  if (record_.ForcedFile.empty()) {
    for (int csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS})
      if (!Cancelled()) files.AddShortcuts(SpecialFolderPath(csidl), true);
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
      if (!Cancelled()) files.AddShortcuts(SpecialFolderPath(csidl), false);
  }

  // A folder that holds what the gate kept would take it along when deleted.
  const auto holdsKept = [&](const TFileInfo& item) {
    return item.Kind == kFolderKind && files.HoldsKept(item.Path);
  };
  fileList_->erase(
      std::remove_if(fileList_->begin() + long(firstItem), fileList_->end(), holdsKept),
      fileList_->end());
  componentPaths_.clear();
}

}  // namespace tavik
