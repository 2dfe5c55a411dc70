// The manifest of an undo run: what one deletion kept so that it can be put back, item by item,
// in the order the deletion handled them. It is saved as JSON (UTF-8) beside the run's backup
// file and quarantine folder, and rewritten whole (atomically) after every item, so a run that
// ended half-way still tells what it kept.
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
    Scheduled,   // a file in use: the system deletes it at the next start; nothing is kept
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

std::wstring UndoItemKindName(TUndoItem::Kind kind);   // "key", "value", "file", "folder"
std::wstring UndoItemStateName(TUndoItem::State state);  // "kept", "scheduled", ...

}  // namespace tavik
