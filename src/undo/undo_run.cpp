#include "undo/undo_run.h"

#include <algorithm>
#include <cwchar>

#include "sys/file_ops.h"
#include "sys/text.h"
#include "undo/quarantine.h"
#include "undo/reg_file_writer.h"
#include "undo/registry_export.h"
#include "undo/undo_runs.h"

namespace tavik {

namespace {

using Outcome = TKeepResult::Outcome;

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
  if (!manifest_.Id.empty()) return true;
  if (failedToStart_ || root_.empty() || !CreateFolderPath(root_)) {
    failedToStart_ = true;
    error = root_.empty() ? DWORD(ERROR_PATH_NOT_FOUND) : GetLastError();
    return false;
  }
  const std::wstring base = RunIdNow();
  std::wstring id;
  for (int sequence = 1; sequence < 1000; ++sequence) {
    const std::wstring candidate =
        sequence == 1 ? base : base + L"-" + std::to_wstring(sequence);
    if (CreateDirectoryW((root_ + L"\\" + candidate).c_str(), nullptr)) {
      id = candidate;
      break;
    }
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
  manifest_.Id = id;
  FILETIME made;
  GetSystemTimeAsFileTime(&made);
  manifest_.Made = (uint64_t(made.dwHighDateTime) << 32) | made.dwLowDateTime;
  if (!backup_ || !AppendToBackup(RegFileHeader(), error) ||
      !CreateDirectoryW((folder + L"\\" + kUndoFilesFolder).c_str(), nullptr) ||
      !SaveManifest()) {
    if (error == 0) error = GetLastError();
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
  PurgeUndoRuns(root_, ReadUndoRetention(slash == std::wstring::npos ? std::wstring()
                                                                     : root_.substr(0, slash)),
                id);
  return true;
}

bool TUndoRun::AppendToBackup(const std::u16string& text, DWORD& error) {
  const std::string bytes = Utf16LeBytes(text);
  LARGE_INTEGER end{};
  DWORD written = 0;
  if (!SetFilePointerEx(backup_.get(), end, nullptr, FILE_END) ||
      !WriteFile(backup_.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr) ||
      written != bytes.size() || !FlushFileBuffers(backup_.get())) {
    error = GetLastError();
    return false;
  }
  return true;
}

bool TUndoRun::SaveManifest() { return SaveUndoManifest(root_, manifest_); }

TKeepResult TUndoRun::KeepExport(HKEY root, const std::wstring& keyPath,
                                 const std::wstring* valueName, bool view64) {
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
  item.FirstSection = sections_;
  item.SectionCount = exported.sections.size();
  sections_ += exported.sections.size();
  manifest_.Items.push_back(std::move(item));
  if (!Checkpoint()) {
    manifest_.Items.pop_back();
    return Failed(GetLastError(), L"the undo manifest could not be written");
  }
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
  if (manifest_.Id.empty() || !manifest_.Items.empty()) return;
  backup_.reset();
  DeleteFolderTree(Folder());
  manifest_.Id.clear();
  sections_ = 0;
}

TKeepResult TUndoRun::MovePathAway(const std::wstring& given) {
  std::wstring path = given;
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  TKeepResult result;
  // A link holds nothing to keep, and moving it under Wine would move what it points to.
  if (IsLinkOrElsewhere(path)) {
    result.outcome = Outcome::Link;
    return result;
  }
  TPathFacts facts = PathFacts(path);
  if (facts.folder) {
    const auto noted = folderTimes_.find(AsciiLower(path));
    if (noted != folderTimes_.end()) {
      facts.written = noted->second.written;
      facts.created = noted->second.created;
      facts.attributes = noted->second.attributes;
    }
  }
  if (!facts.exists) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      result.outcome = Outcome::Absent;
      return result;
    }
    return Failed(error, L"cannot be read");
  }
  DWORD error = 0;
  if (!Start(error)) return Failed(error, L"no undo run could be made");
  result = KeepPath(path, facts);
  DropIfEmpty();
  return result;
}

void TUndoRun::NoteFolderTimes(const std::wstring& given) {
  std::wstring path = given;
  while (path.size() > 3 && path.back() == L'\\') path.pop_back();
  const TPathFacts facts = EntryFacts(path);
  if (facts.folder) folderTimes_[AsciiLower(path)] = facts;
}

TKeepResult TUndoRun::KeepPath(const std::wstring& path, const TPathFacts& facts) {
  const std::wstring slot = std::wstring(kUndoFilesFolder) + L"\\" +
                            std::to_wstring(manifest_.Items.size());
  const std::wstring stored = slot + L"\\" + LeafName(path);
  if (!CreateDirectoryW((Folder() + L"\\" + slot).c_str(), nullptr) &&
      GetLastError() != ERROR_ALREADY_EXISTS)
    return Failed(GetLastError(), L"the quarantine folder could not be made");
  const TMoveResult moved = MovePath(path, Folder() + L"\\" + stored);
  TUndoItem item;
  item.kind = facts.folder ? TUndoItem::Kind::Folder : TUndoItem::Kind::File;
  item.Path = path;
  item.Stored = stored;
  item.Size = facts.size;
  item.Written = facts.written;
  item.Created = facts.created;
  item.Attributes = facts.attributes;
  TKeepResult result;
  switch (moved.outcome) {
    case TMoveOutcome::Moved:
      item.state = TUndoItem::State::Kept;
      result.outcome = Outcome::Kept;
      break;
    case TMoveOutcome::InUse:
      item.state = TUndoItem::State::Scheduled;
      item.Stored.clear();
      RemoveDirectoryW((Folder() + L"\\" + slot).c_str());
      result.outcome = Outcome::InUse;
      result.error = moved.error;
      break;
    case TMoveOutcome::Absent:
    case TMoveOutcome::Link:
      RemoveDirectoryW((Folder() + L"\\" + slot).c_str());
      result.outcome = moved.outcome == TMoveOutcome::Link ? Outcome::Link : Outcome::Absent;
      return result;
    case TMoveOutcome::Failed:
      // A copy across volumes whose source could not go whole: the deletion failed, but the
      // copy is all there is of what went, so it is kept; a restore puts back what is missing.
      if (!moved.copied) {
        RemoveDirectoryW((Folder() + L"\\" + slot).c_str());
        return Failed(moved.error, L"could not be moved to the quarantine");
      }
      item.state = TUndoItem::State::Kept;
      result = Failed(moved.error, L"only partly deleted; a copy is kept");
      break;
  }
  manifest_.Items.push_back(std::move(item));
  result.entry = manifest_.Items.size() - 1;
  Checkpoint();
  return result;
}

void TUndoRun::Settle(size_t entry, TUndoItem::State state) {
  if (entry >= manifest_.Items.size()) return;
  manifest_.Items[entry].state = state;
  Checkpoint();
}

bool TUndoRun::Checkpoint() {
  // Every item while the run is small, then every eighth of what it holds: a rewrite per item
  // would make a deletion of thousands of files take minutes.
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
