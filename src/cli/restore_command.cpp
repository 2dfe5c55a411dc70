// tavik-cli restore --run ID [--json]: puts back what an undo run kept (undo_restore.h) and
// prints each item's outcome, latest item first, and a count of each. Exit code 1 when anything
// conflicted or failed, or there is no such run; 0 otherwise.
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "sys/text.h"
#include "undo/undo_restore.h"
#include "undo/undo_runs.h"

namespace tavik::cli {

int RestoreCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(args, {{L"--json"}, {L"--run"}}, error);
  if (!parsed) return UsageError(L"restore: " + error);
  auto run = parsed->Option(L"--run");
  // An absent or empty --run value is a usage error, so RestoreUndoRun never gets an empty id.
  if (!run || run->empty()) return UsageError(L"restore: give --run ID (see \"tavik-cli runs\")");

  // Nothing is put back from a store that someone else could have changed.
  const TMachineDataFolder store = UndoStore();
  // A refused store stops the command before any run is read; store.problem says why it was
  // refused.
  if (!store) {
    WriteError(L"tavik-cli: restore: the undo store is refused: " + store.problem +
               L"; nothing restored\n");
    return kFailed;
  }
  const TRestoreReport report = RestoreUndoRun(store.path, *run);
  // found is false when there is no such run; report.error then carries the message, and nothing
  // goes to standard output.
  if (!report.found) {
    WriteError(L"tavik-cli: restore: " + report.error + L"\n");
    return kFailed;
  }
  using Outcome = TRestoredItem::Outcome;
  const size_t restored = report.Count(Outcome::Restored);
  const size_t conflicts = report.Count(Outcome::Conflict);
  const size_t failed = report.Count(Outcome::Failed);
  const size_t notKept = report.Count(Outcome::NotKept);
  // WasRestored items are reported as "restored before"; like NotKept items, they leave the exit
  // code at 0.
  const size_t before = report.Count(Outcome::WasRestored);
  if (parsed->Has(L"--json")) {
    JsonWriter json;
    json.BeginObject();
    json.Key("run"); json.String(*run);
    json.Key("items");
    json.BeginArray();
    // Items are written in the report's own order; "reason" is written even when empty, while the
    // text form drops an empty reason.
    for (const TRestoredItem& item : report.items) {
      json.BeginObject();
      json.Key("index"); json.Integer(int64_t(item.index));
      json.Key("text"); json.String(item.text);
      json.Key("outcome"); json.String(RestoredOutcomeName(item.outcome));
      json.Key("reason"); json.String(item.reason);
      json.EndObject();
    }
    json.EndArray();
    json.Key("restored"); json.Integer(int64_t(restored));
    json.Key("conflicts"); json.Integer(int64_t(conflicts));
    json.Key("failed"); json.Integer(int64_t(failed));
    json.Key("notKept"); json.Integer(int64_t(notKept));
    json.Key("restoredBefore"); json.Integer(int64_t(before));
    json.EndObject();
    WriteOutUtf8(json.Text() + "\n");
  } else {
    std::wstring text;
    for (const TRestoredItem& item : report.items) {
      text += std::wstring(RestoredOutcomeName(item.outcome)) + L" " + item.text;
      if (!item.reason.empty()) text += L" (" + item.reason + L")";
      text += L"\n";
    }
    text += std::to_wstring(restored) + L" restored, " + std::to_wstring(conflicts) +
            L" conflicts, " + std::to_wstring(failed) + L" failed, " + std::to_wstring(notKept) +
            L" not kept, " + std::to_wstring(before) + L" restored before\n";
    WriteOut(text);
  }
  // An error on a found run is written after the items and counts, and it makes the exit code
  // kFailed even when no item conflicted or failed.
  if (!report.error.empty()) {
    WriteError(L"tavik-cli: restore: " + report.error + L"\n");
    return kFailed;
  }
  // Only conflicts and failures decide the code: for example, 3 restored and 1 not kept gives 0,
  // while 3 restored and 1 conflict gives kFailed.
  return conflicts > 0 || failed > 0 ? kFailed : 0;
}

}  // namespace tavik::cli
