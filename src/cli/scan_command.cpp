// tavik-cli scan: the leftover scan that an uninstall run makes for one program or a batch of
// programs, printed in the order of the leftover tree. It only reads the registry and the file
// system.
//
//   scan (--index N | --name "Display Name")... | --file PATH | --record FILE (--index N)...
//        | --journal ID   [--json]
//
// --index and --name may be given many times: the programs are scanned in that order as one
// batch, the way an uninstall run scans its programs, and printed one after the other (--json:
// an array of the objects that one program prints). A scan of a journaled program (its record
// from the journal of removed programs) that runs to its end marks the journal's entry as
// scanned.
#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "cli/json_writer.h"
#include "cli/record_json.h"
#include "inventory/installed_programs.h"
#include "leftovers/batch_scan.h"
#include "leftovers/regedit_scan.h"
#include "sys/file_read.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "uninstall/removal_journal.h"

namespace tavik::cli {

namespace {

constexpr uint64_t kMaxRecordFile = 64ull << 20;

// The batch Ctrl+C cancels; the console calls the handler on a thread of its own.
std::atomic<TLeftoverBatch*> g_running{nullptr};

BOOL WINAPI OnConsoleBreak(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (TLeftoverBatch* batch = g_running.load()) {
    batch->Cancel();
    return TRUE;
  }
  return FALSE;
}

struct ScanSubject {
  TSoftInfo record;
  bool filesOnly = false;  // forced uninstall of a file: no registry areas
  long long journalId = 0;  // the journal's entry the record comes from; 0: none
};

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
  json.Key("uninstall"); json.String(record.UninstallString);
  json.Key("icon"); json.String(record.DisplayIcon);
  if (!record.ForcedFile.empty()) {
    json.Key("file"); json.String(record.ForcedFile);
  }
  json.Key("view64"); json.Boolean(record.Is64Bit);
  json.EndObject();
}

std::wstring KeptKindText(TKeptItem::Kind kind) {
  switch (kind) {
    case TKeptItem::Kind::Key: return L"key";
    case TKeptItem::Kind::Value: return L"value";
    case TKeptItem::Kind::File: return L"file";
    case TKeptItem::Kind::Folder: return L"folder";
  }
  return L"";
}

// What the scan found as the program's and the safety gate kept, each with its reason.
void WriteKept(JsonWriter& json, const TKeptItemList& kept) {
  json.Key("kept");
  json.BeginArray();
  for (const TKeptItem& item : kept) {
    const bool registry = item.kind == TKeptItem::Kind::Key || item.kind == TKeptItem::Kind::Value;
    json.BeginObject();
    json.Key("kind"); json.String(KeptKindText(item.kind));
    if (registry) {
      TShowRegInfo shown{item.RootKey, item.KeyPath, item.ValueName, L"", 0, item.View64};
      json.Key("root"); json.String(RootName(item.RootKey));
      json.Key("key"); json.String(item.KeyPath);
      json.Key("value"); json.String(item.ValueName);
      json.Key("view64"); json.Boolean(item.View64);
      json.Key("text"); json.String(ItemText(shown));
    } else {
      json.Key("path"); json.String(item.Path);
      json.Key("text"); json.String(item.Path);
    }
    json.Key("reason"); json.String(item.ReasonText);
    json.Key("owner"); json.String(item.Owner);
    json.EndObject();
  }
  json.EndArray();
}

void WriteScanJson(JsonWriter& json, const TSoftInfo& record, const TShowRegInfoList& regs,
                   const TFileInfoList& files, const TKeptItemList& kept) {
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
  WriteKept(json, kept);
  json.EndObject();
}

void PrintTree(const TSoftInfo& record, const TShowRegInfoList& regs,
               const TFileInfoList& files, const TKeptItemList& kept) {
  std::wstring text = record.DisplayName + L"(" + CountText(regs.size() + files.size()) + L")\n";
  if (!regs.empty()) {
    text += L"  Registry(" + CountText(regs.size()) + L")\n";
    for (const TShowRegInfo& item : regs) text += L"    " + ItemText(item) + L"\n";
  }
  if (!files.empty()) {
    text += L"  File(" + CountText(files.size()) + L")\n";
    for (const TFileInfo& item : files) text += L"    " + FileItemText(item) + L"\n";
  }
  if (!kept.empty()) {
    text += L"  Kept(" + CountText(kept.size()) + L")\n";
    for (const TKeptItem& item : kept) {
      const bool registry =
          item.kind == TKeptItem::Kind::Key || item.kind == TKeptItem::Kind::Value;
      const TShowRegInfo shown{item.RootKey, item.KeyPath, item.ValueName, L"", 0, item.View64};
      text += L"    " + (registry ? ItemText(shown) : item.Path) + L"  (" + item.ReasonText +
              L")\n";
    }
  }
  text += std::to_wstring(regs.size()) + L" registry items, " + std::to_wstring(files.size()) +
          L" files and folders\n";
  WriteOut(text);
}

// One record the command line names: by index or by name in the installed programs, or by
// index in a saved list.
struct Wanted {
  bool byName = false;
  std::wstring text;
};

// Reads the command line; returns an exit code when it cannot.
std::optional<int> ParseScanArguments(const std::vector<std::wstring>& args, bool& json,
                                      std::vector<Wanted>& wanted, std::optional<std::wstring>& file,
                                      std::optional<std::wstring>& saved,
                                      std::optional<std::wstring>& journaled) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::wstring name = args[i], value;
    const size_t equals = name.find(L'=');
    const bool inlineValue = name.rfind(L"--", 0) == 0 && equals != std::wstring::npos;
    if (inlineValue) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    if (name == L"--json") {
      if (inlineValue) return UsageError(L"scan: option --json takes no value");
      json = true;
      continue;
    }
    if (name != L"--index" && name != L"--name" && name != L"--file" && name != L"--record" &&
        name != L"--journal") {
      if (name.rfind(L"-", 0) == 0) return UsageError(L"scan: unknown option " + name);
      return UsageError(L"scan: unexpected argument \"" + args[i] + L"\"");
    }
    if (!inlineValue) {
      if (i + 1 >= args.size()) return UsageError(L"scan: option " + name + L" needs a value");
      value = args[++i];
    }
    if (name == L"--index" || name == L"--name") {
      wanted.push_back({name == L"--name", value});
      continue;
    }
    std::optional<std::wstring>& once = name == L"--file"     ? file
                                        : name == L"--record" ? saved
                                                              : journaled;
    if (once) return UsageError(L"scan: option " + name + L" given twice");
    once = value;
  }
  const bool byName = std::any_of(wanted.begin(), wanted.end(), [](const Wanted& w) {
    return w.byName;
  });
  if ((journaled && (file || saved || !wanted.empty())) ||
      (file && (saved || !wanted.empty())) || (saved && (byName || wanted.empty())) ||
      (!file && !saved && !journaled && wanted.empty()))
    return UsageError(
        L"scan: give --index N or --name NAME (one or more), --file PATH, --record FILE "
        L"--index N (one or more), or --journal ID");
  return std::nullopt;
}

// Finds the records the command line names, in its order; returns an exit code when it cannot.
std::optional<int> ChooseSubjects(const std::vector<std::wstring>& args, bool& json,
                                  std::vector<ScanSubject>& subjects) {
  std::vector<Wanted> wanted;
  std::optional<std::wstring> file, saved, journaled;
  if (auto exit = ParseScanArguments(args, json, wanted, file, saved, journaled)) return exit;

  if (journaled) {
    auto id = ParseIndex(*journaled, 1ll << 40);
    if (!id) return UsageError(L"scan: bad journal id " + *journaled);
    for (TJournalEntry& entry : TRemovalJournal(JournalPath()).Read())
      if (entry.Id == *id) {
        subjects.push_back({std::move(entry.Record), false, entry.Id});
        return std::nullopt;
      }
    WriteError(L"tavik-cli: scan: the journal has no entry " + *journaled + L"\n");
    return kFailed;
  }

  if (file) {
    if (file->empty()) return UsageError(L"scan: --file needs a path");
    subjects.push_back({ForcedFileRecord(*file), true, 0});
    return std::nullopt;
  }
  if (saved) {
    std::string bytes;
    if (!ReadWholeFile(*saved, bytes, ReadSharing::AllowWriters, kMaxRecordFile)) {
      WriteError(L"tavik-cli: scan: cannot read " + *saved + L"\n");
      return kFailed;
    }
    for (const Wanted& w : wanted) {
      auto number = ParseIndex(w.text, 1ll << 40);
      if (!number) return UsageError(L"scan: bad index " + w.text);
      std::wstring error;
      auto record = RecordFromJson(bytes, *number, error);
      if (!record) {
        WriteError(L"tavik-cli: scan: " + *saved + L": " + error + L"\n");
        return kFailed;
      }
      subjects.push_back({std::move(*record), false, 0});
    }
    return std::nullopt;
  }
  TSoftInfoList list;
  CollectInstalledPrograms(list);
  for (const Wanted& w : wanted) {
    if (!w.byName) {
      auto number = ParseIndex(w.text, static_cast<long long>(list.size()) - 1);
      if (!number) {
        WriteError(L"tavik-cli: scan: no record " + w.text + L" (there are " +
                   std::to_wstring(list.size()) + L")\n");
        return kFailed;
      }
      subjects.push_back({*list[size_t(*number)], false, 0});
      continue;
    }
    // By name: a visible record first, then a hidden one.
    const TSoftInfo* found = nullptr;
    for (bool hidden : {false, true})
      for (const auto& record : list)
        if (found == nullptr && record->Hidden == hidden &&
            EqualsIgnoreCase(record->DisplayName, w.text))
          found = record.get();
    if (found == nullptr) {
      WriteError(L"tavik-cli: scan: no program named \"" + w.text + L"\"\n");
      return kFailed;
    }
    subjects.push_back({*found, false, 0});
  }
  return std::nullopt;
}

}  // namespace

int ScanCommand(const std::vector<std::wstring>& args) {
  bool json = false;
  std::vector<ScanSubject> subjects;
  if (auto exit = ChooseSubjects(args, json, subjects)) return *exit;

  // Shortcut resolution needs COM on this thread.
  HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  int exitCode = 0;
  {
    struct Scanned {
      TShowRegInfoList regs;
      TFileInfoList files;
      TKeptItemList kept;
    };
    std::vector<Scanned> results(subjects.size());
    TLeftoverBatch batch;
    g_running.store(&batch);
    SetConsoleCtrlHandler(OnConsoleBreak, TRUE);
    bool complete = true;
    for (size_t i = 0; i < subjects.size() && complete; ++i)
      complete = batch.ScanProgram(subjects[i].record, subjects[i].filesOnly, nullptr, nullptr,
                                   results[i].regs, results[i].files, &results[i].kept);
    SetConsoleCtrlHandler(OnConsoleBreak, FALSE);
    g_running.store(nullptr);
    if (!complete) {
      WriteError(L"tavik-cli: scan: cancelled\n");
      exitCode = kFailed;
    } else {
      if (json) {
        // One program prints its object; a batch an array of them, in the order given.
        JsonWriter writer;
        if (subjects.size() > 1) writer.BeginArray();
        for (size_t i = 0; i < subjects.size(); ++i)
          WriteScanJson(writer, subjects[i].record, results[i].regs, results[i].files,
                        results[i].kept);
        if (subjects.size() > 1) writer.EndArray();
        WriteOutUtf8(writer.Text() + "\n");
      } else {
        for (size_t i = 0; i < subjects.size(); ++i)
          PrintTree(subjects[i].record, results[i].regs, results[i].files, results[i].kept);
      }
      for (const ScanSubject& subject : subjects)
        if (subject.journalId != 0) TRemovalJournal(JournalPath()).MarkScanned({subject.journalId});
    }
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return exitCode;
}

}  // namespace tavik::cli
