// The two shell helpers of the file-system scan: the target of a shortcut file, through the
// shell's own link object, and the depth-first search for a folder by name.
#include "leftovers/regedit_scan.h"

#include <shlobj.h>
#include <shobjidl.h>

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

std::wstring FindFolderBelow(std::wstring base, const std::wstring& target, SearchPump& pump) {
  if (base.back() != L'\\') base += L'\\';
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((base + L"*.*").c_str(), &entry));
  if (!find) return {};
  do {
    pump();
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || entry.cFileName[0] == L'.')
      continue;
    // A junction or symbolic link leads out of the tree: neither a result nor searched.
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;
    const std::wstring path = base + entry.cFileName;
    if (AsciiLower(entry.cFileName) == target) return path;
    std::wstring found = FindFolderBelow(path, target, pump);
    if (!found.empty()) return found;
  } while (FindNextFileW(find.get(), &entry));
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
