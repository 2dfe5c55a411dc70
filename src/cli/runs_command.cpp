// tavik-cli runs [--json]: the undo runs, oldest first: id, the local time it was made, the
// deletion that made it, how many registry items, files and folders it keeps (and how many of
// them were put back), and its size on the disk.
#include <windows.h>

#include <cwchar>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "undo/undo_runs.h"

namespace tavik::cli {

namespace {

// ticks is a FILETIME in UTC, split into its low and high 32 bits; the result is local time as
// "YYYY-MM-DD hh:mm:ss" (19 characters, within the 32-wide buffer), or empty when either
// conversion fails.
std::wstring LocalTimeText(uint64_t ticks) {
  const FILETIME utc{DWORD(ticks & 0xFFFFFFFFu), DWORD(ticks >> 32)};
  FILETIME local;
  SYSTEMTIME time;
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return L"";
  wchar_t text[32];
  swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", unsigned(time.wYear), unsigned(time.wMonth),
           unsigned(time.wDay), unsigned(time.wHour), unsigned(time.wMinute),
           unsigned(time.wSecond));
  return text;
}

struct Counts {
  size_t registry = 0, files = 0, folders = 0, restored = 0;
  uint64_t fileBytes = 0;
};

// Registry keys and values both count as registry; restored counts items of every kind in the
// Restored state; fileBytes sums Size over files and folders only. For example, a key, a value and
// a restored 100-byte file give registry 2, files 1, restored 1 and fileBytes 100.
Counts CountItems(const TUndoManifest& manifest) {
  Counts counts;
  for (const TUndoItem& item : manifest.Items) {
    switch (item.kind) {
      case TUndoItem::Kind::RegistryKey:
      case TUndoItem::Kind::RegistryValue: ++counts.registry; break;
      case TUndoItem::Kind::File: ++counts.files; break;
      case TUndoItem::Kind::Folder: ++counts.folders; break;
    }
    if (item.state == TUndoItem::State::Restored) ++counts.restored;
    if (item.kind == TUndoItem::Kind::File || item.kind == TUndoItem::Kind::Folder)
      counts.fileBytes += item.Size;
  }
  return counts;
}

}  // namespace

int RunsCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(args, {{L"--json"}, {}}, error);
  if (!parsed) return UsageError(L"runs: " + error);
  // A refused store is an error with exit code kFailed, unlike an empty store, which lists no runs
  // and exits 0.
  const TMachineDataFolder store = UndoStore();
  if (!store) {
    WriteError(L"tavik-cli: runs: the undo store is refused: " + store.problem + L"\n");
    return kFailed;
  }
  const std::vector<TUndoRunInfo> runs = ListUndoRuns(store.path);
  // The JSON path returns here; with no runs it prints an empty array.
  if (parsed->Has(L"--json")) {
    JsonWriter json;
    json.BeginArray();
    for (const TUndoRunInfo& run : runs) {
      const Counts counts = CountItems(run.Manifest);
      json.BeginObject();
      json.Key("id"); json.String(run.Id);
      json.Key("time"); json.String(LocalTimeText(run.Manifest.Made));
      // The operation is written as read even when the run is not readable; the text form shows
      // "(unreadable)" in its place.
      json.Key("operation"); json.String(run.Manifest.Operation);
      json.Key("readable"); json.Boolean(run.Readable);
      json.Key("registryItems"); json.Integer(int64_t(counts.registry));
      json.Key("files"); json.Integer(int64_t(counts.files));
      json.Key("folders"); json.Integer(int64_t(counts.folders));
      json.Key("restored"); json.Integer(int64_t(counts.restored));
      // fileBytes is the summed Size of the kept files and folders, and bytes is the run's own
      // size; the text form prints only bytes.
      json.Key("fileBytes"); json.Integer(int64_t(counts.fileBytes));
      json.Key("bytes"); json.Integer(int64_t(run.Bytes));
      json.EndObject();
    }
    json.EndArray();
    WriteOutUtf8(json.Text() + "\n");
    return 0;
  }
  std::wstring text;
  for (const TUndoRunInfo& run : runs) {
    const Counts counts = CountItems(run.Manifest);
    text += run.Id + L"  " + LocalTimeText(run.Manifest.Made) + L"  " +
            (run.Readable ? run.Manifest.Operation : std::wstring(L"(unreadable)")) + L"  " +
            std::to_wstring(counts.registry) + L" registry, " + std::to_wstring(counts.files) +
            L" files, " + std::to_wstring(counts.folders) + L" folders, " +
            std::to_wstring(counts.restored) + L" restored, " + std::to_wstring(run.Bytes) +
            L" bytes\n";
  }
  // The message replaces the empty listing, and the exit code stays 0.
  if (runs.empty()) text = L"No undo runs.\n";
  WriteOut(text);
  return 0;
}

}  // namespace tavik::cli
