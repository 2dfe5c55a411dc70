/*
 * Caches the registry lists the leftover scan reads, one set per registry view (32- or 64-bit), so
 * each list is read at most once however many steps ask for it. Each getter goes through ReadOnce:
 * a cached slot is returned at once, otherwise the read runs and its result is kept only when it
 * finished. A read interrupted by the stop test returns null and leaves the slot empty, so a later
 * call reads again. A key that does not open counts as a finished read with nothing in it.
 */
#include "leftovers/scan_index.h"

#include <unordered_map>

#include "leftovers/scan_index_read.h"
#include "leftovers/scan_rules.h"
#include "sys/handles.h"
#include "sys/text.h"

namespace tavik {

namespace {

constexpr wchar_t kClsids[] = L"SOFTWARE\\Classes\\CLSID";
constexpr wchar_t kClasses[] = L"Software\\Classes";  // below HKCU or HKLM
constexpr wchar_t kInterfaces[] = L"SOFTWARE\\Classes\\Interface";
constexpr wchar_t kTypeLibs[] = L"SOFTWARE\\Classes\\TypeLib";
constexpr wchar_t kAppIds[] = L"SOFTWARE\\Classes\\AppID";
constexpr wchar_t kServices[] = L"SYSTEM\\CurrentControlSet\\services";
constexpr wchar_t kAppPaths[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths";
constexpr wchar_t kEventLogs[2][64] = {L"SYSTEM\\CurrentControlSet\\services\\eventlog\\Application",
                                       L"SYSTEM\\CurrentControlSet\\services\\eventlog\\System"};
constexpr wchar_t kSoftware[] = L"SOFTWARE";

// Read-only access; KEY_WOW64_64KEY selects the 64-bit view, otherwise the process's default view
// is used.
REGSAM Access(bool view64) {
  return KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | (view64 ? KEY_WOW64_64KEY : 0);
}

UniqueKey Open(HKEY root, const wchar_t* path, bool view64) {
  UniqueKey key;
  if (RegOpenKeyExW(root, path, 0, Access(view64), key.put()) != ERROR_SUCCESS) key.reset();
  return key;
}

// HKEY_CURRENT_USER takes slot 0 and any other root slot 1.
int RootSlot(HKEY root) { return root == HKEY_CURRENT_USER ? 0 : 1; }

// Reads a part once: null when `read` was stopped (nothing is kept then).
template <typename Part, typename Read>
const Part* ReadOnce(std::optional<Part>& slot, Read&& read) {
  if (slot) return &*slot;
  Part part;
  // Reading into a local keeps a partial result out of the cache.
  if (!read(part)) return nullptr;
  slot = std::move(part);
  return &*slot;
}

// A list of subkeys with their values, or an unopened list when the key does not open.
const TKeyList* ReadKeyList(std::optional<TKeyList>& slot, HKEY root, const wchar_t* path,
                            bool view64, const TScanIndex::StopTest& stop) {
  // An unopened key returns true with Opened left false, so the empty list is cached and later
  // calls do not try the key again.
  return ReadOnce(slot, [&](TKeyList& list) {
    UniqueKey key = Open(root, path, view64);
    if (!key) return true;
    list.Opened = true;
    return scan_index::ReadKeyValues(key.get(), Access(view64), stop, list.Keys);
  });
}

}  // namespace

// The slots of one registry view; the arrays are indexed by RootSlot, and eventLogs by 0 for
// Application and 1 for System, matching kEventLogs.
struct TScanIndex::View {
  std::optional<std::vector<TClassIdEntry>> classIds;
  std::optional<std::vector<TClassEntry>> classes[2];  // by RootSlot
  std::optional<std::vector<std::optional<std::wstring>>> fileTypes[2];
  std::optional<std::vector<TInterfaceEntry>> interfaces;
  std::unordered_map<std::wstring, std::vector<std::wstring>> libraries;  // by folded id
  std::optional<TKeyList> appIds, services, appPaths, eventLogs[2];
  std::optional<std::vector<TVendorEntry>> vendors[2];
};

TScanIndex::TScanIndex() = default;
TScanIndex::~TScanIndex() = default;

// Views are created on first use; index 1 is the 64-bit view.
TScanIndex::View& TScanIndex::ViewOf(bool view64) {
  std::unique_ptr<View>& view = views_[view64 ? 1 : 0];
  if (!view) view = std::make_unique<View>();
  return *view;
}

const std::vector<TClassIdEntry>* TScanIndex::ClassIds(bool view64, const StopTest& stop) {
  return ReadOnce(ViewOf(view64).classIds, [&](std::vector<TClassIdEntry>& part) {
    UniqueKey key = Open(HKEY_LOCAL_MACHINE, kClsids, view64);
    return !key || scan_index::ReadClassIds(key.get(), Access(view64), stop, part);
  });
}

const std::vector<TClassEntry>* TScanIndex::Classes(HKEY root, bool view64,
                                                    const StopTest& stop) {
  const int slot = RootSlot(root);
  return ReadOnce(ViewOf(view64).classes[slot], [&](std::vector<TClassEntry>& part) {
    UniqueKey key = Open(root, kClasses, view64);
    return !key || scan_index::ReadClasses(key.get(), Access(view64), stop, part);
  });
}

const std::vector<std::optional<std::wstring>>* TScanIndex::FileTypeClasses(
    HKEY root, bool view64, const StopTest& stop) {
  // File types are read against the class list, so that list is fetched or read first, and a
  // stopped class read stops this one too.
  const std::vector<TClassEntry>* classes = Classes(root, view64, stop);
  if (classes == nullptr) return nullptr;
  const int slot = RootSlot(root);
  return ReadOnce(ViewOf(view64).fileTypes[slot],
                  [&](std::vector<std::optional<std::wstring>>& part) {
                    UniqueKey key = Open(root, kClasses, view64);
                    if (!key) {
                      // With no classes key the result still has one empty entry per class,
                      // keeping it parallel to the class list.
                      part.assign(classes->size(), std::nullopt);
                      return true;
                    }
                    return scan_index::ReadFileTypeClasses(key.get(), Access(view64), *classes,
                                                           stop, part);
                  });
}

const std::vector<TInterfaceEntry>* TScanIndex::Interfaces(bool view64, const StopTest& stop) {
  return ReadOnce(ViewOf(view64).interfaces, [&](std::vector<TInterfaceEntry>& part) {
    UniqueKey key = Open(HKEY_LOCAL_MACHINE, kInterfaces, view64);
    return !key || scan_index::ReadInterfaces(key.get(), Access(view64), stop, part);
  });
}

const std::vector<std::wstring>& TScanIndex::LibraryFiles(const std::wstring& libraryId,
                                                          bool view64) {
  // try_emplace adds an empty list before any read, so a type library that fails to open is cached
  // as empty and not retried; there is no stop test here. The returned reference stays valid as
  // later entries are added, since unordered_map keeps element references across rehashing.
  auto [entry, added] = ViewOf(view64).libraries.try_emplace(AsciiLower(libraryId));
  if (added) {
    if (UniqueKey libraries = Open(HKEY_LOCAL_MACHINE, kTypeLibs, view64)) {
      UniqueKey library;
      // The id is opened as given while the cache key is folded, so ids differing only in case
      // share one entry.
      if (RegOpenKeyExW(libraries.get(), libraryId.c_str(), 0, Access(view64), library.put()) ==
          ERROR_SUCCESS)
        scan_index::ReadLibraryFiles(library.get(), Access(view64), entry->second);
    }
  }
  return entry->second;
}

const TKeyList* TScanIndex::AppIds(bool view64, const StopTest& stop) {
  return ReadKeyList(ViewOf(view64).appIds, HKEY_LOCAL_MACHINE, kAppIds, view64, stop);
}

const TKeyList* TScanIndex::Services(bool view64, const StopTest& stop) {
  return ReadKeyList(ViewOf(view64).services, HKEY_LOCAL_MACHINE, kServices, view64, stop);
}

const TKeyList* TScanIndex::AppPaths(bool view64, const StopTest& stop) {
  return ReadKeyList(ViewOf(view64).appPaths, HKEY_LOCAL_MACHINE, kAppPaths, view64, stop);
}

const TKeyList* TScanIndex::EventLogSources(bool system, bool view64, const StopTest& stop) {
  return ReadKeyList(ViewOf(view64).eventLogs[system ? 1 : 0], HKEY_LOCAL_MACHINE,
                     kEventLogs[system ? 1 : 0], view64, stop);
}

const std::vector<TVendorEntry>* TScanIndex::Vendors(HKEY root, bool view64,
                                                     const StopTest& stop) {
  return ReadOnce(ViewOf(view64).vendors[RootSlot(root)], [&](std::vector<TVendorEntry>& part) {
    UniqueKey key = Open(root, kSoftware, view64);
    return !key || scan_index::ReadVendors(key.get(), Access(view64), stop, part);
  });
}

}  // namespace tavik
