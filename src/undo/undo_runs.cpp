#include "undo/undo_runs.h"

#include <windows.h>

#include <algorithm>

#include "i18n/ext_ini_file.h"
#include "sys/app_data.h"
#include "sys/atomic_file.h"
#include "sys/file_ops.h"
#include "sys/file_read.h"
#include "sys/handles.h"
#include "sys/machine_data.h"
#include "undo/quarantine.h"

namespace tavik {

namespace {
constexpr uint64_t kMaxManifest = 256ull << 20;
}

namespace {

// Runs made before the store moved: each run folder of the user's old "<application data>\Tavik
// \Tavik Uninstaller\Undo" is moved into the store once (a run already there keeps its place),
// and the old folder goes when it is empty.
void MoveOldRuns(const std::wstring& store) {
  const std::wstring old = AppDataFolder();
  if (old.empty()) return;
  const std::wstring oldRoot = old + L"\\Undo";
  WIN32_FIND_DATAW entry;
  {
    UniqueFindHandle find(FindFirstFileW((oldRoot + L"\\*").c_str(), &entry));
    if (!find) return;
    do {
      const std::wstring name = entry.cFileName;
      if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
          (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsUndoRunId(name))
        continue;
      MoveFileExW((oldRoot + L"\\" + name).c_str(), (store + L"\\" + name).c_str(),
                  MOVEFILE_COPY_ALLOWED);
    } while (FindNextFileW(find.get(), &entry));
  }
  RemoveDirectoryW(oldRoot.c_str());
}

}  // namespace

TMachineDataFolder UndoStore() {
  TMachineDataFolder data = MachineDataFolder();
  if (!data) return data;
  TMachineDataFolder store;
  const std::wstring root = data.path + L"\\Undo";
  if (!CreateTrustedFolder(root)) {
    store.problem = root + L" cannot be made (error " + std::to_wstring(GetLastError()) + L")";
    return store;
  }
  if (!IsTrustedFolder(root, store.problem)) return store;
  static bool moved = false;
  if (!moved) {
    moved = true;
    MoveOldRuns(root);
  }
  store.path = root;
  return store;
}

std::wstring UndoRoot() { return UndoStore().path; }

TUndoRetention ReadUndoRetention(const std::wstring& dataFolder) {
  TUndoRetention retention;
  TExtIniFile ini;
  if (dataFolder.empty() || !ini.LoadFromFile(dataFolder + L"\\Settings.ini")) return retention;
  const int64_t days = ini.ReadInteger(L"Undo", L"KeepDays", retention.KeepDays);
  const int64_t megabytes =
      ini.ReadInteger(L"Undo", L"MaxMegabytes", int64_t(retention.MaxBytes >> 20));
  if (days >= 0 && days <= 100000) retention.KeepDays = uint32_t(days);
  if (megabytes >= 0 && megabytes <= (int64_t(1) << 40)) retention.MaxBytes = uint64_t(megabytes) << 20;
  return retention;
}

bool IsUndoRunId(const std::wstring& id) {
  if (id.empty() || id.size() > 40) return false;
  return std::all_of(id.begin(), id.end(),
                     [](wchar_t c) { return (c >= L'0' && c <= L'9') || c == L'-'; });
}

bool ReadUndoRun(const std::wstring& root, const std::wstring& id, TUndoManifest& manifest,
                 std::wstring& error) {
  if (!IsUndoRunId(id)) {
    error = L"\"" + id + L"\" is no run id";
    return false;
  }
  std::string bytes;
  if (root.empty() || !ReadWholeFile(root + L"\\" + id + L"\\" + kUndoManifestFile, bytes,
                                     ReadSharing::AllowWriters, kMaxManifest)) {
    error = L"there is no run " + id;
    return false;
  }
  if (!ReadUndoManifest(bytes, manifest, error)) return false;
  // What the run named after its last whole manifest; a torn last line is what it was writing
  // when it broke off, before that item moved.
  std::string journal;
  if (ReadWholeFile(root + L"\\" + id + L"\\" + kUndoJournalFile, journal,
                    ReadSharing::AllowWriters, kMaxManifest))
    ApplyUndoJournal(journal, manifest);
  manifest.Id = id;
  return true;
}

bool SaveUndoManifest(const std::wstring& root, const TUndoManifest& manifest) {
  const std::wstring folder = root + L"\\" + manifest.Id;
  if (!WriteFileAtomically(folder + L"\\" + kUndoManifestFile, UndoManifestText(manifest)))
    return false;
  const std::wstring journal = folder + L"\\" + kUndoJournalFile;
  return DeleteFileW(journal.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
}

std::vector<TUndoRunInfo> ListUndoRuns(const std::wstring& root) {
  std::vector<TUndoRunInfo> runs;
  if (root.empty()) return runs;
  WIN32_FIND_DATAW entry;
  UniqueFindHandle find(FindFirstFileW((root + L"\\*").c_str(), &entry));
  if (!find) return runs;
  do {
    const std::wstring name = entry.cFileName;
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) || !IsUndoRunId(name))
      continue;
    TUndoRunInfo run;
    run.Id = name;
    std::wstring error;
    run.Readable = ReadUndoRun(root, name, run.Manifest, error);
    if (!run.Readable) {
      // A run folder that has no manifest yet still ages by its folder's time.
      run.Manifest.Made = (uint64_t(entry.ftCreationTime.dwHighDateTime) << 32) |
                          entry.ftCreationTime.dwLowDateTime;
    }
    run.Bytes = PathFacts(root + L"\\" + name).size;
    runs.push_back(std::move(run));
  } while (FindNextFileW(find.get(), &entry));
  std::sort(runs.begin(), runs.end(), [](const TUndoRunInfo& a, const TUndoRunInfo& b) {
    return a.Manifest.Made != b.Manifest.Made ? a.Manifest.Made < b.Manifest.Made : a.Id < b.Id;
  });
  return runs;
}

std::vector<std::wstring> PurgeUndoRuns(const std::wstring& root, const TUndoRetention& retention,
                                        const std::wstring& keep) {
  std::vector<TUndoRunSize> sizes;
  for (const TUndoRunInfo& run : ListUndoRuns(root))
    sizes.push_back({run.Id, run.Manifest.Made, run.Bytes});
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = (uint64_t(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  std::vector<std::wstring> purged;
  for (const std::wstring& id : UndoRunsToPurge(sizes, ticks, retention, keep))
    if (DeleteFolderTree(root + L"\\" + id)) purged.push_back(id);
  return purged;
}

}  // namespace tavik
