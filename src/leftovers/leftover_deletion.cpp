#include "leftovers/leftover_deletion.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <optional>

#include "leftovers/safety_gate.h"
#include "leftovers/scan_rules.h"
#include "sys/canonical_path.h"
#include "sys/file_ops.h"
#include "sys/held_path.h"
#include "sys/registry.h"
#include "sys/registry_link.h"

namespace tavik {

namespace {

using Kind = TDeletionItem::Kind;

HKEY RootHandle(uint32_t code) { return reinterpret_cast<HKEY>(static_cast<uintptr_t>(code)); }

RegistryRoot LogRoot(uint32_t code) {
  switch (code) {
    case 0x80000000u: return RegistryRoot::ClassesRoot;
    case 0x80000001u: return RegistryRoot::CurrentUser;
    case 0x80000002u: return RegistryRoot::LocalMachine;
    case 0x80000003u: return RegistryRoot::Users;
    default: return RegistryRoot::Invalid;
  }
}

std::wstring ErrorText(DWORD error) {
  switch (error) {
    case ERROR_ACCESS_DENIED: return L"access denied";
    case ERROR_SHARING_VIOLATION: return L"in use";
    case ERROR_DIR_NOT_EMPTY: return L"not empty";
    // The folder holds a link that the system cannot remove without following it.
    case ERROR_NOT_A_REPARSE_POINT: return L"holds a link that cannot be removed safely";
    default: return L"error " + std::to_wstring(error);
  }
}

TDeletionResult Outcome(TDeletionOutcome outcome, DWORD error = 0, std::wstring reason = {}) {
  return {outcome, error, std::move(reason)};
}

TDeletionResult FailedWith(DWORD error) {
  return Outcome(TDeletionOutcome::Failed, error, ErrorText(error));
}

// Whether the key exists in the view: 1 yes, 0 no, -1 cannot tell (the error is kept).
int KeyPresence(HKEY root, const std::wstring& path, bool view64, DWORD& error) {
  UniqueKey key;
  const LONG status =
      RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | ViewFlag(view64), key.put());
  if (status == ERROR_SUCCESS) return 1;
  if (status == ERROR_FILE_NOT_FOUND) return 0;
  error = DWORD(status);
  return -1;
}

// The undo run's verdict before a registry item goes: nullopt to go on (with `entry` set when
// the item was kept), or the result that ends the item.
std::optional<TDeletionResult> KeepFirst(const TKeepResult& kept, std::optional<size_t>& entry) {
  switch (kept.outcome) {
    case TKeepResult::Outcome::Kept: entry = kept.entry; return std::nullopt;
    case TKeepResult::Outcome::Absent: return Outcome(TDeletionOutcome::AlreadyGone);
    case TKeepResult::Outcome::InUse:
    case TKeepResult::Outcome::Link:
    case TKeepResult::Outcome::Failed: break;
  }
  return Outcome(TDeletionOutcome::Failed, kept.error,
                 L"not deleted: " + kept.reason +
                     (kept.error != 0 ? L" (" + ErrorText(kept.error) + L")" : std::wstring()));
}

void Settle(TUndoRun* undo, const std::optional<size_t>& entry, const TDeletionResult& result) {
  if (undo == nullptr || !entry) return;
  undo->Settle(*entry, result.outcome == TDeletionOutcome::Deleted ? TUndoItem::State::Kept
                                                                   : TUndoItem::State::NotDeleted);
}

TDeletionResult DeleteKeyItem(const TDeletionItem& item, TUndoRun* undo) {
  const HKEY root = RootHandle(item.RootKey);
  const std::wstring path = JoinKeyPath(item.KeyPath, L"");
  // A registry link, or a key below one, leads into a key nobody judged.
  if (KeyPassesThroughLink(root, path, item.View64))
    return Outcome(TDeletionOutcome::Refused, 0, L"a registry link to another key");
  DWORD error = 0;
  const int before = KeyPresence(root, path, item.View64, error);
  if (before == 0) return Outcome(TDeletionOutcome::AlreadyGone);
  if (before < 0) return FailedWith(error);
  std::optional<size_t> entry;
  if (undo != nullptr) {
    if (auto stop = KeepFirst(undo->KeepRegistryKey(root, path, item.View64), entry))
      return *stop;
  }
  SetLastError(0);
  const bool deleted = DeleteRegKey(root, path, item.View64);
  const DWORD deleteError = deleted ? 0 : GetLastError();
  // Only a key that is not there any more counts as deleted.
  const int after = KeyPresence(root, path, item.View64, error);
  TDeletionResult result = FailedWith(deleteError != 0 ? deleteError
                                      : error != 0     ? error
                                                       : DWORD(ERROR_ACCESS_DENIED));
  if (after == 0) result = Outcome(TDeletionOutcome::Deleted);
  Settle(undo, entry, result);
  return result;
}

TDeletionResult DeleteValueItem(const TDeletionItem& item, TUndoRun* undo) {
  const HKEY root = RootHandle(item.RootKey);
  const std::wstring path = JoinKeyPath(item.KeyPath, L"");
  // A registry link, or a key below one, leads into a key nobody judged.
  if (KeyPassesThroughLink(root, path, item.View64))
    return Outcome(TDeletionOutcome::Refused, 0, L"a registry link to another key");
  UniqueKey key;
  LONG status = RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE | ViewFlag(item.View64),
                              key.put());
  if (status == ERROR_FILE_NOT_FOUND) return Outcome(TDeletionOutcome::AlreadyGone);
  if (status != ERROR_SUCCESS) return FailedWith(DWORD(status));
  status = RegQueryValueExW(key.get(), item.ValueName.c_str(), nullptr, nullptr, nullptr, nullptr);
  if (status == ERROR_FILE_NOT_FOUND) return Outcome(TDeletionOutcome::AlreadyGone);
  key.reset();
  std::optional<size_t> entry;
  if (undo != nullptr) {
    if (auto stop =
            KeepFirst(undo->KeepRegistryValue(root, path, item.ValueName, item.View64), entry))
      return *stop;
  }
  SetLastError(0);
  TDeletionResult result = Outcome(TDeletionOutcome::Deleted);
  if (!DeleteRegValue(root, path, item.ValueName, item.View64)) {
    const DWORD error = GetLastError();
    result = FailedWith(error != 0 ? error : DWORD(ERROR_ACCESS_DENIED));
  }
  Settle(undo, entry, result);
  return result;
}

TDeletionResult DeleteFileItem(const TDeletionItem& item, TUndoRun* undo);
TDeletionResult DeleteFolderItem(const TDeletionItem& item, TUndoRun* undo);

// Files and folders with an undo run: moved into its quarantine. A file in use goes at the next
// start, as without a run, and is not kept. A link is not moved (nothing is behind it to keep):
// one the system marks as a link is removed as a link, as without a run; a file that only
// resolves to another place (a host link under Wine) is left alone.
TDeletionResult MoveAway(const TDeletionItem& item, TUndoRun& undo) {
  const TKeepResult kept = undo.MovePathAway(item.Path);
  switch (kept.outcome) {
    case TKeepResult::Outcome::Link: {
      // Without its trailing backslash: with one, the system reports what a link points to.
      std::wstring path = item.Path;
      while (path.size() > 3 && path.back() == L'\\') path.pop_back();
      const DWORD attributes = GetFileAttributesW(path.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return item.kind == Kind::Folder ? DeleteFolderItem(item, nullptr)
                                         : DeleteFileItem(item, nullptr);
      return Outcome(TDeletionOutcome::Refused, 0, L"a link to another place");
    }
    case TKeepResult::Outcome::Kept: return Outcome(TDeletionOutcome::Deleted);
    case TKeepResult::Outcome::Absent: return Outcome(TDeletionOutcome::AlreadyGone);
    case TKeepResult::Outcome::InUse:
      // A copy is in the quarantine; the file itself goes at the next start.
      if (ScheduleFileOperationOnReboot(item.Path, L"", kDeleteOnReboot))
        return Outcome(TDeletionOutcome::ScheduledAtRestart, kept.error, ErrorText(kept.error));
      undo.Settle(kept.entry, TUndoItem::State::NotDeleted);
      return FailedWith(kept.error);
    case TKeepResult::Outcome::Failed: break;
  }
  return Outcome(TDeletionOutcome::Failed, kept.error,
                 kept.reason + (kept.error != 0 ? L" (" + ErrorText(kept.error) + L")"
                                                : std::wstring()));
}

TDeletionResult DeleteFileItem(const TDeletionItem& item, TUndoRun* undo) {
  const DWORD attributes = GetFileAttributesW(item.Path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return Outcome(TDeletionOutcome::AlreadyGone);
    return FailedWith(error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return Outcome(TDeletionOutcome::Refused, 0, L"a folder, not a file");
  if (undo != nullptr) return MoveAway(item, *undo);
  // Deleted through a handle of the judged file itself, never through a link.
  THeldPath held;
  const THoldResult hold = HoldPath(item.Path, DELETE, held);
  switch (hold.outcome) {
    case THoldOutcome::Held: break;
    case THoldOutcome::Absent: return Outcome(TDeletionOutcome::AlreadyGone);
    case THoldOutcome::Link: return Outcome(TDeletionOutcome::Refused, 0, L"a link to another place");
    case THoldOutcome::InUse:
      // In use (or otherwise held): the system deletes it at the next start.
      if (ScheduleFileOperationOnReboot(item.Path, L"", kDeleteOnReboot))
        return Outcome(TDeletionOutcome::ScheduledAtRestart, hold.error, ErrorText(hold.error));
      return FailedWith(hold.error);
    case THoldOutcome::Failed: return FailedWith(hold.error);
  }
  if (held.attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(item.Path.c_str(), held.attributes & ~DWORD(FILE_ATTRIBUTE_READONLY));
  DWORD error = 0;
  if (DeleteHeld(held, error)) return Outcome(TDeletionOutcome::Deleted);
  if (held.attributes & FILE_ATTRIBUTE_READONLY)
    SetFileAttributesW(item.Path.c_str(), held.attributes);
  return FailedWith(error);
}

TDeletionResult DeleteFolderItem(const TDeletionItem& item, TUndoRun* undo) {
  const DWORD attributes = GetFileAttributesW(item.Path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
      return Outcome(TDeletionOutcome::AlreadyGone);
    return FailedWith(error);
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return Outcome(TDeletionOutcome::Refused, 0, L"a file, not a folder");
  if (undo != nullptr) return MoveAway(item, *undo);
  if (DeleteFolderTree(item.Path)) return Outcome(TDeletionOutcome::Deleted);
  const DWORD error = GetLastError();
  return FailedWith(error != 0 ? error : DWORD(ERROR_DIR_NOT_EMPTY));
}

// One gate per owner, made when its first item comes.
class GateCache {
 public:
  const TSafetyGate& For(const std::shared_ptr<const TSoftInfo>& owner) {
    auto it = gates_.find(owner.get());
    if (it == gates_.end())
      it = gates_.emplace(owner.get(), std::make_unique<TSafetyGate>(owner.get())).first;
    return *it->second;
  }

 private:
  std::map<const TSoftInfo*, std::unique_ptr<TSafetyGate>> gates_;
};

TGateVerdict Ask(const TSafetyGate& gate, const TDeletionItem& item) {
  switch (item.kind) {
    case Kind::RegistryKey: return gate.CheckKey(item.RootKey, item.KeyPath, item.View64);
    case Kind::RegistryValue:
      return gate.CheckValue(item.RootKey, item.KeyPath, item.ValueName, item.View64);
    case Kind::File: return gate.CheckFile(item.Path);
    case Kind::Folder: return gate.CheckFolder(item.Path, true);
  }
  TGateVerdict unknown;
  unknown.kind = TGateVerdict::Kind::BadPath;
  unknown.reason = L"an unknown kind of item";
  return unknown;
}

// The path the gate judges and the deletion acts on: the door's form of the given one (full,
// long, "." and ".." resolved, nothing expanded); empty when it does not pass the door.
std::wstring JudgedPath(const std::wstring& given) { return CanonicalPathOf(given).path; }

TDeletionResult DeleteOne(const TDeletionItem& item, TUndoRun* undo) {
  switch (item.kind) {
    case Kind::RegistryKey: return DeleteKeyItem(item, undo);
    case Kind::RegistryValue: return DeleteValueItem(item, undo);
    case Kind::File: return DeleteFileItem(item, undo);
    case Kind::Folder: return DeleteFolderItem(item, undo);
  }
  return Outcome(TDeletionOutcome::Refused, 0, L"an unknown kind of item");
}

}  // namespace

TDeletionItem DeletionItemOf(const TShowRegInfo& info, std::shared_ptr<const TSoftInfo> owner) {
  TDeletionItem item;
  item.kind = info.IsKey() ? Kind::RegistryKey : Kind::RegistryValue;
  item.RootKey = info.RootKey;
  item.KeyPath = info.KeyPath;
  item.ValueName = info.ValueName;
  item.ValueData = info.ValueData;
  item.View64 = info.View64;
  item.Owner = std::move(owner);
  return item;
}

TDeletionItem DeletionItemOf(const TFileInfo& info, std::shared_ptr<const TSoftInfo> owner) {
  TDeletionItem item;
  item.kind = info.Kind == kFileKind ? Kind::File : Kind::Folder;
  item.Path = info.Path;
  item.Owner = std::move(owner);
  return item;
}

std::wstring DeletionItemText(const TDeletionItem& item) {
  if (item.kind == Kind::File || item.kind == Kind::Folder) return item.Path;
  return RegPathText(RootHandle(item.RootKey), item.KeyPath, item.ValueName, item.ValueData);
}

bool IsGone(TDeletionOutcome outcome) {
  return outcome == TDeletionOutcome::Deleted || outcome == TDeletionOutcome::AlreadyGone ||
         outcome == TDeletionOutcome::ScheduledAtRestart;
}

std::vector<TDeletionResult> DeleteLeftovers(std::vector<TDeletionItem>& items,
                                             const TDeletionHooks& hooks) {
  std::vector<TDeletionResult> results(items.size());
  // Files and folders pass the door first: the gate judges that path, and only that path is acted
  // on and logged. One that does not pass is refused untouched.
  std::vector<bool> passed(items.size(), true);
  for (size_t i = 0; i < items.size(); ++i) {
    TDeletionItem& item = items[i];
    if (item.kind != Kind::File && item.kind != Kind::Folder) continue;
    const std::wstring judged = JudgedPath(item.Path);
    if (judged.empty())
      passed[i] = false;
    else
      item.Path = judged;
  }
  GateCache gates;
  size_t done = 0;
  // Registry items and files first, folders after them: a checked file inside a checked folder
  // is handled (and reported) as itself. The folders' times are taken before their files go,
  // so that a restore gives them back as they were.
  if (hooks.Undo != nullptr)
    for (const TDeletionItem& item : items)
      if (item.kind == Kind::Folder && !item.Path.empty()) hooks.Undo->NoteFolderTimes(item.Path);
  // Folders deepest first: a checked folder inside a checked folder is kept (with its times) as
  // itself before the outer one goes.
  std::vector<size_t> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto depth = [&](size_t i) {
    return std::count(items[i].Path.begin(), items[i].Path.end(), L'\\');
  };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    const bool folderA = items[a].kind == Kind::Folder, folderB = items[b].kind == Kind::Folder;
    return folderA && folderB && depth(a) > depth(b);
  });
  for (const bool folders : {false, true}) {
    for (const size_t i : order) {
      const TDeletionItem& item = items[i];
      if ((item.kind == Kind::Folder) != folders) continue;
      if (hooks.Pump) hooks.Pump();
      if (hooks.Cancel != nullptr && hooks.Cancel->load()) return results;
      if (hooks.Progress) hooks.Progress(i, DeletionItemText(item), done);
      ++done;
      if (!passed[i]) {
        results[i] = Outcome(TDeletionOutcome::Refused, 0, L"not a full path of a place on the disk");
        continue;
      }
      const TGateVerdict verdict = Ask(gates.For(item.Owner), item);
      results[i] = verdict.Allowed()
                       ? DeleteOne(item, hooks.Undo)
                       : Outcome(TDeletionOutcome::Refused, 0, verdict.reason);
    }
  }
  return results;
}

TDeletedItem DeletedLogItem(const TDeletionItem& item, const TDeletionResult& result) {
  const bool gone = IsGone(result.outcome);
  const std::wstring reason = gone ? std::wstring() : result.reason;
  if (item.kind == Kind::File || item.kind == Kind::Folder) {
    TDeletedFileItem file;
    file.Path = item.Path;
    file.IsFolder = item.kind == Kind::Folder;
    file.Deleted = gone;
    file.AtNextStart = result.outcome == TDeletionOutcome::ScheduledAtRestart;
    file.Reason = reason;
    return file;
  }
  TDeletedRegistryItem key;
  key.Root = LogRoot(item.RootKey);
  key.KeyPath = item.KeyPath;
  key.ValueName = item.ValueName;
  key.Data = item.ValueData;
  key.Deleted = gone;
  key.Reason = reason;
  return key;
}

}  // namespace tavik
