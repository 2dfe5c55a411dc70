/*
 * Puts one undo run back. The manifest is read, and its items are taken from last to first.
 * Registry items are written back from the run's backup file, and files and folders are moved back
 * from the run's folder; each item yields a Step that becomes a report line. BackupSections reads
 * the backup file at most once for every registry item, and one TRestoreWays is shared by all file
 * and folder items. Items that come back are marked Restored, and the manifest is saved during the
 * walk and once more at the end.
 */
#include "undo/undo_restore.h"

#include <windows.h>

#include <algorithm>

#include "sys/file_read.h"
#include "sys/held_path.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/registry_link.h"
#include "sys/text.h"
#include "undo/quarantine.h"
#include "undo/reg_file_reader.h"
#include "undo/undo_runs.h"

namespace tavik {

namespace {

using Outcome = TRestoredItem::Outcome;
using Kind = TUndoItem::Kind;

// Passed to ReadWholeFile as the size limit for the backup file: 1 GiB.
constexpr uint64_t kMaxBackup = 1ull << 30;

std::wstring SystemText(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return L"access denied";
    case ERROR_SHARING_VIOLATION: return L"in use";
    default: return L"error " + std::to_wstring(error);
  }
}

struct Step {
  Outcome outcome;
  std::wstring reason;
};

// The backup file's sections, read once, when the first registry item needs them.
class BackupSections {
 public:
  explicit BackupSections(std::wstring path) : path_(std::move(path)) {}
  // read_ is set before the attempt, so a failed read is not retried; each later call returns the
  // same error and null.
  const std::vector<TRegSection>* Get(std::wstring& error) {
    if (!read_) {
      read_ = true;
      std::string bytes;
      if (!ReadWholeFile(path_, bytes, ReadSharing::AllowWriters, kMaxBackup))
        error_ = L"the backup file cannot be read";
      else if (ReadRegFile(bytes, sections_, error_))
        ok_ = true;
      else
        error_ = L"the backup file is damaged (" + error_ + L")";
    }
    error = error_;
    return ok_ ? &sections_ : nullptr;
  }

 private:
  std::wstring path_;
  bool read_ = false, ok_ = false;
  std::wstring error_;
  std::vector<TRegSection> sections_;
};

bool SetValue(HKEY key, const TRegValueData& value, DWORD& error) {
  static const BYTE empty = 0;
  const LONG status = RegSetValueExW(key, value.name.c_str(), 0, value.type,
                                     value.data.empty() ? &empty : value.data.data(),
                                     DWORD(value.data.size()));
  error = DWORD(status);
  return status == ERROR_SUCCESS;
}

// Nothing is written until every check passes. The backup must hold the item's sections, and the
// root must be known. No key on the way may be a link, and neither the key (for a key item) nor
// the value (for a value item) may exist again. Then every section is created and filled in the
// backup's order.
Step RestoreRegistry(const TUndoItem& item, BackupSections& backup) {
  std::wstring error;
  const std::vector<TRegSection>* sections = backup.Get(error);
  if (sections == nullptr) return {Outcome::Failed, error};
  const std::wstring prefix = item.Root + L"\\" + item.RegPath;
  // Written as a subtraction so a huge FirstSection or SectionCount cannot overflow a sum.
  // Example: 10 sections with FirstSection 8 and SectionCount 3 fail, since 10 - 8 < 3.
  if (item.SectionCount == 0 || item.FirstSection >= sections->size() ||
      sections->size() - item.FirstSection < item.SectionCount)
    return {Outcome::Failed, L"the backup file does not hold the item"};
  for (size_t i = 0; i < item.SectionCount; ++i) {
    const std::wstring& path = (*sections)[item.FirstSection + i].path;
    // Each section must lie at or under prefix at a key boundary, and the first must be prefix
    // itself. Example: with prefix "HKEY_CURRENT_USER\Software\Foo", a section
    // "...\Software\Foobar" is refused because 'b' follows the prefix, not a backslash.
    if (!StartsWithIgnoreCase(path, prefix) ||
        (path.size() > prefix.size() && path[prefix.size()] != L'\\') || (i == 0 && path.size() != prefix.size()))
      return {Outcome::Failed, L"the backup file does not hold the item"};
  }
  const HKEY root = RootKeyFromName(item.Root);
  if (root == kInvalidRootKey) return {Outcome::Failed, L"an unknown root"};
  const REGSAM view = ViewFlag(item.View64);
  // Nothing is written through a key that became a registry link.
  if (KeyPassesThroughLink(root, item.KeyPath, item.View64))
    return {Outcome::Conflict, L"a key on the way is a registry link"};
  UniqueKey existing;
  // Opened only to test for a conflict; any failure to open counts as no conflict and leads on to
  // the writes.
  const LONG open = RegOpenKeyExW(root, item.KeyPath.c_str(), 0, KEY_QUERY_VALUE | view,
                                  existing.put());
  if (item.kind == Kind::RegistryKey && open == ERROR_SUCCESS)
    return {Outcome::Conflict, L"the key exists again"};
  if (item.kind == Kind::RegistryValue) {
    const TRegSection& section = (*sections)[item.FirstSection];
    // A value item's first section must hold exactly one value, the one the item names, compared
    // without regard to case.
    if (section.values.size() != 1 || !EqualsIgnoreCase(section.values[0].name, item.ValueName))
      return {Outcome::Failed, L"the backup file does not hold the value"};
    if (open == ERROR_SUCCESS &&
        RegQueryValueExW(existing.get(), item.ValueName.c_str(), nullptr, nullptr, nullptr,
                         nullptr) == ERROR_SUCCESS)
      return {Outcome::Conflict, L"the value exists again"};
  }
  existing.reset();
  for (size_t i = 0; i < item.SectionCount; ++i) {
    const TRegSection& section = (*sections)[item.FirstSection + i];
    // Sections are named under RegPath, but keys are created under KeyPath in the item's view.
    // Example: with RegPath "SOFTWARE\Wow6432Node\Foo" and KeyPath "SOFTWARE\Foo", the section
    // "HKEY_LOCAL_MACHINE\SOFTWARE\Wow6432Node\Foo\Bar" becomes "SOFTWARE\Foo\Bar".
    const std::wstring path = item.KeyPath + section.path.substr(prefix.size());
    UniqueKey key;
    // Opens a key that is there and makes missing ones, so a value item's key is made again if
    // needed. Keys and values written before a failing step stay written.
    LONG status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                                  nullptr, key.put(), nullptr);
    if (status != ERROR_SUCCESS) return {Outcome::Failed, SystemText(DWORD(status))};
    for (const TRegValueData& value : section.values) {
      DWORD failure = 0;
      if (!SetValue(key.get(), value, failure)) return {Outcome::Failed, SystemText(failure)};
    }
  }
  return {Outcome::Restored, L""};
}

TPathFacts FactsOf(const TUndoItem& item) {
  TPathFacts facts;
  facts.written = item.Written;
  facts.created = item.Created;
  facts.attributes = item.Attributes;
  return facts;
}

// Moves what is missing at `to` back from `from`; counts what is there already.
void MergeBack(const std::wstring& from, const std::wstring& to, size_t& conflicts,
               size_t& failures, DWORD& error) {
  // The listing is taken whole, and its find handle is closed before anything moves. A name
  // missing at `to` is moved. A name that is a folder in `from` and a non-link folder at `to` is
  // merged recursively. Anything else counts as a conflict and stays in `from`. `error` keeps the
  // latest failure's code.
  WIN32_FIND_DATAW entry;
  std::vector<std::wstring> names;
  {
    UniqueFindHandle find(FindFirstFileW((from + L"\\*").c_str(), &entry));
    if (!find) {
      ++failures;
      error = GetLastError();
      return;
    }
    do {
      const std::wstring name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (FindNextFileW(find.get(), &entry));
  }
  for (const std::wstring& name : names) {
    const std::wstring source = from + L"\\" + name;
    const std::wstring target = to + L"\\" + name;
    const TPathFacts there = PathFacts(target);
    if (!there.exists) {
      const TMoveResult moved = MovePath(source, target);
      if (moved.outcome != TMoveOutcome::Moved) {
        ++failures;
        error = moved.error;
      }
    } else if (there.folder && PathFacts(source).folder &&
               !(there.attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      MergeBack(source, target, conflicts, failures, error);
    } else {
      ++conflicts;
    }
  }
}

// Whether nothing on the way to `path` is a link (held_path.h); `why` gets the conflict's words.
bool WayIsPlain(const std::wstring& path, THeldWay& way, std::wstring& why) {
  // RestorePath compares `why` with this link text, so the two strings must stay identical.
  const THoldResult hold = HoldFoldersOnTheWay(path, way);
  if (hold.Held()) return true;
  why = hold.outcome == THoldOutcome::Link ? L"a folder on the way is a link"
                                           : L"its folder cannot be opened: " + SystemText(hold.error);
  return false;
}

// The ways held while a run is restored: to the places the kept copies go back to.
struct TRestoreWays {
  THeldWay target;
};

// Returns NotKept when there is no copy or the original was never moved, and Failed when the copy
// is missing, unopenable or not the recorded one. Returns Conflict when something is at the
// original path or a link is on the way. Otherwise it moves the copy back, or merges a folder into
// one that is there again, and restores the recorded times and attributes.
Step RestorePath(const TUndoItem& item, const std::wstring& runFolder, TUndoItem::State state,
                 TRestoreWays& ways) {
  const std::wstring stored = runFolder + L"\\" + item.Stored;
  if (item.Stored.empty()) return {Outcome::NotKept, L"it was in use and went at the next start"};
  THeldPath kept;
  // The run's folder lies in the undo store, which only the system and the administrators may
  // change; the kept copy is checked by its identity.
  const THoldResult keptHold = HoldInTrustedFolder(stored, DELETE, kept);
  // A missing copy while something is at the original path means the run broke off before moving
  // this item.
  if (keptHold.outcome == THoldOutcome::Absent && EntryFacts(item.Path).exists)
    return {Outcome::NotKept, L"it was not moved: the deletion broke off before it"};
  if (!keptHold.Held())
    return {Outcome::Failed, keptHold.outcome == THoldOutcome::Absent
                                 ? std::wstring(L"the kept copy is missing")
                                 : L"the kept copy cannot be opened: " + SystemText(keptHold.error)};
  // Compared only when a file id was recorded.
  if (item.FileId != 0 && kept.identity != TFileIdentity{item.Volume, item.FileId})
    return {Outcome::Failed, L"the kept copy is not the one the run took"};
  std::wstring why;
  THeldWay& way = ways.target;
  const size_t slash = item.Path.find_last_of(L'\\');
  // slash > 2 skips a file directly under a drive root, as in "C:\a.txt", where slash is 2.
  if (slash != std::wstring::npos && slash > 2) {
    const std::wstring parent = item.Path.substr(0, slash);
    if (!WayIsPlain(item.Path, way, why)) {
      if (why == L"a folder on the way is a link") return {Outcome::Conflict, why};
      // Folders that are missing are made again, each checked once it is there.
      if (!CreateFolderPath(parent))
        return {Outcome::Failed, L"its folder cannot be made: " + SystemText(GetLastError())};
      if (!WayIsPlain(item.Path, way, why)) return {Outcome::Conflict, why};
    }
  }
  const TPathFacts there = EntryFacts(item.Path);
  if (there.exists) {
    if (state == TUndoItem::State::Scheduled)
      return {Outcome::Conflict, L"it is still there; it goes at the next start"};
    if (there.attributes & FILE_ATTRIBUTE_REPARSE_POINT)
      return {Outcome::Conflict, L"a link is there now"};
    if (item.kind != Kind::Folder || !there.folder || !kept.folder)
      return {Outcome::Conflict, there.folder ? L"a folder exists there again"
                                              : L"a file exists there again"};
    // The kept folder's handle and the way's hold on the target are let go before MergeBack moves
    // entries between them.
    kept.item.reset();
    way.Release(item.Path);
    size_t conflicts = 0, failures = 0;
    DWORD error = 0;
    MergeBack(stored, item.Path, conflicts, failures, error);
    if (failures > 0) return {Outcome::Failed, SystemText(error)};
    if (conflicts > 0)
      return {Outcome::Conflict, std::to_wstring(conflicts) +
                                     L" of its files or folders exist there again; the rest is back"};
    // Removes the emptied copy folder. RemoveDirectoryW fails on a folder that still holds
    // entries, and its result is not checked.
    RemoveDirectoryW(stored.c_str());
    return {Outcome::Restored, L""};
  }
  DWORD error = 0;
  if (!MoveHeld(kept, item.Path, error)) {
    if (error == ERROR_ALREADY_EXISTS) return {Outcome::Conflict, L"something exists there again"};
    // Across volumes the handle is released and the copy is moved by its path.
    if (error == ERROR_NOT_SAME_DEVICE) {
      kept.item.reset();
      const TMoveResult moved = MovePath(stored, item.Path);
      if (moved.outcome != TMoveOutcome::Moved) return {Outcome::Failed, SystemText(moved.error)};
    } else {
      return {Outcome::Failed, SystemText(error)};
    }
  } else {
    // Where it landed must be the path itself, reached through no link: otherwise it goes back
    // into the quarantine.
    THeldPath landed;
    if (HoldPath(item.Path, 0, landed, &way).outcome == THoldOutcome::Link) {
      landed.item.reset();
      way.Clear();
      MoveHeld(kept, stored, error);
      return {Outcome::Conflict, L"a folder on the way became a link"};
    }
  }
  SetPathFacts(item.Path, FactsOf(item));
  return {Outcome::Restored, L""};
}

}  // namespace

size_t TRestoreReport::Count(Outcome outcome) const {
  size_t count = 0;
  for (const TRestoredItem& item : items) count += item.outcome == outcome ? 1 : 0;
  return count;
}

const wchar_t* RestoredOutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Restored: return L"restored";
    case Outcome::Conflict: return L"conflict";
    case Outcome::Failed: return L"failed";
    case Outcome::NotKept: return L"not kept";
    case Outcome::WasRestored: return L"restored before";
  }
  return L"";
}

// Example: an empty value name under HKEY_CURRENT_USER\Software\Foo in the 64-bit view reads
// "HKEY_CURRENT_USER\Software\Foo | Default (64-bit view)".
std::wstring UndoItemText(const TUndoItem& item) {
  if (item.kind == Kind::File || item.kind == Kind::Folder) return item.Path;
  std::wstring text = item.Root + L"\\" + item.KeyPath;
  if (item.kind == Kind::RegistryValue)
    text += L" | " + (item.ValueName.empty() ? std::wstring(L"Default") : item.ValueName);
  if (item.View64) text += L" (64-bit view)";
  return text;
}

TRestoreReport RestoreUndoRun(const std::wstring& root, const std::wstring& id) {
  TRestoreReport report;
  TUndoManifest manifest;
  if (!ReadUndoRun(root, id, manifest, report.error)) return report;
  report.found = true;
  const std::wstring folder = root + L"\\" + id;
  BackupSections backup(folder + L"\\" + kUndoBackupFile);
  TRestoreWays ways;
  size_t unsaved = 0;
  bool manifestFailed = false;
  // `i-- > 0` makes no pass over an empty manifest and stops after index 0. Report lines therefore
  // come in reverse manifest order, each carrying its index.
  for (size_t i = manifest.Items.size(); i-- > 0;) {
    TUndoItem& item = manifest.Items[i];
    TRestoredItem result;
    result.index = i;
    result.text = UndoItemText(item);
    Step step{Outcome::Failed, L""};
    switch (item.state) {
      // Items restored before are only reported, so a second restore leaves them alone.
      case TUndoItem::State::Restored: step = {Outcome::WasRestored, L""}; break;
      case TUndoItem::State::Scheduled:
        // A copy was kept (runs before copies were kept have none): it comes back once the
        // file went at the next start.
        step = RestorePath(item, folder, item.state, ways);
        if (step.outcome == Outcome::Restored) {
          item.state = TUndoItem::State::Restored;
          if (!SaveUndoManifest(root, manifest)) manifestFailed = true;
        }
        break;
      case TUndoItem::State::NotDeleted: step = {Outcome::NotKept, L"it was not deleted"}; break;
      case TUndoItem::State::Kept:
        step = item.kind == Kind::RegistryKey || item.kind == Kind::RegistryValue
                   ? RestoreRegistry(item, backup)
                   : RestorePath(item, folder, item.state, ways);
        if (step.outcome == Outcome::Restored) {
          item.state = TUndoItem::State::Restored;
          // As the run writes it: every item while few, then every eighth.
          if (++unsaved >= std::max<size_t>(1, manifest.Items.size() / 8)) {
            if (!SaveUndoManifest(root, manifest)) manifestFailed = true;
            unsaved = 0;
          }
        }
        break;
    }
    result.outcome = step.outcome;
    result.reason = step.reason;
    report.items.push_back(std::move(result));
  }
  // A folder's times change as its files come back into it: they are set again once all is back.
  for (const TRestoredItem& result : report.items) {
    const TUndoItem& item = manifest.Items[result.index];
    if (result.outcome == Outcome::Restored && item.kind == Kind::Folder)
      SetPathFacts(item.Path, FactsOf(item));
  }
  // Saves the Kept items restored since the last periodic save.
  if (unsaved > 0 && !SaveUndoManifest(root, manifest)) manifestFailed = true;
  // What is back is back; the manifest only fails to say so, and a later restore would find
  // those places taken (conflicts), never overwrite them.
  if (manifestFailed) report.error = L"the run's manifest could not be updated";
  return report;
}

}  // namespace tavik
