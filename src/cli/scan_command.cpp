// tavik-cli scan: the leftover scan that an uninstall run makes for one program, printed in the
// order of the leftover tree. It only reads the registry and the file system.
//
//   scan --index N | --name "Display Name" | --file PATH | --record FILE --index N
//        | --journal ID   [--json]
// A scan of a journaled program (its record from the journal of removed programs) that runs to
// its end marks the journal's entry as scanned.
#include <windows.h>
#include <objbase.h>

#include <atomic>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "cli/record_json.h"
#include "inventory/installed_programs.h"
#include "leftovers/regedit_scan.h"
#include "sys/file_read.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "uninstall/removal_journal.h"

namespace tavik::cli {

namespace {

constexpr uint64_t kMaxRecordFile = 64ull << 20;

// The scan Ctrl+C cancels; the console calls the handler on a thread of its own.
std::atomic<TRegeditScanClasses*> g_running{nullptr};

BOOL WINAPI OnConsoleBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (TRegeditScanClasses* scan = g_running.load()) {
    scan->Cancel();
    return TRUE;
  }
  return FALSE;
}

struct ScanSubject {
  TSoftInfo record;
  bool filesOnly = false;  // forced uninstall of a file: no registry areas
  long long journalId = 0;  // the journal's entry the record comes from; 0: none
};

// The record as a forced uninstall by path makes it: the file's name and its folder.
TSoftInfo RecordOfFile(const std::wstring& path) {
  TSoftInfo record;
  size_t slash = path.find_last_of(L"\\/");
  record.DisplayName = slash == std::wstring::npos ? path : path.substr(slash + 1);
  record.InstallLocation = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  return record;
}

std::wstring CountText(size_t count) {
  return count == 1 ? L"1 Item" : std::to_wstring(count) + L" Items";
}

std::wstring RootName(uint32_t root) {
  HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(root));
  if (key == HKEY_CLASSES_ROOT) return L"HKEY_CLASSES_ROOT";
  if (key == HKEY_CURRENT_USER) return L"HKEY_CURRENT_USER";
  if (key == HKEY_LOCAL_MACHINE) return L"HKEY_LOCAL_MACHINE";
  return L"";
}

std::wstring ItemText(const TShowRegInfo& item) {
  return RegPathText(reinterpret_cast<HKEY>(static_cast<uintptr_t>(item.RootKey)), item.KeyPath,
                     item.ValueName, item.ValueData);
}

std::wstring FileItemText(const TFileInfo& item) {
  std::wstring text = item.Path;
  if (item.Kind == kFolderKind && !text.empty() && text.back() != L'\\') text += L'\\';
  return text;
}

// The program the items belong to, as `tavik-cli delete` needs it to tell its items from what
// other programs own.
void WriteProgram(JsonWriter& json, const TSoftInfo& record) {
  json.Key("program");
  json.BeginObject();
  json.Key("name"); json.String(record.DisplayName);
  json.Key("publisher"); json.String(record.Publisher);
  json.Key("root"); json.String(record.RootKey);
  json.Key("key"); json.String(record.KeyPath);
  json.Key("location"); json.String(record.InstallLocation);
  json.Key("view64"); json.Boolean(record.Is64Bit);
  json.EndObject();
}

void PrintJson(const TSoftInfo& record, const TShowRegInfoList& regs, const TFileInfoList& files) {
  JsonWriter json;
  json.BeginObject();
  WriteProgram(json, record);
  json.Key("registry");
  json.BeginArray();
  for (const TShowRegInfo& item : regs) {
    json.BeginObject();
    json.Key("kind"); json.String(item.IsKey() ? L"key" : L"value");
    json.Key("root"); json.String(RootName(item.RootKey));
    json.Key("key"); json.String(item.KeyPath);
    json.Key("value"); json.String(item.ValueName);
    json.Key("data"); json.String(item.ValueData);
    json.Key("text"); json.String(ItemText(item));
    json.Key("view64"); json.Boolean(item.View64);
    json.EndObject();
  }
  json.EndArray();
  json.Key("files");
  json.BeginArray();
  for (const TFileInfo& item : files) {
    json.BeginObject();
    json.Key("path"); json.String(item.Path);
    json.Key("kind"); json.String(item.Kind == kFileKind ? L"file" : L"folder");
    json.Key("size"); json.Integer(item.Size);
    json.EndObject();
  }
  json.EndArray();
  json.EndObject();
  WriteOutUtf8(json.Text() + "\n");
}

void PrintTree(const TSoftInfo& record, const TShowRegInfoList& regs,
               const TFileInfoList& files) {
  std::wstring text = record.DisplayName + L"(" + CountText(regs.size() + files.size()) + L")\n";
  if (!regs.empty()) {
    text += L"  Registry(" + CountText(regs.size()) + L")\n";
    for (const TShowRegInfo& item : regs) text += L"    " + ItemText(item) + L"\n";
  }
  if (!files.empty()) {
    text += L"  File(" + CountText(files.size()) + L")\n";
    for (const TFileInfo& item : files) text += L"    " + FileItemText(item) + L"\n";
  }
  text += std::to_wstring(regs.size()) + L" registry items, " + std::to_wstring(files.size()) +
          L" files and folders\n";
  WriteOut(text);
}

// Finds the record the command line names; returns an exit code when it cannot.
std::optional<int> ChooseSubject(const ParsedArguments& parsed, ScanSubject& subject) {
  auto index = parsed.Option(L"--index");
  auto name = parsed.Option(L"--name");
  auto file = parsed.Option(L"--file");
  auto saved = parsed.Option(L"--record");
  auto journaled = parsed.Option(L"--journal");
  int ways = int(bool(name)) + int(bool(file)) + int(bool(index) && !saved) + int(bool(saved)) +
             int(bool(journaled));
  if (ways != 1)
    return UsageError(
        L"scan: give one of --index N, --name NAME, --file PATH, --record FILE --index N, "
        L"--journal ID");

  if (journaled) {
    auto id = ParseIndex(*journaled, 1ll << 40);
    if (!id) return UsageError(L"scan: bad journal id " + *journaled);
    for (TJournalEntry& entry : TRemovalJournal(JournalPath()).Read())
      if (entry.Id == *id) {
        subject.record = std::move(entry.Record);
        subject.journalId = entry.Id;
        return std::nullopt;
      }
    WriteError(L"tavik-cli: scan: the journal has no entry " + *journaled + L"\n");
    return kFailed;
  }

  if (file) {
    if (file->empty()) return UsageError(L"scan: --file needs a path");
    subject.record = RecordOfFile(*file);
    subject.filesOnly = true;
    return std::nullopt;
  }
  if (saved) {
    if (!index) return UsageError(L"scan: --record FILE needs --index N");
    auto number = ParseIndex(*index, 1ll << 40);
    if (!number) return UsageError(L"scan: bad index " + *index);
    std::string bytes;
    if (!ReadWholeFile(*saved, bytes, ReadSharing::AllowWriters, kMaxRecordFile)) {
      WriteError(L"tavik-cli: scan: cannot read " + *saved + L"\n");
      return kFailed;
    }
    std::wstring error;
    auto record = RecordFromJson(bytes, *number, error);
    if (!record) {
      WriteError(L"tavik-cli: scan: " + *saved + L": " + error + L"\n");
      return kFailed;
    }
    subject.record = std::move(*record);
    return std::nullopt;
  }
  TSoftInfoList list;
  CollectInstalledPrograms(list);
  if (index) {
    auto number = ParseIndex(*index, static_cast<long long>(list.size()) - 1);
    if (!number) {
      WriteError(L"tavik-cli: scan: no record " + *index + L" (there are " +
                 std::to_wstring(list.size()) + L")\n");
      return kFailed;
    }
    subject.record = *list[size_t(*number)];
    return std::nullopt;
  }
  // By name: a visible record first, then a hidden one.
  for (bool hidden : {false, true})
    for (const auto& record : list)
      if (record->Hidden == hidden && EqualsIgnoreCase(record->DisplayName, *name)) {
        subject.record = *record;
        return std::nullopt;
      }
  WriteError(L"tavik-cli: scan: no program named \"" + *name + L"\"\n");
  return kFailed;
}

}  // namespace

int ScanCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(
      args, {{L"--json"}, {L"--index", L"--name", L"--file", L"--record", L"--journal"}}, error);
  if (!parsed) return UsageError(L"scan: " + error);
  ScanSubject subject;
  if (auto exit = ChooseSubject(*parsed, subject)) return *exit;

  // Shortcut resolution needs COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int exitCode = 0;
  {
    // The results live as long as the scanner: it empties them when it goes.
    TShowRegInfoList regs;
    TFileInfoList files;
    TRegeditScanClasses scan;
    scan.Init(&regs, &files, nullptr, subject.record, nullptr);
    g_running.store(&scan);
    SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
    const TSoftInfo& record = subject.record;
    if (subject.filesOnly) {
      scan.ScanFilesOnly();
    } else if (!record.IsToolbar || !record.UninstallString.empty()) {
      scan.Scan();
    } else {
      scan.ScanToolbar(record.ToolbarCLSID);
      if (!scan.Cancelled()) scan.ScanFilesOnly();
    }
    SetConsoleCtrlHandler(OnConsoleBreak, FALSE);
    g_running.store(nullptr);
    if (scan.WasCancelled()) {
      WriteError(L"tavik-cli: scan: cancelled\n");
      exitCode = kFailed;
    } else {
      if (parsed->Has(L"--json"))
        PrintJson(subject.record, regs, files);
      else
        PrintTree(subject.record, regs, files);
      if (subject.journalId != 0) TRemovalJournal(JournalPath()).MarkScanned({subject.journalId});
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exitCode;
}

}  // namespace tavik::cli
