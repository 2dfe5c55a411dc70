// Putting back what an undo run kept (undo_run.h), latest item first: registry keys and values
// are written back through the registry API in the view each was deleted from (types and bytes
// as they were), files and folders moved back from the quarantine with their times and
// attributes.
//
// Nothing that exists again is overwritten: a key item whose key exists, a value item whose
// value exists, a file whose path exists is left alone and reported as a conflict (it stays in
// the run, and a later restore can try again). A folder whose path exists again gets back each
// file and folder of it that is missing; those present are conflicts. Items put back are marked
// restored in the manifest and are not put back twice. Items that were never deleted, and files
// that went at the next start, have nothing to put back and are reported as such.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "undo/undo_manifest.h"

namespace tavik {

struct TRestoredItem {
  enum class Outcome {
    Restored,     // put back now
    Conflict,     // something is there again; left alone
    Failed,       // the system refused, or the run's copy is missing or unreadable
    NotKept,      // nothing to put back (went at the next start, or never deleted)
    WasRestored,  // put back by an earlier restore
  };
  size_t index = 0;    // in the manifest
  std::wstring text;   // what the item is: a registry path or a file path
  Outcome outcome = Outcome::Failed;
  std::wstring reason; // for Conflict, Failed and NotKept
};

struct TRestoreReport {
  bool found = false;  // the run exists and its manifest could be read
  std::wstring error;  // why not; or, when found, that the manifest could not be updated
  std::vector<TRestoredItem> items;
  size_t Count(TRestoredItem::Outcome outcome) const;
};

// Restores the run `id` of the runs' folder `root` (UndoRoot()).
TRestoreReport RestoreUndoRun(const std::wstring& root, const std::wstring& id);

// The item as a line of text: a registry item's RegPathText (with the view), or the path.
std::wstring UndoItemText(const TUndoItem& item);

const wchar_t* RestoredOutcomeName(TRestoredItem::Outcome outcome);

}  // namespace tavik
