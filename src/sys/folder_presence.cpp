/*
 * Answers whether folders exist for many paths by keeping, per parent folder, an upper-cased set
 * of its entry names once that parent has had two misses. SplitListablePath decides which paths
 * the set may answer for, List fills a Parent record, and DirectoryExists reads the records under
 * lock_ and otherwise asks the file system.
 */
#include "sys/folder_presence.h"

#include <windows.h>

#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

bool IsAsciiText(const wchar_t* text) {
  for (; *text; ++text)
    if (*text >= 0x80) return false;
  return true;
}

}  // namespace

bool SplitListablePath(const std::wstring& path, std::wstring& parent, std::wstring& name) {
  if (path.size() < 4 || path.size() >= MAX_PATH) return false;
  const wchar_t drive = AsciiUpper(path[0]);
  if (drive < L'A' || drive > L'Z' || path[1] != L':' || path[2] != L'\\') return false;
  if (path.find(L'/') != std::wstring::npos || path.back() == L'\\') return false;
  const size_t slash = path.rfind(L'\\');
  const std::wstring leaf = path.substr(slash + 1);
  // The trailing-backslash check above keeps leaf non-empty, so back() is defined here.
  if (leaf == L"." || leaf == L".." || leaf.back() == L'.' || leaf.back() == L' ') return false;
  for (wchar_t c : leaf)
    if (c < 0x20 || c >= 0x7F || std::wstring_view(L"<>:\"|?*~").find(c) != std::wstring::npos)
      return false;
  // "C:\name": the parent is the drive's root, listed as "C:\".
  parent = path.substr(0, slash == 2 ? 3 : slash);
  name = leaf;
  return true;
}

void TFolderPresence::List(const std::wstring& parent, Parent& into) {
  into.listed = true;
  into.usable = false;
  into.names.clear();
  // A root such as "C:\" already ends in a backslash and gives "C:\*"; "C:\Apps" gives
  // "C:\Apps\*".
  const std::wstring pattern = parent + (parent.back() == L'\\' ? L"*" : L"\\*");
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW(pattern.c_str(), &entry));
  if (!find) return;
  do {
    // One non-ASCII name makes the whole listing unusable: usable stays false and the set is
    // emptied.
    if (!IsAsciiText(entry.cFileName) || !IsAsciiText(entry.cAlternateFileName)) {
      into.names.clear();
      return;
    }
    into.names.insert(AsciiUpper(entry.cFileName));
    if (entry.cAlternateFileName[0]) into.names.insert(AsciiUpper(entry.cAlternateFileName));
  } while (FindNextFileW(find.get(), &entry));
  // Only a walk that ended because the names ran out saw them all.
  into.usable = GetLastError() == ERROR_NO_MORE_FILES;
  if (!into.usable) into.names.clear();
}

bool TFolderPresence::DirectoryExists(const std::wstring& path) {
  std::wstring parent, name;
  if (!SplitListablePath(path, parent, name)) return tavik::DirectoryExists(path);
  const std::wstring key = AsciiUpper(parent);
  {
    std::lock_guard<std::mutex> hold(lock_);
    const auto found = parents_.find(key);
    // A cached "no" is given only from a listing read whole; a name the listing holds still goes
    // to the file system, so "yes" is never cached.
    if (found != parents_.end() && found->second.usable &&
        found->second.names.count(AsciiUpper(name)) == 0)
      return false;
  }
  if (tavik::DirectoryExists(path)) return true;
  std::lock_guard<std::mutex> hold(lock_);
  Parent& record = parents_[key];
  // The first miss sets misses to 1 and lists nothing; the second makes it 2 and lists once;
  // listed then stops any relisting, even of an unusable listing.
  if (++record.misses >= 2 && !record.listed) List(parent, record);
  return false;
}

}  // namespace tavik
