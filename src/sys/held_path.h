// A file or folder held open as the very object its path names, so that what is done to it is done
// to that object and not to whatever the path names a moment later.
//
// HoldPath opens every folder on the way from the drive's root, then the item, never following a
// link (FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS), and checks on each handle that
// it is no reparse point and that the system resolves it to its parent's resolved path followed by
// its own name (how Wine's host links, which it opens through, are told apart). The folders stay
// open without FILE_SHARE_DELETE while the item is held: on Windows nobody can rename or delete a
// folder on the way, or swap it for a junction, until the hold ends. The item is open with the
// access asked for (DELETE to move or delete it), sharing everything, and its volume serial and
// file id are read from the handle.
//
// MoveHeld renames the held item through its handle (FileRenameInfo; a folder moves whole, links
// inside it move as links) and then checks that the object now at the target is the held one. Wine
// renames by the name it resolved when the handle was opened: a folder on the way swapped for a
// host link in between makes it move another object; that object is moved straight back and the
// move fails (ERROR_INVALID_HANDLE). DeleteHeld marks the held item for
// deletion through its handle (FileDispositionInfo; a folder must be empty).
//
// Nothing here throws. Paths are full ("C:\..." or "\\server\share\..."), without a trailing
// backslash; the drive's root itself is never held.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sys/handles.h"

namespace tavik {

enum class THoldOutcome {
  Held,
  Absent,  // nothing there (or a folder on the way is missing)
  Link,    // the item, or a folder on the way, is a link or resolves elsewhere
  InUse,   // another program holds it without letting it be deleted (sharing violation)
  Failed,  // any other refusal; error holds the system's code
};

struct THoldResult {
  THoldOutcome outcome = THoldOutcome::Failed;
  DWORD error = 0;
  bool Held() const { return outcome == THoldOutcome::Held; }
};

// The identity of a file or folder on its volume.
struct TFileIdentity {
  uint32_t volume = 0;
  uint64_t id = 0;
  bool operator==(const TFileIdentity& other) const {
    return volume == other.volume && id == other.id;
  }
  bool operator!=(const TFileIdentity& other) const { return !(*this == other); }
};

// The folders on the way to a path, held open from the root's child down. Consecutive holds share
// the part of the way they have in common, so a run of items in one folder opens each folder
// once. Under Wine a host link swapped in later is still caught: each item is checked against its
// parent's resolved path when it is opened.
class THeldWay {
 public:
  // Holds the folders on the way to `path` (not `path` itself), reusing what it holds; `resolved`
  // gets the parent's resolved path. Anything not Held lets the whole way go.
  THoldResult Hold(const std::wstring& path, std::wstring& resolved);
  // Lets go of `path` and of every folder below it that the way holds: before `path` is moved.
  void Release(const std::wstring& path);
  void Clear();

 private:
  struct TLevel {
    std::wstring path;
    UniqueKernelHandle handle;
    std::wstring resolved;
  };
  std::wstring root_, rootResolved_;
  std::vector<TLevel> levels_;
};

struct THeldPath {
  std::wstring path;
  UniqueKernelHandle item;
  THeldWay way;  // the folders on the way, when no shared way was given
  bool folder = false;
  uint32_t attributes = 0;
  uint64_t size = 0;  // a file's
  TFileIdentity identity;
};


// Opens the item at `path` as described above, with `access` (and FILE_READ_ATTRIBUTES). The
// folders on the way are held by `way` when given (shared with other holds; it must outlive
// `held`'s use), else by `held.way`.
THoldResult HoldPath(const std::wstring& path, DWORD access, THeldPath& held,
                     THeldWay* way = nullptr);

// Opens an item of a folder that only the system and the administrators may change (the undo
// store, machine_data.h), where nobody else can put a link: without following a link and with
// `access`, its identity read, but no folder on the way held or resolved.
THoldResult HoldInTrustedFolder(const std::wstring& path, DWORD access, THeldPath& held);

// Holds only the folders on the way to `path` (not the item, which may be missing): a restore
// checks with it that nothing on the way is a link before it puts an item back.
THoldResult HoldFoldersOnTheWay(const std::wstring& path, THeldWay& way);

// Moves the held item to `target` (full path; its folder must exist, nothing may be there). On
// success `held.path` names the target. False with the system's error; ERROR_ALREADY_EXISTS
// when something is at the target; ERROR_NOT_SAME_DEVICE across volumes; ERROR_INVALID_HANDLE
// when the object at the target is not the held one (the path changed under the move: whatever
// was moved is put back).
bool MoveHeld(THeldPath& held, const std::wstring& target, DWORD& error);

// Marks the held item for deletion; it goes when the hold ends. False with the system's error.
bool DeleteHeld(THeldPath& held, DWORD& error);

// The identity of the object at `path`, opened without following a link; false when it cannot be
// opened.
bool IdentityOf(const std::wstring& path, TFileIdentity& identity);

}  // namespace tavik
