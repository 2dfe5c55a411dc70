/*
 * Keeps what one deletion removes so that a restore can put it back; the run folder is made by
 * Start on the first item with something to keep. Registry items are exported and appended to the
 * backup before the caller deletes them, while files and folders are held by handle and moved into
 * a numbered quarantine slot, or copied there when another program holds them. Every item enters
 * the manifest and the journal before anything moves, and Checkpoint rewrites the whole manifest
 * at intervals.
 */
#include "undo/undo_run.h"

#include <algorithm>
#include <cwchar>

#include "sys/file_ops.h"
#include "sys/held_path.h"
#include "sys/text.h"
#include "undo/quarantine.h"
#include "undo/reg_file_writer.h"
#include "undo/registry_export.h"
#include "undo/undo_runs.h"

namespace tavik {

namespace {

using Outcome = TKeepResult::Outcome;

// Local time as 15 characters, year down to second, which names the run folder; Start adds a
// sequence suffix when the name is taken.
std::wstring RunIdNow() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[32];
  swprintf(text, 32, L"%04u%02u%02u-%02u%02u%02u", unsigned(now.wYear), unsigned(now.wMonth),
           unsigned(now.wDay), unsigned(now.wHour), unsigned(now.wMinute), unsigned(now.wSecond));
  return text;
}

TKeepResult Failed(DWORD error, std::wstring reason) {
  TKeepResult result;
  result.outcome = Outcome::Failed;
  result.error = error;
  result.reason = std::move(reason);
  return result;
}

// The last name of a path, without trailing backslashes.
std::wstring LeafName(std::wstring path) {
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring leaf = slash == std::wstring::npos ? path : path.substr(slash + 1);
  return leaf.empty() || leaf.find(L':') != std::wstring::npos ? std::wstring(L"item") : leaf;
}

// The manifest's entry of a file or folder item.
TUndoItem PathItem(TUndoItem::State state, const std::wstring& path, const std::wstring& stored,
                   const TPathFacts& facts) {
  // Copies the facts a restore puts back; the caller decides what the size is, the counted total
  // for a folder.
  TUndoItem item;
  item.kind = facts.folder ? TUndoItem::Kind::Folder : TUndoItem::Kind::File;
  item.state = state;
  item.Path = path;
  item.Stored = stored;
  item.Size = facts.size;
  item.Written = facts.written;
  item.Created = facts.created;
  item.Attributes = facts.attributes;
  return item;
}

}  // namespace

TUndoRun::TUndoRun(std::wstring root, std::wstring operation) : root_(std::move(root)) {
  manifest_.Operation = std::move(operation);
}

std::wstring TUndoRun::Folder() const {
  return manifest_.Id.empty() ? std::wstring() : root_ + L"\\" + manifest_.Id;
}

std::wstring TUndoRun::BackupFile() const {
  return manifest_.Id.empty() ? std::wstring() : Folder() + L"\\" + kUndoBackupFile;
}

std::wstring TUndoRun::QuarantineFolder() const {
  return manifest_.Id.empty() ? std::wstring() : Folder() + L"\\" + kUndoFilesFolder;
}

bool TUndoRun::Start(DWORD& error) {
  // Once the run exists this is a no-op; after one failure failedToStart_ makes every later call
  // fail at once instead of retrying.
  if (!manifest_.Id.empty()) return true;
  if (failedToStart_ || root_.empty() || !CreateFolderPath(root_)) {
    failedToStart_ = true;
    error = root_.empty() ? DWORD(ERROR_PATH_NOT_FOUND) : GetLastError();
    return false;
  }
  const std::wstring base = RunIdNow();
  std::wstring id;
  // Tries the bare time, then -2 up to -999; a second run within the same second gets the -2
  // suffix.
  for (int sequence = 1; sequence < 1000; ++sequence) {
    const std::wstring candidate =
        sequence == 1 ? base : base + L"-" + std::to_wstring(sequence);
    if (CreateDirectoryW((root_ + L"\\" + candidate).c_str(), nullptr)) {
      id = candidate;
      break;
    }
    // Any error but an existing name ends the search; if all 999 names are taken, id stays empty
    // and the error left is ERROR_ALREADY_EXISTS.
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  if (id.empty()) {
    error = GetLastError();
    failedToStart_ = true;
    return false;
  }
  const std::wstring folder = root_ + L"\\" + id;
  backup_.reset(CreateFileW((folder + L"\\" + kUndoBackupFile).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  // Id and Made are in the manifest before its first save, so that save and the paths built from
  // Id name this run.
  manifest_.Id = id;
  FILETIME made;
  GetSystemTimeAsFileTime(&made);
  manifest_.Made = (uint64_t(made.dwHighDateTime) << 32) | made.dwLowDateTime;
  if (!backup_ || !AppendToBackup(RegFileHeader(), error) ||
      !CreateDirectoryW((folder + L"\\" + kUndoFilesFolder).c_str(), nullptr) ||
      !SaveManifest()) {
    if (error == 0) error = GetLastError();
    // The handle is closed before its file is deleted, the folders go innermost first, and Id is
    // cleared so Folder() is empty again.
    backup_.reset();
    DeleteFileW((folder + L"\\" + kUndoBackupFile).c_str());
    RemoveDirectoryW((folder + L"\\" + kUndoFilesFolder).c_str());
    RemoveDirectoryW(folder.c_str());
    manifest_.Id.clear();
    failedToStart_ = true;
    return false;
  }
  // Room for the new run: older ones go by the retention settings.
  const size_t slash = root_.find_last_of(L'\\');
  // Retention settings come from the folder above root_ (empty when root_ has no backslash);
  // passing id keeps this run, and purging happens only after a successful start.
  PurgeUndoRuns(root_, ReadUndoRetention(slash == std::wstring::npos ? std::wstring()
                                                                     : root_.substr(0, slash)),
                id);
  return true;
}

bool TUndoRun::AppendToBackup(const std::u16string& text, DWORD& error) {
  const std::string bytes = Utf16LeBytes(text);
  LARGE_INTEGER end{};
  DWORD written = 0;
  // Each append seeks to the end and flushes, so a registry item is on the disk before the caller
  // deletes it.
  if (!SetFilePointerEx(backup_.get(), end, nullptr, FILE_END) ||
      !WriteFile(backup_.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
      written != bytes.size() || !FlushFileBuffers(backup_.get())) {
    error = GetLastError();
    return false;
  }
  return true;
}

bool TUndoRun::SaveManifest() {
  // The whole manifest takes the journal's place: it is closed, and dropped once the manifest is
  // written.
  journal_.reset();
  return SaveUndoManifest(root_, manifest_);
}

TKeepResult TUndoRun::KeepExport(HKEY root, const std::wstring& keyPath,
                                 const std::wstring* valueName, bool view64) {
  // The export comes before Start, so an absent or unreadable item makes no run folder.
  const TRegistryExport exported = valueName ? ExportRegistryValue(root, keyPath, *valueName, view64)
                                             : ExportRegistryKey(root, keyPath, view64);
  if (exported.outcome == TExportOutcome::Absent) {
    TKeepResult result;
    result.outcome = Outcome::Absent;
    return result;
  }
  if (exported.outcome == TExportOutcome::Failed)
    return Failed(exported.error, L"cannot be read whole for the backup");
  DWORD error = 0;
  if (!Start(error)) return Failed(error, L"no undo run could be made");
  std::u16string text;
  for (const TRegSection& section : exported.sections) text += RegSectionText(section);
  if (!AppendToBackup(text, error)) return Failed(error, L"the backup could not be written");
  TUndoItem item;
  item.kind = valueName ? TUndoItem::Kind::RegistryValue : TUndoItem::Kind::RegistryKey;
  item.state = TUndoItem::State::NotDeleted;
  item.Root = RootKeyName(root);
  item.KeyPath = keyPath;
  if (valueName) item.ValueName = *valueName;
  item.View64 = view64;
  item.RegPath = exported.regPath;
  // Sections are numbered across the whole backup: a first key exported as 3 sections takes 0 to
  // 2, and the next item starts at 3.
  item.FirstSection = sections_;
  item.SectionCount = exported.sections.size();
  sections_ += exported.sections.size();
  manifest_.Items.push_back(std::move(item));
  // If its journal line cannot be written the item leaves the manifest again and the result is
  // Failed, so the caller must not delete it.
  if (!Record(manifest_.Items.size() - 1)) {
    manifest_.Items.pop_back();
    return Failed(GetLastError(), L"the undo manifest could not be written");
  }
  Checkpoint();
  TKeepResult result;
  result.outcome = Outcome::Kept;
  result.entry = manifest_.Items.size() - 1;
  return result;
}

TKeepResult TUndoRun::KeepRegistryKey(HKEY root, const std::wstring& keyPath, bool view64) {
  return KeepExport(root, keyPath, nullptr, view64);
}

TKeepResult TUndoRun::KeepRegistryValue(HKEY root, const std::wstring& keyPath,
                                        const std::wstring& valueName, bool view64) {
  return KeepExport(root, keyPath, &valueName, view64);
}

void TUndoRun::DropIfEmpty() {
  // Only a run with no items goes; the handles close first so the tree can be deleted, and
  // clearing Id lets a later item start a new run.
  if (manifest_.Id.empty() || !manifest_.Items.empty()) return;
  backup_.reset();
  journal_.reset();
  DeleteFolderTree(Folder());
  manifest_.Id.clear();
  sections_ = 0;
}

TKeepResult TUndoRun::MovePathAway(const std::wstring& given) {
  std::wstring path = given;
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  TKeepResult result;
  // A folder's bytes are counted before it is held: a listing opens it without letting it be
  // deleted, which the hold's DELETE access would refuse.
  const TPathFacts entry = EntryFacts(path);
  const uint64_t folderBytes = entry.folder ? PathFacts(path).size : 0;
  THeldPath held;
  // DELETE access lets MoveHeld move the item through this very handle.
  const THoldResult hold = HoldPath(path, DELETE, held, &way_);
  switch (hold.outcome) {
    case THoldOutcome::Held: break;
    case THoldOutcome::Absent: result.outcome = Outcome::Absent; return result;
    // A link holds nothing to keep, and moving it under Wine would move what it points to.
    case THoldOutcome::Link: result.outcome = Outcome::Link; return result;
    // A file another program keeps open is retried by KeepInUse with a read-only hold and copied
    // instead.
    case THoldOutcome::InUse: return KeepInUse(path);
    case THoldOutcome::Failed: return Failed(hold.error, L"cannot be opened");
  }
  TPathFacts facts;
  facts.exists = true;
  facts.folder = held.folder;
  facts.attributes = held.attributes;
  FILETIME created{}, written{};
  if (GetFileTime(held.item.get(), &created, nullptr, &written)) {
    facts.created = (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    facts.written = (uint64_t(written.dwHighDateTime) << 32) | written.dwLowDateTime;
  }
  facts.size = held.folder ? folderBytes : held.size;
  // A folder noted by NoteFolderTimes gets back the times and attributes it had before it was
  // emptied; its size stays the counted one.
  if (facts.folder) {
    const auto noted = folderTimes_.find(AsciiLower(path));
    if (noted != folderTimes_.end()) {
      facts.written = noted->second.written;
      facts.created = noted->second.created;
      facts.attributes = noted->second.attributes;
    }
  }
  DWORD error = 0;
  // Start comes after the hold, so absent paths and links make no run.
  if (!Start(error)) return Failed(error, L"no undo run could be made");
  result = KeepHeld(held, facts);
  DropIfEmpty();
  return result;
}

void TUndoRun::NoteFolderTimes(const std::wstring& given) {
  std::wstring path = given;
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  const TPathFacts facts = EntryFacts(path);
  // Trimmed and lower-cased as in MovePathAway, so both build the same key; a later note replaces
  // an earlier one, and a file or missing path notes nothing.
  if (facts.folder) folderTimes_[AsciiLower(path)] = facts;
}

void TUndoRun::Forget(const std::wstring& slot) {
  // Only the last item can be forgotten, and RemoveDirectoryW takes the slot only when it is
  // empty, so a copy in it must be deleted first.
  manifest_.Items.pop_back();
  RemoveDirectoryW((Folder() + L"\\" + slot).c_str());
}

TKeepResult TUndoRun::KeepHeld(THeldPath& held, const TPathFacts& facts) {
  const std::wstring path = held.path;
  // The slot is numbered by the item's index: with two items already in the manifest,
  // C:\Temp\a.txt goes to Files\2\a.txt.
  const std::wstring slot = std::wstring(kUndoFilesFolder) + L"\\" +
                            std::to_wstring(manifest_.Items.size());
  const std::wstring stored = slot + L"\\" + LeafName(path);
  if (!CreateDirectoryW((Folder() + L"\\" + slot).c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS)
    return Failed(GetLastError(), L"the quarantine folder could not be made");
  TUndoItem item = PathItem(TUndoItem::State::Kept, path, stored, facts);
  item.Volume = held.identity.volume;
  item.FileId = held.identity.id;
  // Named in the journal before it moves.
  manifest_.Items.push_back(std::move(item));
  const size_t entry = manifest_.Items.size() - 1;
  // The item is journaled before it moves; if that fails nothing has moved, and the item and its
  // slot are dropped.
  if (!Record(entry)) {
    const DWORD error = GetLastError();
    Forget(slot);
    return Failed(error, L"the undo manifest could not be written");
  }
  TKeepResult result;
  result.entry = entry;
  DWORD error = 0;
  if (MoveHeld(held, Folder() + L"\\" + stored, error)) {
    result.outcome = Outcome::Kept;
    Checkpoint();
    return result;
  }
  // ERROR_INVALID_HANDLE from the move is reported as the item having changed; any error other
  // than another volume drops the item.
  if (error != ERROR_NOT_SAME_DEVICE) {
    Forget(slot);
    return Failed(error, error == ERROR_INVALID_HANDLE ? L"it changed while it was moved"
                                                       : L"could not be moved to the quarantine");
  }
  // Another volume: a checked copy, and only then the source deleted (quarantine.h).
  held.item.reset();
  way_.Release(path);
  const TMoveResult moved = MovePath(path, Folder() + L"\\" + stored);
  TUndoItem& kept = manifest_.Items[entry];
  TFileIdentity copy;
  if (moved.copied || moved.outcome == TMoveOutcome::Moved) {
    if (IdentityOf(Folder() + L"\\" + stored, copy)) {
      kept.Volume = copy.volume;
      kept.FileId = copy.id;
    }
  }
  switch (moved.outcome) {
    case TMoveOutcome::Moved: result.outcome = Outcome::Kept; break;
    case TMoveOutcome::Failed:
      // A copy whose source could not go whole: the deletion failed, but the copy is all there
      // is of what went, so it is kept; a restore puts back what is missing.
      if (moved.copied) {
        result = Failed(moved.error, L"only partly deleted; a copy is kept");
        result.entry = entry;
        break;
      }
      [[fallthrough]];
    // After Forget the item count is back to this index, so KeepInUse reuses the same slot number.
    default:
      Forget(slot);
      if (moved.outcome == TMoveOutcome::Absent || moved.outcome == TMoveOutcome::Link) {
        result.outcome = moved.outcome == TMoveOutcome::Link ? Outcome::Link : Outcome::Absent;
        return result;
      }
      if (moved.outcome == TMoveOutcome::InUse) return KeepInUse(path);
      return Failed(moved.error, L"could not be moved to the quarantine");
  }
  // A second journal line carries the identity read from the copy.
  Record(entry);
  Checkpoint();
  return result;
}

TKeepResult TUndoRun::KeepInUse(const std::wstring& path) {
  // Held for reading only (another program keeps it from being deleted): still no link on it or
  // on the way, and the folders on the way stay put while it is copied.
  THeldPath held;
  // Access 0 only reads the item, so a file held open elsewhere can still be checked for links and
  // copied.
  const THoldResult hold = HoldPath(path, 0, held, &way_);
  TKeepResult result;
  if (hold.outcome == THoldOutcome::Link || hold.outcome == THoldOutcome::Absent) {
    result.outcome = hold.outcome == THoldOutcome::Link ? Outcome::Link : Outcome::Absent;
    return result;
  }
  // A folder in use cannot be copied here and fails as a sharing violation; a hold that failed
  // passes on its own error.
  if (!hold.Held() || held.folder)
    return Failed(hold.Held() ? DWORD(ERROR_SHARING_VIOLATION) : hold.error, L"in use");
  DWORD error = 0;
  if (!Start(error)) return Failed(error, L"no undo run could be made");
  const std::wstring slot = std::wstring(kUndoFilesFolder) + L"\\" +
                            std::to_wstring(manifest_.Items.size());
  const std::wstring stored = slot + L"\\" + LeafName(path);
  if (!CreateDirectoryW((Folder() + L"\\" + slot).c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS) {
    error = GetLastError();
    DropIfEmpty();
    return Failed(error, L"the quarantine folder could not be made");
  }
  TPathFacts facts = EntryFacts(path);
  facts.size = held.size;
  TUndoItem item = PathItem(TUndoItem::State::Scheduled, path, stored, facts);
  // The copy is made before the item enters the manifest; on failure its slot goes, and so does a
  // run this item started.
  if (!CopyFileKept(path, Folder() + L"\\" + stored, error)) {
    RemoveDirectoryW((Folder() + L"\\" + slot).c_str());
    DropIfEmpty();
    return Failed(error, L"in use, and it cannot be copied to be kept");
  }
  TFileIdentity copy;
  if (IdentityOf(Folder() + L"\\" + stored, copy)) {
    item.Volume = copy.volume;
    item.FileId = copy.id;
  }
  manifest_.Items.push_back(std::move(item));
  result.entry = manifest_.Items.size() - 1;
  if (!Record(result.entry)) {
    error = GetLastError();
    DeleteFileW((Folder() + L"\\" + stored).c_str());
    Forget(slot);
    DropIfEmpty();
    return Failed(error, L"the undo manifest could not be written");
  }
  Checkpoint();
  result.outcome = Outcome::InUse;
  result.error = hold.Held() ? DWORD(ERROR_SHARING_VIOLATION) : hold.error;
  return result;
}

void TUndoRun::Settle(size_t entry, TUndoItem::State state) {
  // An out-of-range entry is ignored; otherwise the new state is journaled and counts toward the
  // next checkpoint.
  if (entry >= manifest_.Items.size()) return;
  manifest_.Items[entry].state = state;
  Record(entry);
  Checkpoint();
}

bool TUndoRun::Record(size_t index) {
  const std::string line = UndoJournalLine(index, manifest_.Items[index]);
  // The journal opens lazily for appending and is reopened after each SaveManifest has closed it.
  if (!journal_)
    journal_.reset(CreateFileW((Folder() + L"\\" + kUndoJournalFile).c_str(), FILE_APPEND_DATA,
                               FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                               nullptr));
  // Written through to the system before the item moves, so a killed process leaves it whole; it
  // is not forced to the disk item by item (a flush per item costs more than the move itself).
  DWORD written = 0;
  return journal_ &&
         WriteFile(journal_.get(), line.data(), DWORD(line.size()), &written, nullptr) &&
         written == line.size();
}

bool TUndoRun::Checkpoint() {
  // The whole manifest every item while the run is small, then every eighth of what it holds
  // (the journal names each item in between): a rewrite per item would make a deletion of
  // thousands of files take minutes.
  if (++unsaved_ < std::max<size_t>(1, manifest_.Items.size() / 8)) return true;
  if (!SaveManifest()) return false;
  unsaved_ = 0;
  return true;
}

bool TUndoRun::Finish() {
  if (manifest_.Id.empty() || unsaved_ == 0) return true;
  if (!SaveManifest()) return false;
  unsaved_ = 0;
  return true;
}

TUndoRun::~TUndoRun() { Finish(); }

}  // namespace tavik
