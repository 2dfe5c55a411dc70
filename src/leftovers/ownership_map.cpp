/*
 * Builds, in its constructor, a map of which program or system owns each folder: system and user
 * folders first, then programs from the uninstall keys, then installer component paths, then loose
 * claims from App Paths, services and shortcuts. The order is needed: AddSystemClaims fills
 * knownKeys_, windowsKey_, profilesKey_, nameBases_ and vendorBases_, which IsEvidenceFolder and
 * the program claims read, and AddComponentClaims matches against the programs_ already listed. A
 * program's number is its index in programs_ plus one, and 0 stands for no particular program.
 * SameProgram, NamedProgram and ProgramsOfVendor later look programs up by uninstall record,
 * folded name or folded publisher, skipping the numbers in a sorted `own` list.
 */
#include "leftovers/ownership_map.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <unordered_map>

#include "inventory/program_attributes.h"
#include "inventory/program_file_text.h"
#include "leftovers/key_listing.h"
#include "leftovers/safety_gate.h"
#include "leftovers/safety_rules.h"
#include "leftovers/scan_rules.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/key_values.h"
#include "sys/path_form.h"
#include "sys/registry.h"
#include "sys/registry_text.h"
#include "sys/shortcut.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

// Opened below each root, and also prefixed with a backslash to form TProgram::keyPath, the form
// SameProgram compares against.
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// Bounds of the walk for shortcuts: a start menu larger than this is not read further.
constexpr size_t kMaxShortcutEntries = 20000;

// The canonical key of a path; empty when the path does not canonicalize, and every caller skips
// an empty key, directly or through IsEvidenceFolder.
std::wstring FolderKeyOf(const std::wstring& path) {
  const TCanonicalPath canonical = CanonicalPathOf(path);
  return canonical.key;
}

// The folder a program file lies in ("C:\App\app.exe" -> "C:\App"); empty when there is none.
std::wstring FolderOfFile(const std::wstring& file) {
  // Trailing backslashes are cut, but a drive root such as "C:\" keeps its own because of the size
  // check.
  std::wstring folder = FolderOfPath(file);
  while (folder.size() > 3 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

}  // namespace

std::wstring ProgramFolderOf(const std::wstring& command) {
  if (Trim(command).empty()) return {};
  const std::wstring file = ExtractProgramFile(command);
  return file.empty() ? std::wstring() : FolderOfFile(file);
}

// The build steps depend on each other's state, so their order cannot change; the elapsed time is
// kept for reporting.
TOwnershipMap::TOwnershipMap() {
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  AddSystemClaims();
  AddPrograms();
  AddComponentClaims();
  AddLooseClaims();
  QueryPerformanceCounter(&end);
  // Ticks over frequency in milliseconds: 25,000 ticks at 10,000,000 per second gives 2.5 ms.
  buildMilliseconds_ = double(end.QuadPart - start.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

// An estimate of heap use from capacities, not sizes: the claims, the programs vector and each
// program's strings and names.
size_t TOwnershipMap::Bytes() const {
  size_t bytes = claims_.Bytes() + programs_.capacity() * sizeof(TProgram);
  for (const TProgram& program : programs_) {
    bytes += (program.name.capacity() + program.publisher.capacity() + program.keyPath.capacity() +
              program.folderKey.capacity() + program.keyName.capacity()) * sizeof(wchar_t);
    for (const std::wstring& name : program.names) bytes += name.capacity() * sizeof(wchar_t);
  }
  return bytes;
}

// Claims the folder's canonical key as a strict claim (the fourth flag false); a folder that does
// not canonicalize claims nothing.
void TOwnershipMap::AddFolderClaim(const std::wstring& folder, TOwnerKind kind, uint32_t owner,
                                   bool loose) {
  const std::wstring key = FolderKeyOf(folder);
  if (!key.empty()) claims_.Add(key, kind, owner, false, loose);
}

void TOwnershipMap::AddSystemClaims() {
  // Every drive root is the system's: nothing is anyone's merely for lying on a drive.
  const DWORD drives = GetLogicalDrives();
  // Bit i of the drive mask is drive letter i, so a mask of 0x5 claims "a:\" and "c:\" for the
  // system.
  for (int i = 0; i < 26; ++i)
    if (drives & (1u << i)) claims_.Add(std::wstring(1, wchar_t(L'a' + i)) + L":\\",
                                        TOwnerKind::System, 0);

  const std::wstring profile = SpecialFolderPath(CSIDL_PROFILE);
  const size_t slash = profile.rfind(L'\\');
  std::wstring profiles;  // as spelled, folded: the user's folders may be links elsewhere
  // The profiles folder is the profile's parent, taken only when it lies below a drive root:
  // "C:\Users\me" has its last slash at 8 and gives "C:\Users".
  if (slash != std::wstring::npos && slash > 3) {
    profilesKey_ = FolderKeyOf(profile.substr(0, slash));
    profiles = AsciiLower(NormalPathText(profile.substr(0, slash)));
  }
  windowsKey_ = FolderKeyOf(WindowsFolder());

  std::vector<std::wstring> raw = RawSystemFolders();
  // The application data's and ProgramData's own "Microsoft" folders hold the system's stores.
  for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA}) {
    const std::wstring folder = SpecialFolderPath(csidl);
    if (!folder.empty()) raw.push_back(folder + L"\\Microsoft");
  }
  for (const wchar_t* name : {L"CommonProgramFiles", L"CommonProgramFiles(x86)",
                              L"CommonProgramW6432"})
    raw.push_back(EnvironmentVariable(name));
  // This program's own data (its settings, logs, undo runs and journal) is nobody's leftover.
  for (int csidl : {CSIDL_APPDATA, CSIDL_COMMON_APPDATA}) {
    const std::wstring folder = SpecialFolderPath(csidl);
    if (!folder.empty()) raw.push_back(folder + L"\\Tavik\\Tavik Uninstaller");
  }
  for (const std::wstring& folder : raw) {
    if (folder.empty()) continue;
    const std::wstring key = FolderKeyOf(folder);
    if (key.empty()) continue;
    const std::wstring spelled = AsciiLower(NormalPathText(folder));
    // A folder strictly below the profiles folder is user data; it is tested both by canonical key
    // and by folded spelling, so a user folder that is a link elsewhere still counts as the
    // user's.
    const bool user = (!profilesKey_.empty() && KeyIsSameOrBelow(key, profilesKey_) &&
                       key != profilesKey_) ||
                      (!profiles.empty() && KeyIsSameOrBelow(spelled, profiles) &&
                       spelled != profiles);
    // Known folders repeat: one claim each.
    if (std::find(knownKeys_.begin(), knownKeys_.end(), key) != knownKeys_.end()) continue;
    // Remembered so IsEvidenceFolder can reject exactly these folders; subfolders of them are not
    // listed here.
    knownKeys_.push_back(key);
    claims_.Add(key, user ? TOwnerKind::UserData : TOwnerKind::System, 0);
  }
  // The profiles folder itself is user data, claimed after the loop so it is never marked System.
  if (!profilesKey_.empty()) claims_.Add(profilesKey_, TOwnerKind::UserData, 0);
  knownFolders_ = SystemKnownFolders();

  // Where names and vendors claim.
  const std::wstring local = SpecialFolderPath(CSIDL_LOCAL_APPDATA);
  // Data and shortcut folders under which a program's name folder counts as its own; bases that do
  // not canonicalize are dropped.
  for (const std::wstring& base :
       {SpecialFolderPath(CSIDL_APPDATA), local, local.empty() ? local : local + L"\\Programs",
        SpecialFolderPath(CSIDL_COMMON_APPDATA), SpecialFolderPath(CSIDL_PROGRAMS),
        SpecialFolderPath(CSIDL_COMMON_PROGRAMS)}) {
    if (base.empty()) continue;
    TCanonicalPath canonical = CanonicalPathOf(base);
    if (canonical) nameBases_.push_back(std::move(canonical));
  }
  // Program Files folders, where a lone vendor's folder is claimed; the same folder can come from
  // more than one source, so duplicates by key are skipped.
  for (const std::wstring& base :
       {SpecialFolderPath(CSIDL_PROGRAM_FILES), SpecialFolderPath(CSIDL_PROGRAM_FILESX86),
        EnvironmentVariable(L"ProgramW6432")}) {
    if (base.empty()) continue;
    TCanonicalPath canonical = CanonicalPathOf(base);
    if (!canonical) continue;
    const bool seen = std::any_of(vendorBases_.begin(), vendorBases_.end(),
                                  [&](const TCanonicalPath& b) { return b.key == canonical.key; });
    if (!seen) vendorBases_.push_back(std::move(canonical));
  }
}

// A folder is evidence of a program only when it is known, not a drive root, not the Windows
// folder or below it, not the profiles folder and not one of the known system folders; subfolders
// of known folders still pass.
bool TOwnershipMap::IsEvidenceFolder(const std::wstring& key) const {
  if (key.empty() || KeyDepth(key) == 0) return false;
  if (!windowsKey_.empty() && KeyIsSameOrBelow(key, windowsKey_)) return false;
  if (!profilesKey_.empty() && key == profilesKey_) return false;
  return std::find(knownKeys_.begin(), knownKeys_.end(), key) == knownKeys_.end();
}

void TOwnershipMap::AddPrograms() {
  const bool wow64 = IsWow64();
  for (const wchar_t* rootName : {L"HKEY_LOCAL_MACHINE", L"HKEY_CURRENT_USER"}) {
    for (bool view64 : {false, true}) {
      // The user's Software key is one key in both views.
      if (view64 && (!wow64 || std::wstring_view(rootName) == L"HKEY_CURRENT_USER")) continue;
      UniqueKey uninstall = OpenRegKey(RootKeyFromName(rootName), kUninstallKey, view64,
                                       KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
      if (!uninstall) continue;
      std::vector<std::wstring> names;
      EnumerateSubkeyNames(uninstall.get(), names);
      for (const std::wstring& keyName : names) {
        UniqueKey entry;
        if (RegOpenKeyExW(uninstall.get(), keyName.c_str(), 0, KEY_QUERY_VALUE | ViewFlag(view64),
                          entry.put()) != ERROR_SUCCESS)
          continue;
        TKeyValues values(entry.get(), 6);
        TProgram program;
        values.String(L"DisplayName", program.name);
        std::wstring publisher, location, command;
        values.String(L"Publisher", publisher);
        program.publisher = AsciiLower(Trim(publisher));
        // A publisher of "-" counts as no publisher, so it neither matches nor claims vendor
        // folders.
        if (program.publisher == L"-") program.publisher.clear();
        program.rootName = rootName;
        program.keyPath = std::wstring(L"\\") + kUninstallKey + L"\\" + keyName;
        program.view64 = view64;
        program.keyName = keyName;
        program.names = ProgramNames(program.name, program.publisher, keyName);
        values.String(L"InstallLocation", location);
        std::vector<std::wstring> commands;
        for (const wchar_t* name : {L"UninstallString", L"QuietUninstallString", L"DisplayIcon"})
          if (values.String(name, command) && !Trim(command).empty()) commands.push_back(command);
        // Taken before push_back, so the number equals the new program's index plus one and 0
        // stays free for "no program".
        const uint32_t number = uint32_t(programs_.size()) + 1;
        // Claims use the raw InstallLocation and the command folders; folderKey below is kept
        // separately for SameProgram.
        AddProgramClaims(number, program, commands, location);
        if (!location.empty()) {
          const std::wstring key = FolderKeyOf(ExpandedEnvironmentText(location));
          // Only an install folder that counts as evidence is stored, so SameProgram never
          // compares against a system folder.
          if (IsEvidenceFolder(key)) program.folderKey = key;
        }
        programs_.push_back(std::move(program));
      }
    }
  }
  // Vendors claim their folders for a program that is their only one.
  for (uint32_t i = 0; i < programs_.size(); ++i) {
    const TProgram& program = programs_[i];
    if (!IsVendorName(program.publisher)) continue;
    if (ProgramsOfVendor(program.publisher, {i + 1}) != 0) continue;
    for (const std::vector<TCanonicalPath>* bases : {&nameBases_, &vendorBases_})
      for (const TCanonicalPath& base : *bases)
        claims_.Add(ChildPath(base, program.publisher).key, TOwnerKind::Program, i + 1);
  }
}

void TOwnershipMap::AddProgramClaims(uint32_t number, const TProgram& program,
                                     const std::vector<std::wstring>& commands,
                                     const std::wstring& location) {
  std::vector<std::wstring> folders;
  if (!location.empty()) {
    std::wstring folder = ExpandedEnvironmentText(Trim(location));
    // InstallLocation is sometimes stored in quotes; they are removed before canonicalizing.
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
      folder = folder.substr(1, folder.size() - 2);
    folders.push_back(folder);
  }
  // A command with no program file adds an empty folder, which IsEvidenceFolder rejects.
  for (const std::wstring& command : commands) folders.push_back(ProgramFolderOf(command));
  for (const std::wstring& folder : folders) {
    const std::wstring key = FolderKeyOf(folder);
    if (IsEvidenceFolder(key)) claims_.Add(key, TOwnerKind::Program, number);
  }
  // Names claim their folders where programs keep their data and shortcuts.
  const bool vendor = IsVendorName(program.publisher);
  for (const std::wstring& name : program.names) {
    // Names under three characters are too short to claim a folder by name.
    if (name.size() < 3) continue;
    for (const TCanonicalPath& base : nameBases_) {
      claims_.Add(ChildPath(base, name).key, TOwnerKind::Program, number);
      // A vendor's program also claims "<base>\<publisher>\<name>", unless its name is the
      // publisher itself.
      if (vendor && name != program.publisher)
        claims_.Add(ChildPath(ChildPath(base, program.publisher), name).key, TOwnerKind::Program,
                    number);
    }
  }
}

void TOwnershipMap::AddComponentClaims() {
  // The installed products by their packed codes.
  std::unordered_map<std::wstring, uint32_t> products;
  for (uint32_t i = 0; i < programs_.size(); ++i) {
    // Uninstall keys named by a product code map to their packed form, upper-cased so value names
    // match regardless of case.
    const std::wstring packed = PackedProductCode(programs_[i].keyName);
    if (!packed.empty()) products.emplace(AsciiUpper(packed), i + 1);
  }
  // With no product-code entries no component can be tied to a program, so the registry walk is
  // skipped.
  if (products.empty()) return;
  // The installer keeps its machine data in the 64-bit view of a 64-bit system.
  UniqueKey userData = OpenRegKey(
      HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData",
      IsWow64(), KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
  if (!userData) return;
  std::vector<std::wstring> users;
  EnumerateSubkeyNames(userData.get(), users);
  for (const std::wstring& user : users) {
    UniqueKey components;
    if (RegOpenKeyExW(userData.get(), (user + L"\\Components").c_str(), 0,
                      KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE | ViewFlag(IsWow64()),
                      components.put()) != ERROR_SUCCESS)
      continue;
    std::vector<std::wstring> names;
    EnumerateSubkeyNames(components.get(), names);
    for (const std::wstring& name : names) {
      UniqueKey component;
      if (RegOpenKeyExW(components.get(), name.c_str(), 0, KEY_QUERY_VALUE | ViewFlag(IsWow64()),
                        component.put()) != ERROR_SUCCESS)
        continue;
      // Each value is named by a packed product code and holds the path the component installs for
      // that product.
      for (const ValueEntry& value : ValueEntries(component.get())) {
        const auto product = products.find(AsciiUpper(value.Name));
        if (product == products.end()) continue;
        // A key path in the registry ("01:\\...") names no folder.
        const std::wstring& path = value.Text;
        // Only drive paths name folders: "C:\App\x.dll" claims "C:\App" and "C:\App\" is taken as
        // is, while a registry form such as "01:\..." fails the colon test.
        if (path.size() < 3 || path[1] != L':' || path[2] != L'\\') continue;
        const std::wstring folder = path.back() == L'\\' ? path : FolderOfFile(path);
        const std::wstring key = FolderKeyOf(folder);
        if (IsEvidenceFolder(key)) claims_.Add(key, TOwnerKind::Program, product->second);
      }
    }
  }
}

void TOwnershipMap::AddLooseClaims() {
  // App Paths: each names one program file.
  const bool wow64 = IsWow64();
  for (const wchar_t* rootName : {L"HKEY_LOCAL_MACHINE", L"HKEY_CURRENT_USER"})
    for (bool view64 : {false, true}) {
      // The 64-bit view is read only under WOW64, where it differs from the 32-bit one.
      if (view64 && !wow64) continue;
      UniqueKey paths = OpenRegKey(RootKeyFromName(rootName),
                                   L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths",
                                   view64, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE);
      if (!paths) continue;
      std::vector<std::wstring> names;
      EnumerateSubkeyNames(paths.get(), names);
      for (const std::wstring& name : names) {
        UniqueKey entry;
        if (RegOpenKeyExW(paths.get(), name.c_str(), 0, KEY_QUERY_VALUE | ViewFlag(view64),
                          entry.put()) != ERROR_SUCCESS)
          continue;
        std::wstring file;
        if (!ReadStringValue(entry.get(), L"", file)) continue;
        const std::wstring key = FolderKeyOf(ProgramFolderOf(file));
        // App Paths, services and shortcuts claim loosely and for no particular program (owner 0).
        if (IsEvidenceFolder(key)) claims_.Add(key, TOwnerKind::Program, 0, false, true);
      }
    }
  // Services: the folder of each one's program.
  if (UniqueKey services = OpenRegKey(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services",
                                      false, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE)) {
    std::vector<std::wstring> names;
    EnumerateSubkeyNames(services.get(), names);
    for (const std::wstring& name : names) {
      UniqueKey service;
      if (RegOpenKeyExW(services.get(), name.c_str(), 0, KEY_QUERY_VALUE, service.put()) !=
          ERROR_SUCCESS)
        continue;
      std::wstring image;
      if (!ReadStringValue(service.get(), L"ImagePath", image)) continue;
      const std::wstring key = FolderKeyOf(ProgramFolderOf(image));
      if (IsEvidenceFolder(key)) claims_.Add(key, TOwnerKind::Program, 0, false, true);
    }
  }
  // Shortcuts in both start menus and on both desktops: the folder of each one's target.
  size_t budget = kMaxShortcutEntries;
  for (int csidl : {CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_DESKTOPDIRECTORY,
                    CSIDL_COMMON_DESKTOPDIRECTORY})
    ForEachShortcutFile(SpecialFolderPath(csidl), true, budget,
                        [&](const std::wstring& path, const WIN32_FIND_DATAW&) {
      const std::wstring target = ShortcutTarget(path);
      // A shortcut whose target cannot be read claims nothing.
      if (target.empty()) return true;
      const std::wstring key = FolderKeyOf(FolderOfFile(target));
      if (IsEvidenceFolder(key)) claims_.Add(key, TOwnerKind::Program, 0, false, true);
      return true;
    });
}

// Matches an uninstall record to listed programs by root, key path and view; the record's key path
// is brought to the listed form, so "SOFTWARE\...\App\" becomes "\SOFTWARE\...\App". The numbers
// come out ascending, the order the `own` lists of NamedProgram and ProgramsOfVendor need for
// their binary search.
std::vector<uint32_t> TOwnershipMap::SameProgram(const TSoftInfo& record) const {
  std::vector<uint32_t> same;
  const std::wstring folder =
      record.InstallLocation.empty() ? std::wstring()
                                     : FolderKeyOf(ExpandedEnvironmentText(record.InstallLocation));
  std::wstring publisher = AsciiLower(Trim(record.Publisher));
  if (publisher == L"-") publisher.clear();
  std::wstring keyPath = record.KeyPath;
  if (!keyPath.empty() && keyPath.front() != L'\\') keyPath.insert(0, 1, L'\\');
  while (keyPath.size() > 1 && keyPath.back() == L'\\') keyPath.pop_back();
  for (uint32_t i = 0; i < programs_.size(); ++i) {
    const TProgram& program = programs_[i];
    // The user's uninstall entries are one key in both views.
    const bool user = EqualsIgnoreCase(program.rootName, L"HKEY_CURRENT_USER");
    if (!EqualsIgnoreCase(program.rootName, record.RootKey) ||
        !EqualsIgnoreCase(program.keyPath, keyPath) || (!user && program.view64 != record.Is64Bit))
      continue;
    // What both know must agree: another name, publisher or install folder under the same key
    // is another program installed there since.
    const std::wstring name = Trim(record.DisplayName);
    // Each of name, publisher and install folder is compared only when both sides have it; a blank
    // on either side does not reject.
    if (!name.empty() && !program.name.empty() && !EqualsIgnoreCase(Trim(program.name), name))
      continue;
    if (!publisher.empty() && !program.publisher.empty() && program.publisher != publisher)
      continue;
    if (!folder.empty() && !program.folderKey.empty() && folder != program.folderKey) continue;
    same.push_back(i + 1);
  }
  return same;
}

// The first program outside `own` with the folded name among its names, or null; `own` must be
// sorted ascending.
const TOwnershipMap::TProgram* TOwnershipMap::NamedProgram(
    std::wstring_view foldedName, const std::vector<uint32_t>& own) const {
  if (foldedName.empty()) return nullptr;
  for (uint32_t i = 0; i < programs_.size(); ++i) {
    if (std::binary_search(own.begin(), own.end(), i + 1)) continue;
    for (const std::wstring& name : programs_[i].names)
      if (name == foldedName) return &programs_[i];
  }
  return nullptr;
}

// Counts programs outside `own` whose publisher equals the folded publisher or whose names include
// it; an empty publisher counts none.
size_t TOwnershipMap::ProgramsOfVendor(std::wstring_view foldedPublisher,
                                       const std::vector<uint32_t>& own) const {
  size_t count = 0;
  if (foldedPublisher.empty()) return 0;
  for (uint32_t i = 0; i < programs_.size(); ++i) {
    if (std::binary_search(own.begin(), own.end(), i + 1)) continue;
    const TProgram& program = programs_[i];
    // A program of the vendor, or one named like the vendor (a suite that is the vendor's).
    if (program.publisher == foldedPublisher ||
        std::find(program.names.begin(), program.names.end(), foldedPublisher) !=
            program.names.end())
      ++count;
  }
  return count;
}

}  // namespace tavik
