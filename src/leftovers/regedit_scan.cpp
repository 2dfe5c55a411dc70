/*
 * Finds what a program left in the registry, to be listed and deleted. It turns value data into
 * text and derives a search key from the program's install folder, refusing shared or system
 * folders. TRegeditScanClasses is set up by Init with the caller's result lists. AddKey and
 * AddValue then map classes-root paths to their real place and ask a safety gate, made lazily per
 * Init. Refused items go to a de-duplicated kept list; allowed ones go into group lists and the
 * flat results once per key or value and view. Long walks pump messages at most once per tick, and
 * Cancel stops them.
 */
#include "leftovers/regedit_scan.h"

#include <shlobj.h>

#include "controls/message_loop.h"
#include "leftovers/safety_rules.h"
#include "leftovers/ownership_map.h"
#include "leftovers/scan_rules.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/registry.h"
#include "sys/text.h"

namespace tavik {

// String data is cut at the first NUL or at the end of the data, so unterminated strings still
// read. DWORD data is read as signed: 0xFFFFFFFF gives "-1". Any other type is read as text in the
// ANSI code page up to its first zero byte, and data that starts with a zero byte gives "".
std::wstring ValueTextFromData(DWORD type, const BYTE* data, DWORD size) {
  switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      const auto* text = reinterpret_cast<const wchar_t*>(data);
      // With an odd byte count the last byte is dropped.
      size_t length = size / sizeof(wchar_t);
      size_t end = 0;
      while (end < length && text[end] != L'\0') ++end;
      return std::wstring(text, end);
    }
    case REG_DWORD: {
      if (size < sizeof(DWORD)) return {};
      int32_t number;
      memcpy(&number, data, sizeof(number));
      return std::to_wstring(number);
    }
    default: {
      DWORD end = 0;
      while (end < size && data[end] != 0) ++end;
      if (end == 0) return {};
      int length = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), int(end),
                                       nullptr, 0);
      if (length <= 0) return {};
      std::wstring text(size_t(length), L'\0');
      MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(data), int(end), text.data(),
                          length);
      return text;
    }
  }
}

namespace {

// The names of a key's subkeys and its values with their data, read at once.
struct KeyContents {
  std::vector<std::wstring> subkeys;
  struct Value {
    std::wstring name;
    std::wstring text;
  };
  std::vector<Value> values;
};

// Measures the key, then enumerates subkeys and then values into shared buffers. A failed measure
// gives empty contents. Enumeration stops at the first status other than success or
// ERROR_MORE_DATA, which ends the list normally at ERROR_NO_MORE_ITEMS.
KeyContents ReadKeyContents(HKEY key) {
  KeyContents contents;
  DWORD subkeyCount = 0, maxSubkey = 0, valueCount = 0, maxValueName = 0, maxData = 0;
  if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeyCount, &maxSubkey, nullptr,
                       &valueCount, &maxValueName, &maxData, nullptr, nullptr) != ERROR_SUCCESS)
    return contents;
  // RegQueryInfoKeyW reports name lengths without the terminating null, so two extra characters
  // are allowed.
  std::vector<wchar_t> name(std::max(maxSubkey, maxValueName) + 2);
  contents.subkeys.reserve(subkeyCount);
  for (DWORD i = 0;; ++i) {
    DWORD length = DWORD(name.size());
    LONG status = RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) {
      name.resize(name.size() * 2);
      // Both counters are unsigned, so --i at 0 wraps and the loop's ++i brings it back to 0. The
      // same index is read again with the doubled buffer.
      --i;
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    contents.subkeys.emplace_back(name.data(), length);
  }
  std::vector<BYTE> data(maxData + 2);
  contents.values.reserve(valueCount);
  for (DWORD i = 0;; ++i) {
    DWORD length = DWORD(name.size());
    DWORD type = 0, size = DWORD(data.size());
    LONG status = RegEnumValueW(key, i, name.data(), &length, nullptr, &type, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      // A value grew since the key was measured: measure again and retry this index.
      name.resize(name.size() * 2);
      // The buffer is grown to at least the size the call reported, plus two bytes.
      data.resize(std::max<size_t>(data.size() * 2, size + 2));
      --i;
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    contents.values.push_back({std::wstring(name.data(), length),
                               ValueTextFromData(type, data.data(), size)});
  }
  return contents;
}

}  // namespace

// The first call only measures the value; a missing value gives "". Up to four reads follow, each
// grown to the size the last call reported, so a value that keeps growing gives "".
std::wstring ReadValueText(HKEY key, const std::wstring& valueName) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return {};
  std::vector<BYTE> data(size + 2);
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD got = DWORD(data.size());
    LONG status = RegQueryValueExW(key, valueName.c_str(), nullptr, &type, data.data(), &got);
    if (status == ERROR_SUCCESS) return ValueTextFromData(type, data.data(), got);
    if (status != ERROR_MORE_DATA) return {};
    data.resize(got + 2);
  }
  return {};
}

// --- search key

std::vector<std::wstring> ProtectedFolders() {
  // Each entry is lower-cased and ends in one backslash; a folder that cannot be found stays ""
  // rather than becoming "\".
  auto folder = [](std::wstring path) {
    if (path.empty()) return path;
    path = AsciiLower(path);
    if (path.back() != L'\\') path += L'\\';
    return path;
  };
  // The list order is: Documents, then the Windows, system and temporary folders, then the `after`
  // folders, an empty entry, and the `last` folders.
  const int before[] = {CSIDL_PERSONAL};
  const int after[] = {CSIDL_INTERNET_CACHE, CSIDL_COOKIES,     CSIDL_HISTORY,
                       CSIDL_RECENT,         CSIDL_DESKTOPDIRECTORY, CSIDL_PROGRAMS,
                       CSIDL_FAVORITES,      CSIDL_STARTUP,     CSIDL_APPDATA,
                       CSIDL_LOCAL_APPDATA};
  const int last[] = {CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILES_COMMON, CSIDL_STARTMENU,
                      CSIDL_COMMON_APPDATA};
  std::vector<std::wstring> folders;
  for (int csidl : before) folders.push_back(folder(SpecialFolderPath(csidl)));
  folders.push_back(folder(WindowsFolder()));
  folders.push_back(folder(SystemFolder()));
  folders.push_back(folder(TempFolder()));
  for (int csidl : after) folders.push_back(folder(SpecialFolderPath(csidl)));
  folders.emplace_back();  // an entry the list has always kept empty
  for (int csidl : last) folders.push_back(folder(SpecialFolderPath(csidl)));
  return folders;
}

namespace {

// Folders that hold many programs or the system itself; a search key made of one of them would
// match every program's registrations.
bool IsSharedFolder(const std::wstring& key) {
  if (key.size() <= 3) return true;  // "c:\" and shorter
  if (StartsWith(key, L"\\\\")) {
    // "\\server\share\" and "\\?\c:\" name no program.
    size_t slashes = 0;
    // "\\server\share\" has four backslashes and "\\server\share\app\" has five, so only the
    // second can name a program's folder.
    for (wchar_t c : key) slashes += c == L'\\';
    if (slashes <= 4) return true;
  }
  // Keys are compared for equality only, so a folder inside one of these (such as "c:\program
  // files\app\") is not treated as shared.
  std::vector<std::wstring> shared = ProtectedFolders();
  for (int csidl : {CSIDL_PROGRAM_FILESX86, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_WINDOWS,
                    CSIDL_SYSTEMX86, CSIDL_COMMON_PROGRAMS, CSIDL_COMMON_STARTMENU,
                    CSIDL_COMMON_DESKTOPDIRECTORY, CSIDL_COMMON_DOCUMENTS, CSIDL_PROFILE})
    shared.push_back(SearchKeyText(SpecialFolderPath(csidl)));
  shared.push_back(SearchKeyText(EnvironmentVariable(L"ProgramW6432")));
  shared.push_back(SearchKeyText(EnvironmentVariable(L"CommonProgramW6432")));
  for (const std::wstring& folder : shared)
    if (!folder.empty() && folder == key) return true;
  // The folder of every user's profile ("c:\users\") holds no program either.
  std::wstring profile = SearchKeyText(SpecialFolderPath(CSIDL_PROFILE));
  if (profile.size() > 1) {
    size_t slash = profile.rfind(L'\\', profile.size() - 2);
    if (slash != std::wstring::npos && key == profile.substr(0, slash + 1)) return true;
  }
  return false;
}

}  // namespace

// Gives "" whenever the location cannot stand for one program's folder alone.
std::wstring DeriveSearchKey(const std::wstring& installLocation) {
  if (installLocation.empty()) return {};
  // The registry may keep the location as expandable text.
  std::wstring folder = ExpandedEnvironmentText(installLocation);
  DWORD attributes = GetFileAttributesW(folder.c_str());
  // A location naming an existing file is taken as that file's folder: "C:\App\app.exe" becomes
  // "C:\App".
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    size_t slash = folder.rfind(L'\\');
    folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
  }
  // "C:\App\\", "C:/App" and "C:\App\." are all the folder C:\App.
  const std::wstring normalised = NormalisedLongPath(folder);
  if (normalised.empty() || IsRootPath(normalised)) return {};
  // A folder for which IsSameOrInside holds against any of SystemKnownFolders() gives no key.
  for (const std::wstring& known : SystemKnownFolders())
    if (IsSameOrInside(known, normalised)) return {};
  std::wstring key = SearchKeyText(normalised);
  if (key.empty() || IsSharedFolder(key)) return {};
  std::wstring bare = folder;
  while (bare.size() > 3 && bare.back() == L'\\') bare.pop_back();
  if (!IsSafeFolder(bare)) return {};
  return key;
}

// "C:\App\x.exe" gives the name "x.exe" and the location "C:\App\". A bare file name gives an
// empty location. Both kinds of slash are accepted.
TSoftInfo ForcedFileRecord(const std::wstring& path) {
  TSoftInfo record;
  const size_t slash = path.find_last_of(L"\\/");
  record.DisplayName = slash == std::wstring::npos ? path : path.substr(slash + 1);
  record.InstallLocation = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
  record.ForcedFile = path;
  return record;
}

// --- the scanner

TRegeditScanClasses::TRegeditScanClasses()
    : regList_(&ownRegList_), fileList_(&ownFileList_) {}

// Clear empties the result lists, which are the caller's when Init was given them, so a caller
// reads them before the scanner is destroyed.
TRegeditScanClasses::~TRegeditScanClasses() { Clear(); }

// Null lists fall back to the scanner's own. A forced file gets no search key here; the gate
// supplies it in Gate().
void TRegeditScanClasses::Init(TShowRegInfoList* regList, TFileInfoList* fileList, HWND owner,
                               const TSoftInfo& record, HIMAGELIST imageList) {
  regList_ = regList != nullptr ? regList : &ownRegList_;
  fileList_ = fileList != nullptr ? fileList : &ownFileList_;
  owner_ = owner;
  imageList_ = imageList;
  record_ = record;
  uninstallKeyPath_ = record.KeyPath;
  searchKey_ = record.ForcedFile.empty() ? DeriveSearchKey(record.InstallLocation) : std::wstring();
  // A program that records no install folder: the folder of its uninstaller or icon program,
  // when that is a folder of its own.
  if (searchKey_.empty() && record.ForcedFile.empty())
    for (const std::wstring* command : {&record.UninstallString, &record.DisplayIcon}) {
      const std::wstring folder = ProgramFolderOf(*command);
      if (folder.empty()) continue;
      searchKey_ = DeriveSearchKey(folder);
      if (!searchKey_.empty()) break;
    }
  // The gate and the own index are dropped, so the next use builds them for this record.
  gate_.reset();
  ownIndex_.reset();
}

// For a forced file, searchKey_ stays empty until the first call to Gate().
TSafetyGate& TRegeditScanClasses::Gate() {
  if (!gate_) {
    gate_ = std::make_unique<TSafetyGate>(&record_, map_);
    // A forced uninstall's file: the gate knows which folder, if any, is its program's.
    if (!record_.ForcedFile.empty()) searchKey_ = gate_->OwnerFolder();
  }
  return *gate_;
}

// The identity joins the kind with the lower-cased path, or with the comparable key path, the view
// and the value name. A second report of the same item is dropped, so the first verdict stands.
void TRegeditScanClasses::NoteKept(TKeptItem item, const TGateVerdict& verdict) {
  std::wstring id = std::to_wstring(int(item.kind)) + L"|";
  if (item.kind == TKeptItem::Kind::File || item.kind == TKeptItem::Kind::Folder)
    id += AsciiLower(item.Path);
  else
    id += ComparableKeyPath(item.RootKey, item.KeyPath) + (item.View64 ? L"|64|" : L"|32|") +
          AsciiLower(item.ValueName);
  if (!keptSeen_.insert(id).second) return;
  item.Reason = verdict.keep;
  item.Owner = verdict.owner;
  item.ReasonText = verdict.reason;
  kept_.push_back(std::move(item));
}

// Returns true only the first time a key or value is seen in this view. The "|v|" part keeps a
// value's identity apart from a key's, whose form AddKey also tests.
bool TRegeditScanClasses::RecordOnce(uint32_t root, const std::wstring& keyPath,
                                     const std::wstring* valueName) {
  std::wstring id = ComparableKeyPath(root, keyPath) + (ReadsView64() ? L"|64" : L"|32");
  if (valueName != nullptr) id += L"|v|" + AsciiLower(*valueName);
  return recorded_.insert(std::move(id)).second;
}

void TRegeditScanClasses::Cancel() {
  // Both are atomics, so a message handler can set them while a walk is running.
  cancelSeen_.store(true);
  state_.store(ScanState::CancelRequested);
}

void TRegeditScanClasses::BeginScan() {
  // A scan of its own reads the registry as it is now.
  ownIndex_.reset();
  cancelSeen_.store(false);
  state_.store(ScanState::Running);
}

void TRegeditScanClasses::Clear() {
  for (TGroupList& list : categories_) list.Clear();
  componentPaths_.clear();
  kept_.clear();
  keptSeen_.clear();
  recorded_.clear();
  ClearResults();
}

void TRegeditScanClasses::ClearResults() {
  regList_->clear();
  fileList_->clear();
}

REGSAM TRegeditScanClasses::ViewAccess() const {
  // Read-only access; the 64-bit view is asked for only when ReadsView64() is true.
  return KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | (ReadsView64() ? KEY_WOW64_64KEY : 0);
}

// A key that cannot be opened gives an empty handle, which tests false.
UniqueKey TRegeditScanClasses::OpenKey(HKEY root, std::wstring_view keyPath) const {
  std::wstring path = JoinKeyPath(keyPath, L"");
  UniqueKey key;
  if (RegOpenKeyExW(root, path.c_str(), 0, ViewAccess(), key.put()) != ERROR_SUCCESS)
    key.reset();
  return key;
}

TScanIndex& TRegeditScanClasses::Index() {
  // A shared index, when set, wins; otherwise the scanner's own index is built on first use and
  // dropped by Init and BeginScan.
  if (sharedIndex_ != nullptr) return *sharedIndex_;
  if (!ownIndex_) ownIndex_ = std::make_unique<TScanIndex>();
  return *ownIndex_;
}

TScanIndex::StopTest TRegeditScanClasses::IndexStop() {
  return [this] {
    PumpMessages();
    return Cancelled();
  };
}

void TRegeditScanClasses::PumpMessages() {
  DWORD now = GetTickCount();
  // Messages are dispatched at most once per distinct GetTickCount value, which keeps long walks
  // from pumping on every key.
  if (now == lastPump_) return;
  lastPump_ = now;
  // The program is closing: stop here and leave the quit for the main loop.
  if (!DispatchPendingMessages()) Cancel();
}

namespace {

struct AddKeyWalk {
  TRegeditScanClasses& scan;
  TShowRegInfoList& results;
  HKEY root;
  REGSAM access;
  bool view64;

  // Reads all names and values first, then adds the key's group before recursing, so a parent's
  // group always precedes its children's groups.
  void Walk(TGroupList& list, std::wstring_view name, std::wstring path, UniqueKey key) {
    KeyContents contents = ReadKeyContents(key.get());
    auto group = std::make_unique<TRegeditItemGroup>();
    group->IsKey = 1;
    group->RootKey = RootKeyCode(root);
    group->KeyPath = path;
    TRegeditItemGroup* added = list.Add(name, std::move(group));
    // The key itself is a result too, with empty value name and data, but only the first time it
    // is recorded.
    if (scan.RecordOnce(RootKeyCode(root), path, nullptr))
      results.push_back({RootKeyCode(root), path, L"", L"", 0, view64});
    for (const std::wstring& subkey : contents.subkeys) {
      scan.PumpMessages();
      // A subkey already in the list is skipped, so a name listed twice is walked once.
      if (added->Children.Contains(subkey)) continue;
      UniqueKey child;
      if (RegOpenKeyExW(key.get(), subkey.c_str(), 0, access, child.put()) != ERROR_SUCCESS)
        continue;
      Walk(added->Children, subkey, path + L"\\" + subkey, std::move(child));
    }
    // The handle is released before the values, which were already copied into contents.
    key.reset();
    for (KeyContents::Value& value : contents.values) {
      // An unnamed default value with no data is not an item.
      if (value.name.empty() && value.text.empty()) continue;
      auto info = std::make_unique<TRegeditItemInfo>();
      info->ValueName = value.name;
      info->ValueData = value.text;
      info->KeyPath = path;
      info->RootKey = RootKeyCode(root);
      added->Values.Add(value.name, std::move(info));
      if (scan.RecordOnce(RootKeyCode(root), path, &value.name))
        results.push_back({RootKeyCode(root), path, value.name, std::move(value.text), 0, view64});
    }
  }
};

}  // namespace

namespace {

// A key of the classes root at its real place: the user's class when the user has one, else the
// machine's. Both roots' keys are the same key seen twice; an item names it once, where it lies.
void ToRealPlace(const TRegeditScanClasses& scan, HKEY& root, std::wstring& path) {
  // For example, "CLSID\{x}" becomes HKCU "Software\Classes\CLSID\{x}" when that key opens.
  // Otherwise it becomes HKLM "SOFTWARE\Classes\CLSID\{x}" even when that key is absent, and the
  // open in AddKey then fails.
  if (root != HKEY_CLASSES_ROOT) return;
  const std::wstring user = JoinKeyPath(L"Software\\Classes", path);
  if (scan.OpenKey(HKEY_CURRENT_USER, user)) {
    root = HKEY_CURRENT_USER;
    path = user;
    return;
  }
  root = HKEY_LOCAL_MACHINE;
  path = JoinKeyPath(L"SOFTWARE\\Classes", path);
}

}  // namespace

// Returns null when the name is already listed, the key cannot be opened or the gate refuses it;
// otherwise it returns the key's group.
TRegeditItemGroup* TRegeditScanClasses::AddKey(TGroupList& list, HKEY root,
                                               std::wstring_view name,
                                               std::wstring_view keyPath) {
  if (list.Contains(name)) return nullptr;
  std::wstring path = JoinKeyPath(keyPath, L"");
  ToRealPlace(*this, root, path);
  UniqueKey key = OpenKey(root, path);
  if (!key) return nullptr;
  // Recorded already (through the classes root or at its real place): the list knows it, and
  // its items are not given twice.
  if (recorded_.count(ComparableKeyPath(RootKeyCode(root), path) +
                      (ReadsView64() ? L"|64" : L"|32")) != 0) {
    auto group = std::make_unique<TRegeditItemGroup>();
    group->IsKey = 1;
    group->RootKey = RootKeyCode(root);
    group->KeyPath = path;
    // This group is returned without a walk, so it has no children or values.
    return list.Add(name, std::move(group));
  }
  const TGateVerdict verdict = Gate().CheckKey(RootKeyCode(root), path, ReadsView64());
  if (!verdict.Allowed()) {
    TKeptItem kept;
    kept.kind = TKeptItem::Kind::Key;
    kept.RootKey = RootKeyCode(root);
    kept.KeyPath = path;
    kept.View64 = ReadsView64();
    NoteKept(std::move(kept), verdict);
    return nullptr;
  }
  AddKeyWalk walk{*this, *regList_, root, ViewAccess(), ReadsView64()};
  size_t before = list.size();
  walk.Walk(list, name, std::move(path), std::move(key));
  // Walk adds the top key's group first, so the entry at the list's old size is read as that
  // group.
  return list.At(before);
}

// Value data is read before the path is moved; an unnamed empty value is skipped. The gate is
// asked before RecordOnce, so a refused value is noted as kept and never recorded.
void TRegeditScanClasses::AddValue(const std::wstring& valueName, HKEY key, HKEY root,
                                   TRegeditItemGroup* group, std::wstring_view keyPath) {
  std::wstring text = ReadValueText(key, valueName);
  if (valueName.empty() && text.empty()) return;
  std::wstring path = JoinKeyPath(keyPath, L"");
  ToRealPlace(*this, root, path);
  const TGateVerdict verdict = Gate().CheckValue(RootKeyCode(root), path, valueName, ReadsView64());
  if (!verdict.Allowed()) {
    TKeptItem kept;
    kept.kind = TKeptItem::Kind::Value;
    kept.RootKey = RootKeyCode(root);
    kept.KeyPath = path;
    kept.ValueName = valueName;
    kept.View64 = ReadsView64();
    NoteKept(std::move(kept), verdict);
    return;
  }
  if (!RecordOnce(RootKeyCode(root), path, &valueName)) return;
  // Without a group the value goes only to the flat results.
  if (group != nullptr) {
    auto info = std::make_unique<TRegeditItemInfo>();
    info->ValueName = valueName;
    info->ValueData = text;
    info->KeyPath = path;
    info->RootKey = RootKeyCode(root);
    group->Values.Add(valueName, std::move(info));
  }
  regList_->push_back(
      {RootKeyCode(root), std::move(path), valueName, std::move(text), 0, ReadsView64()});
}

}  // namespace tavik
