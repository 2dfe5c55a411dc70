// Whether folders exist, asked for many paths in a short while (one per installed program).
// Under Wine, saying that a name is NOT in a folder means reading the whole folder, because the
// host's file system tells letter case apart and Wine must compare every name: in a Program Files
// folder of a thousand programs each such answer costs more than a millisecond. So once a parent
// folder has had a second missing name, its names are listed once, and later names that the
// listing surely lacks are answered from it. Every other answer, and every "yes", comes from the
// file system itself.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

class TFolderPresence {
 public:
  // DirectoryExists(path), as of the listing of its parent folder when one was taken: a folder
  // made in that parent since is not seen. Safe to call from several threads.
  bool DirectoryExists(const std::wstring& path);

 private:
  struct Parent {
    int misses = 0;
    bool listed = false;
    // The listing can answer: it was read whole, and every name in it is ASCII (a name with other
    // letters may equal an asked name under the file system's own case rules).
    bool usable = false;
    std::unordered_set<std::wstring> names;  // long and short names, ASCII letters upper-cased
  };
  static void List(const std::wstring& parent, Parent& into);

  std::mutex lock_;
  std::unordered_map<std::wstring, Parent> parents_;  // by parent path, ASCII letters upper-cased
};

// The parent folder and the name of a path that a listing of the parent can answer for: a
// drive-absolute path ("C:\...") without forward slashes or a trailing backslash, below
// MAX_PATH, whose last name is printable ASCII without wildcards, quotes, colons or "~" (a short
// name may hide there), neither "." nor "..", and not ending in a dot or blank (the system drops
// those). False for any other path.
bool SplitListablePath(const std::wstring& path, std::wstring& parent, std::wstring& name);

}  // namespace tavik
