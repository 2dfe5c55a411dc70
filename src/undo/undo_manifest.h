// The manifest of an undo run: what one deletion kept so that it can be put back, item by item,
// in the order the deletion handled them. It is saved as JSON (UTF-8) beside the run's backup
// file and quarantine folder. Between two whole rewrites (atomic), each item is appended to the
// run's journal (one line per item, UndoJournalLine) before the item moves, and a reader applies
// the journal's complete lines over the manifest (ApplyUndoJournal): a run that broke off at any
// moment still names everything it moved.
//
// Every path of a run lies in the run's own places: a file or folder item's Path is full, without
// "." or ".." pieces, and its Stored copy is "Files\<its index>\<one name>" inside the run's
// folder. A manifest that says otherwise is not read.
//
// Registry items name their key in the item's own view (View64); their keys and values are in
// the run's backup file, sections FirstSection .. FirstSection + SectionCount - 1, under the
// path RegPath (the key as the registry names it from the 64-bit view, which a 32-bit item's
// redirected key differs in: SOFTWARE\Wow6432Node\...). File and folder items name their
// original path and where in the run's folder the item now is (Stored), with its size, times
// and attributes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct TUndoItem {
  enum class Kind { RegistryKey, RegistryValue, File, Folder };
  enum class State {
    Kept,        // deleted, and kept here so that it can be put back
    Scheduled,   // a file in use: the system deletes it at the next start; a copy is kept
                 // (Stored; empty in runs made before copies were kept)
    NotDeleted,  // kept, but the deletion did not go through: there is nothing to put back
    Restored,    // put back
  };
  Kind kind = Kind::RegistryKey;
  State state = State::NotDeleted;
  // Registry items.
  std::wstring Root;       // "HKEY_CURRENT_USER" ...
  std::wstring KeyPath;    // as the deletion was given it, below the root
  std::wstring ValueName;  // value items
  bool View64 = false;
  std::wstring RegPath;    // the key as the backup's section names it, below the root
  size_t FirstSection = 0;
  size_t SectionCount = 0;
  // Files and folders.
  std::wstring Path;     // where it was
  std::wstring Stored;   // where it is, relative to the run's folder
  uint64_t Size = 0;     // bytes (a folder: of every file in it)
  uint64_t Written = 0;  // last-write time, FILETIME in UTC
  uint64_t Created = 0;  // creation time, FILETIME in UTC
  uint32_t Attributes = 0;
  // The kept copy's volume serial and file id (0 when not recorded): a restore puts back only
  // that object.
  uint32_t Volume = 0;
  uint64_t FileId = 0;
};

struct TUndoManifest {
  std::wstring Id;         // the run's folder name
  std::wstring Operation;  // what deleted: "Powerful Scan", "Remove Entry", "tavik-cli delete"
  uint64_t Made = 0;       // when the run was made, FILETIME in UTC
  std::vector<TUndoItem> Items;
};

std::string UndoManifestText(const TUndoManifest& manifest);

// False, with a reason, for text that is not a manifest.
bool ReadUndoManifest(std::string_view text, TUndoManifest& manifest, std::wstring& error);

// The journal's line for item `index` (a JSON object on one line, ending in a line feed).
std::string UndoJournalLine(size_t index, const TUndoItem& item);

// Applies the journal's complete lines, in order, over the manifest: a line for an index below
// the item count replaces that item, one for the next index appends it. Reading stops at the first
// line that is torn or malformed (a run that broke off while writing it); false then.
bool ApplyUndoJournal(std::string_view text, TUndoManifest& manifest);

std::wstring UndoItemKindName(TUndoItem::Kind kind);   // "key", "value", "file", "folder"
std::wstring UndoItemStateName(TUndoItem::State state);  // "kept", "scheduled", ...

}  // namespace tavik
