// The journal of removed programs: before a run starts a program's uninstaller, the program's
// record goes into the journal, so that its leftovers can still be found when the run is cut
// off (a crash in the middle of a batch, a closed window) or the scan is wanted long after;
// once a leftover scan of it has run, its entry says so.
//
// The file is "Journal.json" in the program's data folder: a JSON array of records in the form
// that `tavik-cli list --json` writes, each with its journal id as "Index" (so that
// `tavik-cli scan --record Journal.json --index ID` reads it as any saved list) and two more
// keys: "Journaled" (local time "yyyy-mm-dd hh:mm:ss") and "Scanned". Every change rewrites the
// file atomically under a named mutex, so the window and tavik-cli can both write it.
#pragma once

#include <string>
#include <vector>

#include "inventory/soft_info.h"

namespace tavik {

struct TJournalEntry {
  long long Id = 0;
  std::wstring Journaled;
  bool Scanned = false;
  TSoftInfo Record;
};

// The journal file of the machine data folder (machine_data.h), where only the system and the
// administrators may write; empty when that folder is refused. The first call of a process moves
// the old per-user journal ("<AppDataFolder()>\Journal.json") there when none is there yet.
std::wstring JournalPath();

class TRemovalJournal {
 public:
  explicit TRemovalJournal(std::wstring path) : path_(std::move(path)) {}

  // The entries, oldest first; none when the file is missing or unreadable.
  std::vector<TJournalEntry> Read() const;
  // Adds one entry per record (journaled now); their ids, or none when the file could not be
  // written. Scanned entries beyond the newest kKeptScanned go at the same time.
  std::vector<long long> Add(const std::vector<const TSoftInfo*>& records) const;
  bool MarkScanned(const std::vector<long long>& ids) const;
  // The entries whose leftover scan never ran.
  std::vector<TJournalEntry> PendingScans() const;

  static constexpr size_t kKeptScanned = 200;

 private:
  template <class Change>
  bool Rewrite(Change change) const;

  std::wstring path_;
};

// The text form of the journal, and back (entries in order; ParseJournal skips what is not an
// entry).
std::string JournalText(const std::vector<TJournalEntry>& entries);
std::vector<TJournalEntry> ParseJournal(std::string_view text);

}  // namespace tavik
