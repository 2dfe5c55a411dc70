// An undo run: what one deletion (the Powerful Scan window's Delete, `tavik-cli delete`, Remove
// Entry) keeps so that it can be put back later (undo_restore.h).
//
// A run is a folder "<AppDataFolder()>\Undo\<id>" (the id is the local time it was made,
// "yyyymmdd-hhmmss", with "-2", "-3" ... when that is taken), holding
//   Backup.reg     every registry item's key (with all below it) or value, in the form regedit
//                  imports; appended and flushed to the disk before the item is deleted;
//   Files\<n>\     the file or folder of item n, moved here instead of being deleted;
//   Manifest.json  the items in the order handled (undo_manifest.h), rewritten whole
//                  (WriteFileAtomically) at checkpoints: after every item while the run holds
//                  few, then after every eighth of what it holds, and at Finish (or when the
//                  run object goes);
//   Manifest.journal  between two checkpoints, one line per item, appended before the item is
//                  deleted or moved (and again when its state settles), so a run that broke off
//                  at any moment names everything it took.
// The folder is made when the first item is kept; a deletion that keeps nothing leaves no run.
// Making it purges older runs by the retention settings (undo_runs.h).
//
// Protocol, per item, on the deleting thread:
// - registry: KeepRegistryKey / KeepRegistryValue before the deletion. Kept: the backup holds it
//   and the manifest names it (not yet deleted); the caller deletes it and then calls Settle with
//   whether it is gone. Absent: nothing there, nothing kept. Failed: it could not be read whole
//   (or not written to the backup), and must not be deleted.
// - files and folders: MovePathAway is the deletion itself. The path is the one the gate judged;
//   the item is held by handle (held_path.h: no link on it or on the way, its identity read) and
//   moved through that handle. Kept: it is in the quarantine. InUse: a file another program holds
//   is copied into the quarantine (checked) and named Scheduled; the caller hands it to the next
//   start, or calls Settle with NotDeleted when even that fails. A file that cannot be copied is
//   Failed and left alone. Link: a link (or a file that resolves elsewhere, or a path through a
//   link) is never moved, nothing is kept. Absent, Failed: as above.
#pragma once

#include <windows.h>

#include <cstddef>
#include <map>
#include <string>

#include "sys/handles.h"
#include "sys/held_path.h"
#include "undo/quarantine.h"
#include "undo/undo_manifest.h"

namespace tavik {

struct TKeepResult {
  enum class Outcome { Kept, Absent, InUse, Link, Failed };
  Outcome outcome = Outcome::Failed;
  DWORD error = 0;
  size_t entry = 0;    // the manifest entry, for Kept and InUse
  std::wstring reason; // for Failed
};

class TUndoRun {
 public:
  // `root` holds the runs ("<AppDataFolder()>\Undo", UndoRoot()); `operation` names the
  // deletion in the manifest and in `tavik-cli runs`.
  TUndoRun(std::wstring root, std::wstring operation);
  ~TUndoRun();  // Finish
  TUndoRun(const TUndoRun&) = delete;
  TUndoRun& operator=(const TUndoRun&) = delete;

  TKeepResult KeepRegistryKey(HKEY root, const std::wstring& keyPath, bool view64);
  TKeepResult KeepRegistryValue(HKEY root, const std::wstring& keyPath,
                                const std::wstring& valueName, bool view64);
  TKeepResult MovePathAway(const std::wstring& path);
  // Before the deletion takes anything out of a folder that it removes later: the folder's
  // times and attributes as they are now, which the folder's entry keeps (and a restore puts
  // back) instead of those of the emptied folder. Nothing is read for a missing path.
  void NoteFolderTimes(const std::wstring& path);
  // The item's state once the deletion is done: Kept (gone), NotDeleted or Scheduled.
  void Settle(size_t entry, TUndoItem::State state);
  // Writes the manifest when it lags behind; false when it cannot be written.
  bool Finish();

  // Empty until the first item was kept.
  const std::wstring& Id() const { return manifest_.Id; }
  std::wstring Folder() const;
  std::wstring BackupFile() const;
  std::wstring QuarantineFolder() const;
  const TUndoManifest& Manifest() const { return manifest_; }

 private:
  bool Start(DWORD& error);
  // Removes the run again when the item that started it kept nothing.
  void DropIfEmpty();
  TKeepResult KeepHeld(THeldPath& held, const TPathFacts& facts);
  bool AppendToBackup(const std::u16string& text, DWORD& error);
  bool SaveManifest();
  // Appends item `index` to the journal; false when it cannot be written.
  bool Record(size_t index);
  bool Checkpoint();
  TKeepResult KeepInUse(const std::wstring& path);
  // Removes the last item again (its journal line is replaced by the next item's or dropped by
  // the next checkpoint) and its slot in the quarantine.
  void Forget(const std::wstring& slot);
  TKeepResult KeepExport(HKEY root, const std::wstring& keyPath, const std::wstring* valueName,
                         bool view64);

  std::wstring root_;
  TUndoManifest manifest_;
  UniqueKernelHandle backup_;
  UniqueKernelHandle journal_;  // open between two whole manifests
  size_t sections_ = 0;
  size_t unsaved_ = 0;  // changes since the manifest was last written
  bool failedToStart_ = false;
  std::map<std::wstring, TPathFacts> folderTimes_;  // by lower-case path, from NoteFolderTimes
  THeldWay way_;  // the folders on the way to the items, held from one item to the next
};

}  // namespace tavik
