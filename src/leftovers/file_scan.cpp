// The file-system part of a leftover scan: the install folder and everything in it, the folders
// of the product's installer components, folders named after the program or its publisher in the
// application-data and start-menu folders, the installer's cache folder of the product, and
// desktop shortcuts into the install folder. No walk enters a junction or symbolic link.
#include "leftovers/regedit_scan.h"

#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <unordered_set>

#include "leftovers/safety_rules.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

// Paths already given an item, compared without regard to case or a trailing backslash (a
// component's folder "c:\app\data\" is the walked folder "c:\app\Data").
class SeenPaths {
 public:
  bool Contains(const std::wstring& path) const { return paths_.count(Key(path)) != 0; }
  // True when the path was not there yet.
  bool Insert(const std::wstring& path) { return paths_.insert(Key(path)).second; }

 private:
  static std::wstring Key(const std::wstring& path) {
    std::wstring key = AsciiLower(path);
    while (key.size() > 3 && key.back() == L'\\') key.pop_back();
    return key;
  }
  std::unordered_set<std::wstring> paths_;
};

std::wstring WithBackslash(std::wstring path) {
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  return path;
}

// An existing folder that is no junction or symbolic link: one that may be walked.
bool IsPlainFolder(const std::wstring& path) {
  std::wstring entry = path;
  while (entry.size() > 3 && entry.back() == L'\\') entry.pop_back();
  const DWORD attributes = GetFileAttributesW(entry.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

int64_t EntrySize(const WIN32_FIND_DATAW& entry) {
  return (int64_t(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
}

// A product code that names one folder of its own: not "." or "..", nothing that leads
// elsewhere. Uninstall key names are not checked by anyone before this point.
bool IsPlainFolderName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." &&
         name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos;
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

  SeenPaths& Seen() { return seen_; }

  // Asks the gate about an item; what it refuses is not offered, and every folder that holds
  // something refused for being the system's or another program's goes too (RefusedInside).
  bool Allows(const std::wstring& path, int32_t kind) {
    const TGateVerdict verdict = kind == kFileKind ? scan_.Gate().CheckFile(path)
                                                   : scan_.Gate().CheckFolder(path, false);
    if (verdict.Allowed()) return true;
    // A link inside a folder is removed as a link when the folder goes; nothing else is.
    if (verdict.kind != TGateVerdict::Kind::Link) refused_.push_back(NormalisedLongPath(path));
    return false;
  }

  // Whether a folder item holds something the gate refused: deleting it would delete that.
  bool HoldsRefused(const std::wstring& folder) const {
    if (refused_.empty()) return false;
    const std::wstring comparable = NormalisedLongPath(folder);
    for (const std::wstring& path : refused_)
      if (!path.empty() && path != comparable && IsSameOrInside(path, comparable)) return true;
    return false;
  }

  // Everything below `folder`, each folder's item before its contents, in listing order.
  void AddFolderContents(const std::wstring& folder) {
    const std::wstring base = WithBackslash(folder);
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((base + L"*.*").c_str(), &entry));
    if (!find) return;
    do {
      if (scan_.Cancelled()) return;
      scan_.PumpMessages();
      if (entry.cFileName[0] == L'.') continue;
      const std::wstring path = base + entry.cFileName;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // A junction or symbolic link is a leftover itself; what it leads to is not walked.
        if (!Allows(path, kFolderKind)) continue;
        if (seen_.Insert(path)) scan_.AddFileItem(path, kFolderKind, 0);
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) AddFolderContents(path);
      } else if (!seen_.Contains(path) && Allows(path, kFileKind)) {
        seen_.Insert(path);
        scan_.AddFileItem(path, kFileKind, EntrySize(entry));
      }
    } while (FindNextFileW(find.get(), &entry));
  }

  // The contents of the folder named like the publisher and the program (or only the program)
  // below `base`; the folder itself gets no item.
  void AddNamedFolder(const std::wstring& base, const std::wstring& name,
                      const std::wstring& publisher) {
    if (name.empty() && publisher.empty()) return;
    std::wstring found;
    if (!publisher.empty()) {
      const std::wstring publisherFolder = FindFolderByName(base, publisher);
      if (!publisherFolder.empty() && !name.empty())
        found = FindFolderByName(publisherFolder, name);
    }
    if (found.empty() && !name.empty()) found = FindFolderByName(base, name);
    // Found by its name alone, it may be a folder of the system or of many programs.
    if (!found.empty() && IsPlainFolder(found) && scan_.Gate().CheckNamedFolder(found).Allowed())
      AddFolderContents(found);
  }

  // Shortcuts directly in `desktop` whose target lies in the install folder.
  void AddDesktopShortcuts(const std::wstring& desktop, const std::wstring& installFolder) {
    if (desktop.empty()) return;
    const std::wstring base = WithBackslash(desktop);
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((base + L"*.*").c_str(), &entry));
    if (!find) return;
    do {
      if (entry.cFileName[0] == L'.') continue;
      if (scan_.Cancelled()) return;
      scan_.PumpMessages();
      const std::wstring path = base + entry.cFileName;
      if (AsciiLower(ResolveShortcut(path)).find(installFolder) != std::wstring::npos &&
          Allows(path, kFileKind))
        scan_.AddFileItem(path, kFileKind, EntrySize(entry));
    } while (FindNextFileW(find.get(), &entry));
  }

 private:
  TRegeditScanClasses& scan_;
  SeenPaths seen_;
  std::vector<std::wstring> refused_;  // normalised
};

}  // namespace

void TRegeditScanClasses::AddFileItem(const std::wstring& path, int32_t kind, int64_t size) {
  TFileInfo item;
  item.Path = path;
  item.Kind = kind;
  item.Size = kind == kFolderKind ? 0 : size;
  // The directory entry of a folder is found by its name without the trailing backslash.
  std::wstring entry = path;
  while (entry.size() > 3 && entry.back() == L'\\') entry.pop_back();
  item.LastWriteTime = FileDateOf(entry, kFileLastWritten).Days();
  item.IconIndex = imageList_ != nullptr ? AppendShellIcon(imageList_, path) : -1;
  fileList_->push_back(std::move(item));
}

void TRegeditScanClasses::ScanFiles(const std::wstring& productCode) {
  // The install folder is the search key: lower-cased, with its trailing backslash.
  const std::wstring installFolder = searchKey_;
  const std::wstring name = AsciiLower(record_.DisplayName);
  // A record shows "-" for a program that names no publisher; that is no folder to look for.
  const std::wstring publisher =
      record_.Publisher == L"-" ? std::wstring() : AsciiLower(record_.Publisher);
  const std::vector<std::wstring> protectedFolders = ProtectedFolders();
  FileScan files(*this);
  const size_t firstItem = fileList_->size();

  // The install folder, also when it is gone already.
  if (!Cancelled() && !installFolder.empty() &&
      std::find(protectedFolders.begin(), protectedFolders.end(), installFolder) ==
          protectedFolders.end() &&
      files.Allows(installFolder, kFolderKind)) {
    files.Seen().Insert(installFolder);
    AddFileItem(installFolder, kFolderKind, 0);
    if (IsPlainFolder(installFolder)) files.AddFolderContents(installFolder);
  }

  // Folders of the product's installer components.
  const std::vector<std::wstring> componentFolders = componentPaths_;
  for (const std::wstring& folder : componentFolders) {
    if (Cancelled()) break;
    if (!files.Allows(folder, kFolderKind)) continue;
    if (files.Seen().Insert(folder)) AddFileItem(folder, kFolderKind, 0);
    if (IsPlainFolder(folder)) files.AddFolderContents(folder);
  }

  // Application data named after the publisher and the program.
  for (int csidl : {CSIDL_COMMON_APPDATA, CSIDL_APPDATA})
    if (!Cancelled()) files.AddNamedFolder(SpecialFolderPath(csidl), name, publisher);

  // The installer's own folder of the product (icons of its shortcuts and the like).
  if (IsPlainFolderName(productCode)) {
    for (int csidl : {CSIDL_COMMON_APPDATA, CSIDL_APPDATA}) {
      if (Cancelled()) break;
      const std::wstring special = SpecialFolderPath(csidl);
      if (special.empty()) continue;
      const std::wstring folder = WithBackslash(special) + L"Microsoft\\Installer\\" + productCode;
      if (!DirectoryExists(folder) || !files.Allows(folder, kFolderKind)) continue;
      if (files.Seen().Insert(folder)) AddFileItem(folder, kFolderKind, 0);
      if (IsPlainFolder(folder)) files.AddFolderContents(folder);
    }
  }

  // Start-menu folders named after the publisher and the program.
  for (int csidl : {CSIDL_COMMON_PROGRAMS, CSIDL_PROGRAMS})
    if (!Cancelled()) files.AddNamedFolder(SpecialFolderPath(csidl), name, publisher);

  // Desktop shortcuts into the install folder.
  if (!installFolder.empty())
    for (int csidl : {CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_DESKTOPDIRECTORY})
      if (!Cancelled()) files.AddDesktopShortcuts(SpecialFolderPath(csidl), installFolder);

  // A folder that holds what the gate refused would take it along when deleted.
  const auto holdsRefused = [&](const TFileInfo& item) {
    return item.Kind == kFolderKind && files.HoldsRefused(item.Path);
  };
  fileList_->erase(
      std::remove_if(fileList_->begin() + long(firstItem), fileList_->end(), holdsRefused),
      fileList_->end());
  componentPaths_.clear();
}

}  // namespace tavik
