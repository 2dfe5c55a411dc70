#include "inventory/installed_programs.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "inventory/app_frame.h"
#include "inventory/toolbar_rules.h"
#include "inventory/toolbars.h"
#include "inventory/uninstall_entry.h"
#include "sys/folder_presence.h"
#include "sys/folders.h"
#include "sys/key_identity.h"
#include "sys/key_values.h"
#include "sys/locale.h"
#include "sys/parallel_for.h"
#include "sys/registry.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

// The most names ReadEntry asks one key for.
constexpr size_t kEntryValueNames = 14;
// Each key costs a dozen registry calls and a folder look-up, nearly all of it waiting on the
// system (under Wine, round trips to its server), so keys are read by up to kReaders threads
// side by side, one for each kCallsPerReader calls of work.
constexpr unsigned kReaders = 4;
constexpr size_t kCallsPerKey = 12;
constexpr size_t kCallsPerReader = 100;

std::wstring StringValue(const TKeyValues& values, const wchar_t* name) {
  std::wstring value;
  values.String(name, value);
  return value;
}

int64_t IntegerValue(const TKeyValues& values, const wchar_t* name) {
  int64_t value = 0;
  values.Integer(name, value);
  return value;
}

// What every key of one walk reads with: the time, the user's formats, and the folders seen.
struct WalkContext {
  TDateTime now;
  RecordFormats formats;
  TFolderPresence folders;
};

// Reads one candidate entry; nothing when it is not a program.
std::unique_ptr<TSoftInfo> ReadEntry(const TKeyValues& key, std::wstring_view rootName,
                                     const std::wstring& keyPath, bool view64,
                                     WalkContext& context) {
  UninstallEntryValues values;
  values.DisplayName = StringValue(key, L"DisplayName");
  if (Trim(values.DisplayName).empty()) return nullptr;
  values.UninstallString = StringValue(key, L"UninstallString");
  values.Publisher = StringValue(key, L"Publisher");
  values.SystemComponent = IntegerValue(key, L"SystemComponent");
  if (WantsCachedPackage(values, keyPath))
    values.UninstallString = FindCachedMsiPackage(StringValue(key, L"InstallSource"));
  if (IsSkippedEntry(Trim(values.DisplayName), values.UninstallString, values.Publisher))
    return nullptr;

  values.HelpLink = StringValue(key, L"HelpLink");
  values.DisplayVersion = StringValue(key, L"DisplayVersion");
  values.URLInfoAbout = StringValue(key, L"URLInfoAbout");
  values.URLUpdateInfo = StringValue(key, L"URLUpdateInfo");
  values.InstallDate = StringValue(key, L"InstallDate");
  values.InstallLocation = StringValue(key, L"InstallLocation");
  values.DisplayIcon = StringValue(key, L"DisplayIcon");
  values.Readme = StringValue(key, L"Readme");
  values.EstimatedSize = IntegerValue(key, L"EstimatedSize");

  auto record = BuildSoftInfo(values, rootName, keyPath, view64, context.now, context.formats);
  auto isFolder = [&](const std::wstring& path) { return context.folders.DirectoryExists(path); };
  if (!record->InstallLocation.empty() && !isFolder(record->InstallLocation))
    record->InstallLocation = CleanFolderPath(record->InstallLocation, isFolder);
  return record;
}

std::wstring_view RootName(HKEY root) {
  return root == HKEY_LOCAL_MACHINE ? L"HKEY_LOCAL_MACHINE" : L"HKEY_CURRENT_USER";
}

// What one key of the walk gave: the program it describes, if any, how many subkeys it has and,
// once listed, their names, with the key kept open to open them.
struct CandidateKey {
  std::unique_ptr<TSoftInfo> record;
  long subkeyCount = 0;  // -1: not known
  std::vector<std::wstring> subkeys;
  UniqueKey handle;
};

// The walk over one root's Uninstall key in one view: its programs in the order of discovery, and
// the names of the Uninstall key's own subkeys.
struct UninstallWalk {
  HKEY root;
  bool view64;
  // The walk (by index) over the same key in the other view, when the views share it: its
  // records are taken again instead of being read twice.
  std::optional<size_t> sameKeyAs = std::nullopt;
  std::vector<std::unique_ptr<TSoftInfo>> records = {};
  std::vector<std::wstring> entryNames = {};
};

// Opens the key (once, for its values and later its subkeys) and reads its values: `name` below
// the open key `parent`, or `keyPath` below the root when there is no parent. Names below an open
// key are found by the registry in one step, where a full path is walked from the root (and
// redirected) each time.
CandidateKey ReadCandidateKey(HKEY root, HKEY parent, const std::wstring& name,
                              const std::wstring& keyPath, bool view64, WalkContext& context) {
  CandidateKey candidate;
  UniqueKey key;
  if (!parent)
    key = OpenRegKey(root, keyPath, view64);
  else if (RegOpenKeyExW(parent, name.c_str(), 0,
                         KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | ViewFlag(view64),
                         key.put()) != ERROR_SUCCESS)
    key.reset();
  if (!key) return candidate;
  const TKeyValues values(key.get(), kEntryValueNames);
  candidate.record = ReadEntry(values, RootName(root), keyPath, view64, context);
  candidate.subkeyCount = values.SubkeyCount();
  // A key counted without subkeys (most entries) is not asked for them.
  if (candidate.subkeyCount != 0) candidate.handle = std::move(key);
  return candidate;
}

void ListSubkeys(CandidateKey& key) {
  if (key.handle) EnumerateSubkeyNames(key.handle.get(), key.subkeys);
  if (key.subkeys.empty()) key.handle.reset();
}

// How many threads share `count` steps of `perStep` calls each: one per kCallsPerReader calls,
// at most kReaders. A thread costs more to start than a few calls take.
unsigned ReadersFor(size_t count, size_t perStep = 1) {
  const size_t calls = count * perStep;
  return unsigned(std::clamp<size_t>(calls / kCallsPerReader, 1, kReaders));
}

// Reads the walks side by side, breadth first from each Uninstall key: every key at any depth is
// a candidate. The keys of one level of every walk are read together, each by whichever reader
// is free, and are then taken in their order, so each walk's records come out in the order that
// reading its keys one after the other would give.
void ReadUninstallWalks(std::vector<UninstallWalk>& walks) {
  WalkContext context;
  context.now = LocalNow();
  context.formats.decimalSeparator = UserDecimalSeparator();
  context.formats.shortDate = FormatShortDate;

  struct Pending {
    size_t walk;
    HKEY parent;  // open in the level above; null for the Uninstall keys themselves
    std::wstring name;
    std::wstring path;
  };
  std::vector<Pending> level;
  for (size_t w = 0; w < walks.size(); ++w)
    if (!walks[w].sameKeyAs) level.push_back({w, nullptr, L"", kUninstallKeyPath});
  // The keys read last, kept open while the keys below them are read.
  std::vector<CandidateKey> above;
  for (bool top = true; !level.empty(); top = false) {
    std::vector<CandidateKey> keys(level.size());
    ParallelFor(level.size(), ReadersFor(level.size(), kCallsPerKey), [&](size_t i) {
      const UninstallWalk& walk = walks[level[i].walk];
      keys[i] = ReadCandidateKey(walk.root, level[i].parent, level[i].name, level[i].path,
                                 walk.view64, context);
    });
    // Most keys have no subkeys; the Uninstall keys have one per program, listed one call each:
    // each key's list by one thread when they are long.
    size_t subkeys = 0;
    std::vector<size_t> parents;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!keys[i].handle) continue;
      parents.push_back(i);
      subkeys += keys[i].subkeyCount > 0 ? size_t(keys[i].subkeyCount) : kCallsPerReader;
    }
    ParallelFor(parents.size(), std::min(ReadersFor(subkeys), unsigned(parents.size())),
                [&](size_t p) { ListSubkeys(keys[parents[p]]); });
    std::vector<Pending> below;
    for (size_t i = 0; i < level.size(); ++i) {
      UninstallWalk& walk = walks[level[i].walk];
      if (keys[i].record) walk.records.push_back(std::move(keys[i].record));
      const HKEY parent = keys[i].handle.get();
      for (const auto& name : keys[i].subkeys)
        below.push_back({level[i].walk, parent, name, level[i].path + L'\\' + name});
      if (top) walk.entryNames = keys[i].subkeys;
    }
    above.swap(keys);
    level.swap(below);
  }
  // A record depends on the values, the file system and the view flag only.
  for (UninstallWalk& walk : walks) {
    if (!walk.sameKeyAs) continue;
    const UninstallWalk& read = walks[*walk.sameKeyAs];
    for (const auto& record : read.records) {
      walk.records.push_back(std::make_unique<TSoftInfo>(*record));
      walk.records.back()->Is64Bit = walk.view64;
    }
    walk.entryNames = read.entryNames;
  }
}

// Whether HKEY_CURRENT_USER's Uninstall key is one key in both views (HKEY_CURRENT_USER\Software
// is shared on 64-bit Windows and under Wine); false when the system cannot tell.
bool UserEntriesShared() {
  UniqueKey user32 = OpenRegKey(HKEY_CURRENT_USER, kUninstallKeyPath, false, KEY_QUERY_VALUE);
  UniqueKey user64 = OpenRegKey(HKEY_CURRENT_USER, kUninstallKeyPath, true, KEY_QUERY_VALUE);
  return user32 && user64 && IsSameRegistryKey(user32.get(), user64.get());
}

// One registry pass: the records of the machine's walk and then of the user's, appended to the
// list, and the duplicate filter over the whole list.
size_t AppendPass(TSoftInfoList& list, UninstallWalk& machine, UninstallWalk& user) {
  for (UninstallWalk* walk : {&machine, &user})
    for (auto& record : walk->records) list.push_back(std::move(record));
  FilterDuplicates(list);
  return list.size();
}

}  // namespace

std::wstring FindCachedMsiPackage(const std::wstring& folder) {
  // Without a folder the search would look at the root of the current drive.
  if (folder.empty()) return {};
  std::wstring base = folder;
  if (base.back() != L'\\' && base.back() != L'/') base += L'\\';
  WIN32_FIND_DATAW data;
  UniqueFindHandle find(FindFirstFileW((base + L"*.msi").c_str(), &data));
  if (!find) return {};
  do {
    // The pattern also meets short names; only a long name ending in .msi is a package.
    if (EndsWithIgnoreCase(data.cFileName, L".msi")) return base + data.cFileName;
  } while (FindNextFileW(find.get(), &data));
  return {};
}

size_t EnumerateUninstallEntries(TSoftInfoList& list, bool view64) {
  std::vector<UninstallWalk> walks;
  walks.push_back({HKEY_LOCAL_MACHINE, view64});
  walks.push_back({HKEY_CURRENT_USER, view64});
  ReadUninstallWalks(walks);
  return AppendPass(list, walks[0], walks[1]);
}

void CollectInstalledPrograms(TSoftInfoList& list) {
  const bool wow64 = IsWow64();
  // Both views are read side by side, then passed through in their order.
  std::vector<UninstallWalk> walks;
  walks.push_back({HKEY_LOCAL_MACHINE, false});
  walks.push_back({HKEY_CURRENT_USER, false});
  if (wow64) {
    walks.push_back({HKEY_LOCAL_MACHINE, true});
    walks.push_back({HKEY_CURRENT_USER, true});
    // The user's entries are the same in both views: read once, listed twice as before (the
    // second copy is hidden by the duplicate filter).
    if (UserEntriesShared()) walks[3].sameKeyAs = 1;
  }
  ReadUninstallWalks(walks);
  // IsFirefoxInstalled, from the names the machine's walk listed in the program's own view.
  const bool firefox = std::any_of(walks[0].entryNames.begin(), walks[0].entryNames.end(),
                                   [](const std::wstring& name) { return NamesFirefox(name); });
  AppendPass(list, walks[0], walks[1]);
  if (wow64) AppendPass(list, walks[2], walks[3]);
  // The registry's programs are the first `programs` records; browser toolbars and extensions
  // join after them and are matched against those records.
  const size_t programs = list.size();
  EnumerateToolbars(list, false, firefox);
  if (wow64) EnumerateToolbars(list, true, false);
  MatchToolbars(list, programs);
}

}  // namespace tavik
