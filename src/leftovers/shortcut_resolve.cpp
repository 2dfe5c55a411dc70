// The two shell helpers of the file-system scan: the target of a shortcut file, through the
// shell's own link object, and the search for a folder by name, nearest first.
#include "leftovers/regedit_scan.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "controls/message_loop.h"
#include "sys/com_ref.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

// Lets the window process its messages during a long search, at most once per system tick. A
// quit request is put back for the main loop (and the scan, which cancels on it) and ends the
// pumping of this search.
class SearchPump {
 public:
  void operator()() {
    if (quit_) return;
    const DWORD now = GetTickCount();
    if (now == last_) return;
    last_ = now;
    if (!DispatchPendingMessages()) quit_ = true;
  }

 private:
  DWORD last_ = 0;
  bool quit_ = false;
};

// Level by level: every folder directly below the base is looked at before any folder below
// those, so the nearest folder of that name wins (the program's own folder under the
// application data, not a start-menu group of the same name deep inside the system's folder
// there). Within a level, the order the file system lists the entries in.
std::wstring FindFolderBelow(const std::wstring& root, const std::wstring& target,
                             SearchPump& pump) {
  std::vector<std::wstring> level{root}, next;
  while (!level.empty()) {
    for (std::wstring base : level) {
      if (base.back() != L'\\') base += L'\\';
      WIN32_FIND_DATAW entry;
      UniqueFindHandle find(FindFirstFileW((base + L"*.*").c_str(), &entry));
      if (!find) continue;
      do {
        pump();
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] == L'.')
          continue;
        // A junction or symbolic link leads out of the tree: neither a result nor searched.
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
        std::wstring path = base + entry.cFileName;
        if (AsciiLower(entry.cFileName) == target) return path;
        next.push_back(std::move(path));
      } while (FindNextFileW(find.get(), &entry));
    }
    level.swap(next);
    next.clear();
  }
  return {};
}

}  // namespace

std::wstring ResolveShortcut(const std::wstring& path) {
  std::wstring result = L"unable to resolve link";
  TComRef<IShellLinkW> link;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              link.put())))
    return result;
  TComRef<IPersistFile> file;
  if (FAILED(link->QueryInterface(IID_IPersistFile, file.put()))) return result;
  if (FAILED(file->Load(path.c_str(), STGM_READ))) return result;
  if (FAILED(link->Resolve(GetActiveWindow(), SLR_NO_UI))) return result;
  wchar_t target[261] = {};
  if (FAILED(link->GetPath(target, 261, nullptr, SLGP_UNCPRIORITY))) return result;
  target[260] = L'\0';
  return target;
}

std::wstring FindFolderByName(const std::wstring& base, const std::wstring& target) {
  // An empty base would list the root of the current drive.
  if (base.empty() || target.empty()) return {};
  SearchPump pump;
  return FindFolderBelow(base, target, pump);
}

}  // namespace tavik
