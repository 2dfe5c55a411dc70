// The undo runs on the disk: where they are, which there are, and the purge of old ones.
//
// Retention settings live in "Settings.ini" beside the runs' folder (MachineDataFolder()),
// section [Undo]: KeepDays (days a run is kept, default 30; 0 keeps runs of any age) and
// MaxMegabytes (the runs' total size, default 1024; 0 sets no limit). They are read each time a
// run is made; a missing file or key gives the default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sys/machine_data.h"
#include "undo/undo_manifest.h"
#include "undo/undo_retention.h"

namespace tavik {

inline constexpr wchar_t kUndoBackupFile[] = L"Backup.reg";
inline constexpr wchar_t kUndoManifestFile[] = L"Manifest.json";
inline constexpr wchar_t kUndoFilesFolder[] = L"Files";
inline constexpr wchar_t kUndoJournalFile[] = L"Manifest.journal";

// The runs' folder, checked (machine_data.h): "<MachineDataFolder()>\Undo", made with the same
// access list. Refused (empty path, with the problem) when the folder or the one above it is not
// trusted; nothing is then read from it or written into it. The first call of a process moves the
// runs of the old per-user place ("<AppDataFolder()>\Undo") into it.
TMachineDataFolder UndoStore();
// UndoStore().path: empty when refused.
std::wstring UndoRoot();

// The retention settings of the data folder's Settings.ini.
TUndoRetention ReadUndoRetention(const std::wstring& dataFolder);

struct TUndoRunInfo {
  std::wstring Id;
  bool Readable = false;  // the manifest could be read
  TUndoManifest Manifest;
  uint64_t Bytes = 0;     // the run folder's size
};

// Every run folder of the root with a manifest, oldest first.
std::vector<TUndoRunInfo> ListUndoRuns(const std::wstring& root);

// Reads one run's manifest, with its journal's complete lines applied; false (with the reason) when there is no such run or it is unreadable.
bool ReadUndoRun(const std::wstring& root, const std::wstring& id, TUndoManifest& manifest,
                 std::wstring& error);

// Saves the run's manifest whole (WriteFileAtomically), then drops its journal, which the
// manifest now holds.
bool SaveUndoManifest(const std::wstring& root, const TUndoManifest& manifest);

// Deletes the runs that the retention lets go, never `keep`; returns the ids deleted.
std::vector<std::wstring> PurgeUndoRuns(const std::wstring& root, const TUndoRetention& retention,
                                        const std::wstring& keep);

// Whether the id is a run folder's name (digits and "-" only), so that no id leads elsewhere.
bool IsUndoRunId(const std::wstring& id);

}  // namespace tavik
