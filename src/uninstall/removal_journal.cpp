#include "uninstall/removal_journal.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "cli/json_reader.h"
#include "cli/record_json.h"
#include "cli/record_output.h"
#include "sys/app_data.h"
#include "sys/atomic_file.h"
#include "sys/file_read.h"
#include "sys/machine_data.h"

namespace tavik {

namespace {

std::wstring NowText() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  wchar_t text[32];
  swprintf(text, 32, L"%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay,
           now.wHour, now.wMinute, now.wSecond);
  return text;
}

// One writer at a time, across the program's processes.
class JournalLock {
 public:
  JournalLock() : mutex_(CreateMutexW(nullptr, FALSE, L"Local\\TavikUninstallerJournal")) {
    if (mutex_ != nullptr) {
      const DWORD waited = WaitForSingleObject(mutex_, 10000);
      owned_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
  }
  ~JournalLock() {
    if (owned_) ReleaseMutex(mutex_);
    if (mutex_ != nullptr) CloseHandle(mutex_);
  }
  JournalLock(const JournalLock&) = delete;
  JournalLock& operator=(const JournalLock&) = delete;
  bool Held() const { return owned_; }

 private:
  HANDLE mutex_;
  bool owned_ = false;
};

}  // namespace

std::wstring JournalPath() {
  const TMachineDataFolder folder = MachineDataFolder();
  if (!folder) return {};
  const std::wstring path = folder.path + L"\\Journal.json";
  // The journal of the old per-user place moves here once, unless there is one here already.
  static bool moved = false;
  if (!moved) {
    moved = true;
    const std::wstring old = AppDataFolder();
    if (!old.empty())
      MoveFileExW((old + L"\\Journal.json").c_str(), path.c_str(), MOVEFILE_COPY_ALLOWED);
  }
  return path;
}

std::string JournalText(const std::vector<TJournalEntry>& entries) {
  JsonWriter json;
  json.BeginArray();
  for (const TJournalEntry& entry : entries) {
    json.BeginObject();
    cli::WriteRecordFields(json, cli::IndexedRecord{size_t(entry.Id), &entry.Record});
    json.Key("Journaled");
    json.String(entry.Journaled);
    json.Key("Scanned");
    json.Boolean(entry.Scanned);
    json.EndObject();
  }
  json.EndArray();
  return json.Text() + "\n";
}

std::vector<TJournalEntry> ParseJournal(std::string_view text) {
  std::vector<TJournalEntry> entries;
  std::string error;
  const std::optional<JsonValue> document = ParseJson(text, error);
  if (!document || document->kind != JsonValue::Kind::Array) return entries;
  for (const JsonValue& element : document->array) {
    const JsonValue* id = element.Member(L"Index");
    if (element.kind != JsonValue::Kind::Object || id == nullptr ||
        id->kind != JsonValue::Kind::Number || id->number < 0 || id->number > 9.0e15)
      continue;
    TJournalEntry entry;
    entry.Id = (long long)id->number;
    entry.Record = cli::RecordFromJsonObject(element);
    if (const JsonValue* v = element.Member(L"Journaled"); v && v->kind == JsonValue::Kind::String)
      entry.Journaled = v->string;
    if (const JsonValue* v = element.Member(L"Scanned"); v && v->kind == JsonValue::Kind::Boolean)
      entry.Scanned = v->boolean;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<TJournalEntry> TRemovalJournal::Read() const {
  if (path_.empty()) return {};
  std::string bytes;
  if (!ReadWholeFile(path_, bytes, ReadSharing::DenyWriters, 64ull << 20)) return {};
  return ParseJournal(bytes);
}

template <class Change>
bool TRemovalJournal::Rewrite(Change change) const {
  if (path_.empty()) return false;
  JournalLock lock;
  if (!lock.Held()) return false;
  std::vector<TJournalEntry> entries = Read();
  change(entries);
  return WriteFileAtomically(path_, JournalText(entries));
}

std::vector<long long> TRemovalJournal::Add(const std::vector<const TSoftInfo*>& records) const {
  std::vector<long long> ids;
  const bool written = Rewrite([&](std::vector<TJournalEntry>& entries) {
    long long next = 1;
    for (const TJournalEntry& entry : entries) next = std::max(next, entry.Id + 1);
    const std::wstring now = NowText();
    for (const TSoftInfo* record : records) {
      if (record == nullptr) continue;
      TJournalEntry entry;
      entry.Id = next++;
      entry.Journaled = now;
      entry.Record = *record;
      ids.push_back(entry.Id);
      entries.push_back(std::move(entry));
    }
    // The oldest scanned entries go once there are more than are kept.
    size_t scanned = size_t(std::count_if(entries.begin(), entries.end(),
                                          [](const TJournalEntry& e) { return e.Scanned; }));
    for (auto it = entries.begin(); it != entries.end() && scanned > kKeptScanned;) {
      if (it->Scanned) {
        it = entries.erase(it);
        --scanned;
      } else {
        ++it;
      }
    }
  });
  if (!written) ids.clear();
  return ids;
}

bool TRemovalJournal::MarkScanned(const std::vector<long long>& ids) const {
  return Rewrite([&](std::vector<TJournalEntry>& entries) {
    for (TJournalEntry& entry : entries)
      if (std::find(ids.begin(), ids.end(), entry.Id) != ids.end()) entry.Scanned = true;
  });
}

std::vector<TJournalEntry> TRemovalJournal::PendingScans() const {
  std::vector<TJournalEntry> pending;
  for (TJournalEntry& entry : Read())
    if (!entry.Scanned) pending.push_back(std::move(entry));
  return pending;
}

}  // namespace tavik
