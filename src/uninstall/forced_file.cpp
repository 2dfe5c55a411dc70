#include "uninstall/forced_file.h"

#include <windows.h>

#include <memory>

#include "leftovers/leftover_deletion.h"
#include "sys/canonical_path.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/shortcut.h"
#include "sys/text.h"
#include "undo/undo_runs.h"

namespace tavik {

bool ForcedFileAccepted(const std::wstring& path) {
  if (path.empty() || path.find(L'%') != std::wstring::npos) return false;
  // Nothing in the Windows folder, however it is spelled: "." and "..", another drive letter or
  // share of the same volume, Sysnative and every other folder below it.
  const TCanonicalPath canonical = CanonicalPathOf(path);
  if (!canonical) return false;
  const TCanonicalPath windows = CanonicalPathOf(WindowsFolder());
  if (!windows || KeyIsSameOrBelow(canonical.key, windows.key)) return false;
  const size_t slash = path.find_last_of(L"\\/");
  return slash != std::wstring::npos && IsSafeFolder(path.substr(0, slash + 1));
}

std::wstring ForcedFileFromPath(std::wstring path) {
  const size_t dot = path.rfind(L'.');
  const size_t slash = path.find_last_of(L"\\/");
  if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash)) {
    const std::wstring extension = path.substr(dot);
    if (EqualsIgnoreCase(extension, L".lnk") || EqualsIgnoreCase(extension, L".ink"))
      path = ShortcutTarget(path);
  }
  if (!FileExists(path) || !ForcedFileAccepted(path)) return L"";
  return path;
}

TForcedFileOutcome RemoveForcedFile(const std::wstring& path, std::wstring* undoRun) {
  const DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES
                                        : GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return TForcedFileOutcome::Missing;
  if (!ForcedFileAccepted(path)) return TForcedFileOutcome::Refused;
  // As every other deletion: judged by the gate, acted on through a handle, kept in an undo run.
  const std::wstring root = UndoRoot();
  if (root.empty()) return TForcedFileOutcome::Failed;
  TUndoRun undo(root, L"Forced Uninstall");
  TDeletionItem item;
  item.kind = TDeletionItem::Kind::File;
  item.Path = path;
  // Judged as the leftover of a program whose folder is the file's own (as the forced uninstall
  // scans it): the nearest claim decides whose the file is.
  auto owner = std::make_shared<TSoftInfo>();
  const size_t slash = path.find_last_of(L"\\/");
  owner->DisplayName = path.substr(slash + 1);
  owner->InstallLocation = path.substr(0, slash + 1);
  item.Owner = std::move(owner);
  TDeletionHooks hooks;
  hooks.Undo = &undo;
  const std::vector<TDeletionResult> results = DeleteLeftovers({item}, hooks);
  undo.Finish();
  if (undoRun != nullptr) *undoRun = undo.Id();
  switch (results[0].outcome) {
    case TDeletionOutcome::Deleted: return TForcedFileOutcome::Deleted;
    case TDeletionOutcome::AlreadyGone: return TForcedFileOutcome::Missing;
    case TDeletionOutcome::ScheduledAtRestart: return TForcedFileOutcome::Scheduled;
    case TDeletionOutcome::Refused: return TForcedFileOutcome::Refused;
    case TDeletionOutcome::Failed:
    case TDeletionOutcome::NotReached: break;
  }
  return TForcedFileOutcome::Failed;
}

}  // namespace tavik
