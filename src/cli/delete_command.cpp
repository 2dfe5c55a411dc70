// tavik-cli delete: deletes the items of a saved `tavik-cli scan --json` output, as the Powerful
// Scan window deletes the items the user checked: through the same safety gate, in the same two
// passes (registry items and files, then folders), with files in use left to the next start, and
// with the same block in the uninstall log.
//
//   delete --scan FILE [--items all|N,M,...] [--json]
//
// Items are numbered from 0 in the order of the saved output: its registry items, then its files
// and folders. Prints each item's outcome and a count of each; exit code 1 when any item failed
// (or Ctrl+C stopped the deletion), 0 otherwise, also when the gate refused some.
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <memory>
#include <set>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_reader.h"
#include "cli/json_writer.h"
#include "leftovers/deletion_end_text.h"
#include "leftovers/leftover_deletion.h"
#include "logs/log_blocks.h"
#include "logs/uninstall_log.h"
#include "sys/file_read.h"
#include "undo/undo_runs.h"

namespace tavik::cli {

namespace {

// Cap of 64 MiB (67,108,864 bytes) passed to ReadWholeFile. A larger saved output is not read, and
// the command fails with "cannot read".
constexpr uint64_t kMaxScanFile = 64ull << 20;

// Shared by the console handler, which Windows runs on its own thread, and by DeleteLeftovers
// through hooks.Cancel. That is why it is atomic. DeleteCommand resets it to false before each
// run.
std::atomic<bool> g_cancel{false};

BOOL WINAPI OnConsoleBreak(DWORD event) {
  // Returning FALSE passes close, logoff and shutdown events on to the next handler. Only Ctrl+C
  // and Ctrl+Break become a cancel request, and TRUE keeps the process alive so the deletion can
  // stop and still write its log.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  g_cancel.store(true);
  return TRUE;
}

std::wstring MemberText(const JsonValue& object, std::wstring_view key) {
  // Gives an empty string when the member is missing or is not a string. A number or null in the
  // saved file therefore reads as empty text.
  const JsonValue* value = object.Member(key);
  return value != nullptr && value->kind == JsonValue::Kind::String ? value->string
                                                                     : std::wstring();
}

bool MemberFlag(const JsonValue& object, std::wstring_view key) {
  const JsonValue* value = object.Member(key);
  // True only for a JSON true. A missing member, the string "true" or the number 1 all give false.
  return value != nullptr && value->kind == JsonValue::Kind::Boolean && value->boolean;
}

uint32_t RootCode(const std::wstring& name) {
  // Maps the full root names to the values of the predefined registry handles. Any other spelling,
  // such as "HKCU" or an empty name, gives 0.
  if (name == L"HKEY_CLASSES_ROOT") return 0x80000000u;
  if (name == L"HKEY_CURRENT_USER") return 0x80000001u;
  if (name == L"HKEY_LOCAL_MACHINE") return 0x80000002u;
  if (name == L"HKEY_USERS") return 0x80000003u;
  return 0;
}

std::wstring CountText(size_t count) {
  // Examples: 1 gives "1 Item", 0 gives "0 Items" and 12 gives "12 Items".
  return count == 1 ? L"1 Item" : std::to_wstring(count) + L" Items";
}

// Holds the registry items first, then the files and folders. registryCount is the boundary
// between the two, so an index below it is a registry item. owner is shared by every item and
// stays null when the output has no "program" object.
struct SavedScan {
  std::shared_ptr<const TSoftInfo> owner;
  std::vector<TDeletionItem> items;
  size_t registryCount = 0;
};

// The saved scan's program and items; false (and `error`) when the text is not such an output.
bool ReadSavedScan(const std::string& bytes, SavedScan& scan, std::wstring& error) {
  std::string parseError;
  std::optional<JsonValue> root = ParseJson(bytes, parseError);
  // The parse error is ASCII text, so widening it byte by byte keeps it readable.
  if (!root || root->kind != JsonValue::Kind::Object) {
    error = L"not a saved scan (" + std::wstring(parseError.begin(), parseError.end()) + L")";
    return false;
  }
  const JsonValue* registry = root->Member(L"registry");
  const JsonValue* files = root->Member(L"files");
  // Both lists must be present as arrays, though either may be empty.
  if (registry == nullptr || registry->kind != JsonValue::Kind::Array || files == nullptr ||
      files->kind != JsonValue::Kind::Array) {
    error = L"not a saved scan (no \"registry\" and \"files\" lists)";
    return false;
  }
  // The program object is optional. Without it, every item gets a null Owner and the log block has
  // an empty name.
  if (const JsonValue* program = root->Member(L"program");
      program != nullptr && program->kind == JsonValue::Kind::Object) {
    auto owner = std::make_shared<TSoftInfo>();
    owner->DisplayName = MemberText(*program, L"name");
    owner->Publisher = MemberText(*program, L"publisher");
    owner->RootKey = MemberText(*program, L"root");
    owner->KeyPath = MemberText(*program, L"key");
    owner->InstallLocation = MemberText(*program, L"location");
    owner->UninstallString = MemberText(*program, L"uninstall");
    owner->DisplayIcon = MemberText(*program, L"icon");
    owner->ForcedFile = MemberText(*program, L"file");
    owner->Is64Bit = MemberFlag(*program, L"view64");
    scan.owner = std::move(owner);
  }
  for (const JsonValue& entry : registry->array) {
    // One entry that is not an object fails the whole read, so a partly read scan is never used.
    if (entry.kind != JsonValue::Kind::Object) {
      error = L"a registry item is not an object";
      return false;
    }
    TDeletionItem item;
    item.RootKey = RootCode(MemberText(entry, L"root"));
    item.KeyPath = MemberText(entry, L"key");
    item.ValueName = MemberText(entry, L"value");
    item.ValueData = MemberText(entry, L"data");
    item.View64 = MemberFlag(entry, L"view64");
    const std::wstring kind = MemberText(entry, L"kind");
    // Without a "kind", an entry with a value name or data counts as a value. So
    // {"key":"Software\\X"} is a key, and adding "value":"Path" makes it a value. An explicit
    // "kind" wins: anything but "value" is a key.
    const bool isValue = kind.empty() ? !item.ValueName.empty() || !item.ValueData.empty()
                                      : kind == L"value";
    item.kind = isValue ? TDeletionItem::Kind::RegistryValue : TDeletionItem::Kind::RegistryKey;
    item.Owner = scan.owner;
    scan.items.push_back(std::move(item));
  }
  // Taken before the files are appended, so it counts only the registry items.
  scan.registryCount = scan.items.size();
  for (const JsonValue& entry : files->array) {
    if (entry.kind != JsonValue::Kind::Object) {
      error = L"a file item is not an object";
      return false;
    }
    TDeletionItem item;
    item.Path = MemberText(entry, L"path");
    // Anything but "folder", including a missing kind, is treated as a file.
    item.kind = MemberText(entry, L"kind") == L"folder" ? TDeletionItem::Kind::Folder
                                                       : TDeletionItem::Kind::File;
    item.Owner = scan.owner;
    scan.items.push_back(std::move(item));
  }
  return true;
}

// The chosen item numbers: "all", or numbers separated by commas.
std::optional<std::set<size_t>> ChosenItems(const std::wstring& text, size_t count) {
  // A set drops duplicates and sorts the numbers. "2,0,2" therefore gives {0,2}, in saved-scan
  // order whatever order the text gave.
  std::set<size_t> chosen;
  if (text == L"all") {
    // With an empty scan, "all" gives an empty set.
    for (size_t i = 0; i < count; ++i) chosen.insert(i);
    return chosen;
  }
  size_t start = 0;
  // Trace of "1,3" with 5 items: piece "1", then piece "3" (comma at npos becomes 3), then start 4
  // ends the loop. Because of <=, a trailing comma or empty text still passes one empty piece to
  // ParseIndex.
  while (start <= text.size()) {
    size_t comma = text.find(L',', start);
    if (comma == std::wstring::npos) comma = text.size();
    // The highest accepted number is count-1. With 0 items that bound is -1.
    auto number = ParseIndex(text.substr(start, comma - start), static_cast<long long>(count) - 1);
    if (!number) return std::nullopt;
    chosen.insert(size_t(*number));
    start = comma + 1;
  }
  return chosen;
}

const wchar_t* OutcomeName(TDeletionOutcome outcome) {
  switch (outcome) {
    case TDeletionOutcome::Deleted: return L"deleted";
    case TDeletionOutcome::AlreadyGone: return L"already gone";
    case TDeletionOutcome::ScheduledAtRestart: return L"scheduled";
    case TDeletionOutcome::Refused: return L"refused";
    case TDeletionOutcome::Failed: return L"failed";
    case TDeletionOutcome::NotReached: return L"not reached";
  }
  // A value outside the listed outcomes prints as empty text.
  return L"";
}

// The block the window writes: the program, then its registry and file groups with the items
// that were handled.
std::vector<std::wstring> LogLines(const SavedScan& scan, const std::vector<size_t>& chosen,
                                   const std::vector<TDeletionItem>& items,
                                   const std::vector<TDeletionResult>& results,
                                   const TUndoRun& undo) {
  TLeftoverLogEntry entry;
  entry.UndoRun = undo.Id();
  entry.BackupFile = undo.BackupFile();
  entry.QuarantineFolder = undo.QuarantineFolder();
  const std::wstring name = scan.owner ? scan.owner->DisplayName : std::wstring();
  // The node counts every item of the saved scan, not just the chosen ones, as in "Foo(12 Items)".
  entry.NodeText = name + L"(" + CountText(scan.items.size()) + L")";
  entry.DateText = LogDateTextNow();
  const size_t fileCount = scan.items.size() - scan.registryCount;
  TDeletedGroup registry{L"Registry(" + CountText(scan.registryCount) + L")", {}};
  TDeletedGroup files{L"File(" + CountText(fileCount) + L")", {}};
  for (size_t i = 0; i < items.size(); ++i) {
    // Items that were never reached stay out of the log. The others are grouped by their
    // saved-scan number, since chosen[i] lines up with items[i] and results[i].
    if (results[i].outcome == TDeletionOutcome::NotReached) continue;
    (chosen[i] < scan.registryCount ? registry : files)
        .Items.push_back(DeletedLogItem(items[i], results[i]));
  }
  // A group is added whenever the saved scan had such items, even when none of them was handled.
  if (scan.registryCount > 0) entry.Groups.push_back(std::move(registry));
  if (fileCount > 0) entry.Groups.push_back(std::move(files));
  return LeftoverBlockLines(entry);
}

}  // namespace

int DeleteCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  // --json is a flag; --scan and --items take values.
  auto parsed = ParseArguments(args, {{L"--json"}, {L"--scan", L"--items"}}, error);
  if (!parsed) return UsageError(L"delete: " + error);
  auto file = parsed->Option(L"--scan");
  if (!file || file->empty()) return UsageError(L"delete: give --scan FILE");

  std::string bytes;
  // AllowWriters lets the file be read while another process still holds it open for writing.
  if (!ReadWholeFile(*file, bytes, ReadSharing::AllowWriters, kMaxScanFile)) {
    WriteError(L"tavik-cli: delete: cannot read " + *file + L"\n");
    return kFailed;
  }
  SavedScan scan;
  if (!ReadSavedScan(bytes, scan, error)) {
    WriteError(L"tavik-cli: delete: " + *file + L": " + error + L"\n");
    return kFailed;
  }
  // Without --items, every item is chosen.
  const std::wstring itemsText = parsed->Option(L"--items").value_or(L"all");
  auto chosenSet = ChosenItems(itemsText, scan.items.size());
  if (!chosenSet) return UsageError(L"delete: bad --items " + itemsText);
  // In the order of the saved scan, which is the order of the leftover tree.
  const std::vector<size_t> chosen(chosenSet->begin(), chosenSet->end());
  std::vector<TDeletionItem> items;
  // Copied in the same order as chosen, so items[i] and results[i] belong to the saved-scan number
  // chosen[i].
  for (size_t index : chosen) items.push_back(scan.items[index]);

  // Nothing is deleted without a place to keep it that only the system and the administrators
  // may change.
  const TMachineDataFolder store = UndoStore();
  // The store is checked before the handler, the undo run or any deletion, so a refusal leaves
  // nothing changed.
  if (!store) {
    WriteError(L"tavik-cli: delete: the undo store is refused: " + store.problem +
               L"; nothing deleted\n");
    return kFailed;
  }
  // Reset before the handler is installed, so a cancel from an earlier run cannot stop this one.
  // The handler is removed once the deletion returns, and Ctrl+C after that ends the process as
  // usual.
  g_cancel.store(false);
  SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
  TUndoRun undo(store.path, L"tavik-cli delete");
  TDeletionHooks hooks;
  hooks.Undo = &undo;
  hooks.Cancel = &g_cancel;
  // The gate resolves shortcuts through the shell where their bytes name no full path.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const std::vector<TDeletionResult> results = DeleteLeftovers(items, hooks);
  // Only a successful CoInitializeEx (S_OK or S_FALSE) is balanced with CoUninitialize. A failure
  // such as a different apartment mode is not.
  if (SUCCEEDED(com)) CoUninitialize();
  SetConsoleCtrlHandler(OnConsoleBreak, FALSE);
  const bool cancelled = g_cancel.load();

  // One slot per outcome's numeric value, so the six outcomes must be numbered 0 to 5.
  size_t counts[6] = {};
  for (const TDeletionResult& result : results) ++counts[size_t(result.outcome)];
  // AlreadyGone counts as deleted. NotReached items are in no total.
  const size_t deleted = counts[size_t(TDeletionOutcome::Deleted)] +
                         counts[size_t(TDeletionOutcome::AlreadyGone)];
  const size_t scheduled = counts[size_t(TDeletionOutcome::ScheduledAtRestart)];
  const size_t refused = counts[size_t(TDeletionOutcome::Refused)];
  const size_t failed = counts[size_t(TDeletionOutcome::Failed)];

  // A cancelled deletion logs what it did (and its undo run) too, as the window does.
  const bool logged = WriteUninstallLog(LogLines(scan, chosen, items, results, undo));

  // JSON lists every chosen item, including those not reached. "index" is the saved-scan number.
  if (parsed->Has(L"--json")) {
    JsonWriter json;
    json.BeginObject();
    json.Key("items");
    json.BeginArray();
    for (size_t i = 0; i < items.size(); ++i) {
      json.BeginObject();
      json.Key("index"); json.Integer(int64_t(chosen[i]));
      json.Key("text"); json.String(DeletionItemText(items[i]));
      json.Key("outcome"); json.String(OutcomeName(results[i].outcome));
      json.Key("error"); json.Integer(int64_t(results[i].error));
      json.Key("reason"); json.String(results[i].reason);
      json.EndObject();
    }
    json.EndArray();
    json.Key("deleted"); json.Integer(int64_t(deleted));
    json.Key("scheduled"); json.Integer(int64_t(scheduled));
    json.Key("refused"); json.Integer(int64_t(refused));
    // "kept" repeats the refused count, matching "Kept" in the text summary.
    json.Key("kept"); json.Integer(int64_t(refused));
    json.Key("failed"); json.Integer(int64_t(failed));
    json.Key("cancelled"); json.Boolean(cancelled);
    json.Key("undo"); json.String(undo.Id());
    json.EndObject();
    WriteOutUtf8(json.Text() + "\n");
  } else {
    std::wstring text;
    for (size_t i = 0; i < items.size(); ++i) {
      const TDeletionResult& result = results[i];
      // Text output skips items that were not reached and prints AlreadyGone as "deleted".
      if (result.outcome == TDeletionOutcome::NotReached) continue;
      const bool gone = result.outcome == TDeletionOutcome::Deleted ||
                        result.outcome == TDeletionOutcome::AlreadyGone;
      text += std::wstring(gone ? L"deleted" : OutcomeName(result.outcome)) + L" " +
              DeletionItemText(items[i]);
      if (!result.reason.empty()) text += L" (" + result.reason + L")";
      text += L"\n";
    }
    text += DeletionEndText(L"Deleted: %d. At next start: %d. Kept: %d. Failed: %d.",
                            {deleted, scheduled, refused, failed}) +
            L"\n";
    // The hint is given only when something failed and the log was written. Its path comes from
    // the current log stamp's local time.
    if (failed > 0 && logged)
      text += WithText(L"Not everything was deleted; the log tells why: %s",
                       LogFolder() + L"\\" + LogFileName(CurrentLogStamp().LocalTime)) +
              L"\n";
    // Printed only when the run got an id.
    if (!undo.Id().empty())
      text += L"Undo:" + undo.Id() + L" (tavik-cli restore --run " + undo.Id() + L")\n";
    WriteOut(text);
  }
  // Cancellation outranks failures: it always exits with kFailed. A log that could not be written
  // only warns and leaves the exit code alone.
  if (cancelled) {
    WriteError(L"tavik-cli: delete: cancelled\n");
    return kFailed;
  }
  if (!logged) WriteError(L"tavik-cli: delete: the uninstall log could not be written\n");
  return failed > 0 ? kFailed : 0;
}

}  // namespace tavik::cli
