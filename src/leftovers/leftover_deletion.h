// The deletion of leftover items the user checked, shared by the Powerful Scan window and
// `tavik-cli delete`.
//
// Protocol:
// - The caller turns each checked item into a TDeletionItem (DeletionItemOf), in tree order, with
//   the record of the program it was scanned for as its owner.
// - DeleteLeftovers runs two passes over the list: first every registry key, registry value and
//   file in list order, then every folder in list order. Just before it deletes an item it asks
//   the safety gate again (TSafetyGate, built once per owner); a refused item is left alone.
// - Before each item it calls Hooks.Pump (when set; the window passes DispatchPendingMessages so
//   Cancel and the close box stay usable), then tests *Hooks.Cancel; once that is true no further
//   item is touched and every remaining result stays NotReached. Then Hooks.Progress receives the
//   item's index in `items`, the text to show ("Deleting :" + DeletionItemText is the window's
//   label) and how many items were handled before it.
// - The result has one entry per item, at the item's index. Only what is no longer there counts as
//   deleted: Deleted (it went now) or AlreadyGone (it was not there, for instance inside a key or
//   folder deleted before it). A file that cannot be deleted now is handed to the system for the
//   next start (ScheduledAtRestart); when even that fails, Failed. Access denied and every other
//   error is Failed with the system's error code; the gate's refusal is Refused with its reason.
// - Registry items are deleted in their own view (TDeletionItem::View64, the scanner's view of the
//   item), not in the owner record's.
// - With Hooks.Undo, what goes is kept so that it can be put back (undo_run.h): a registry item
//   is exported to the run's backup first, and one that cannot be read whole is not deleted
//   (Failed); files and folders are moved into the run's quarantine instead of being deleted (a
//   file in use is copied into the quarantine and goes at the next start). Without it, items are
//   deleted for good. Either way a file or folder is acted on through a handle of the judged
//   object (held_path.h): nothing is moved or deleted through a link on it or on the way.
// - Nothing here throws; hooks must not throw either.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "inventory/soft_info.h"
#include "leftovers/scan_items.h"
#include "logs/log_blocks.h"
#include "undo/undo_run.h"

namespace tavik {

// One item to delete, as the scanner offered it.
struct TDeletionItem {
  enum class Kind { RegistryKey, RegistryValue, File, Folder };
  Kind kind = Kind::RegistryKey;
  // Registry items.
  uint32_t RootKey = 0;     // 0x80000000 classes root, 0x80000001 current user, 0x80000002 machine
  std::wstring KeyPath;     // below the root, without a leading backslash
  std::wstring ValueName;   // value items; empty names the key's default value
  std::wstring ValueData;   // value items: the data as the scan read it (shown, not compared)
  bool View64 = false;      // the item lies in the 64-bit view (TShowRegInfo::View64)
  // Files and folders.
  std::wstring Path;
  // The program the item was scanned for. Its own install folder and uninstall key are not
  // "another program's"; null means a scan by path with no inventory record.
  std::shared_ptr<const TSoftInfo> Owner;
};

// The deletion item of a scanned registry item (a value item when it has a value name or data,
// as the tree shows it) or file-system item.
TDeletionItem DeletionItemOf(const TShowRegInfo& item, std::shared_ptr<const TSoftInfo> owner);
TDeletionItem DeletionItemOf(const TFileInfo& item, std::shared_ptr<const TSoftInfo> owner);

// What the window and the log show for the item: RegPathText for registry items, the path for
// files and folders.
std::wstring DeletionItemText(const TDeletionItem& item);

enum class TDeletionOutcome {
  Deleted,             // it was there and is gone now
  AlreadyGone,         // it was not there (a key or value that is not there counts as deleted)
  ScheduledAtRestart,  // a file in use: the system deletes it at the next start
  Refused,             // the safety gate would not let it go; untouched
  Failed,              // the system refused (error holds its code); untouched or partly deleted
  NotReached,          // the deletion was cancelled before this item
};

struct TDeletionResult {
  TDeletionOutcome outcome = TDeletionOutcome::NotReached;
  unsigned long error = 0;  // the system's error code for Failed (and what made a file wait)
  std::wstring reason;      // why it was refused or failed, in plain words; empty otherwise
};

struct TDeletionHooks {
  // Called before each item is handled: its index in the list, the text to show, and how many
  // items were handled before it.
  std::function<void(size_t index, const std::wstring& text, size_t done)> Progress;
  // Tested before each item; once true, nothing more is deleted.
  const std::atomic<bool>* Cancel = nullptr;
  // Called before each item (DispatchPendingMessages in the window).
  std::function<void()> Pump;
  // The run that keeps what goes; null deletes for good.
  TUndoRun* Undo = nullptr;
};

// File and folder items first pass the door (canonical_path.h): their Path is replaced by the
// door's form, which the gate judges and the deletion, the quarantine and the log use; nothing in
// it is expanded. An item whose path does not pass (not fully qualified, climbing above its root,
// a character no name holds) is Refused untouched.
std::vector<TDeletionResult> DeleteLeftovers(std::vector<TDeletionItem>& items,
                                             const TDeletionHooks& hooks = {});
inline std::vector<TDeletionResult> DeleteLeftovers(std::vector<TDeletionItem>&& items,
                                                    const TDeletionHooks& hooks = {}) {
  return DeleteLeftovers(items, hooks);
}

// Whether the outcome leaves the item gone (now or at the next start).
bool IsGone(TDeletionOutcome outcome);

// The log's line for a handled item: "Deleted ..." when it is gone, "Deleted at next start ..."
// for a file in use,
// "Not Deleted ..." with the reason when it was refused or failed. NotReached items get no line
// (the caller does not log a cancelled deletion).
TDeletedItem DeletedLogItem(const TDeletionItem& item, const TDeletionResult& result);

}  // namespace tavik
