#include "leftovers/safety_gate.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "inventory/program_attributes.h"
#include "inventory/program_file_text.h"
#include "leftovers/regedit_scan.h"
#include "leftovers/safety_rules.h"
#include "leftovers/scan_rules.h"
#include "sys/folders.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/registry_text.h"
#include "sys/shortcut.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

// Bounds of the look into a key or folder before it is judged: what is larger is nobody's single
// program's leftover.
constexpr size_t kMaxKeysLooked = 20000;
constexpr size_t kMaxEntriesLooked = 50000;
constexpr size_t kMaxClassPaths = 200;
// Owner numbers of the claims a scan learns of itself (a component another product shares).
constexpr uint32_t kScanOwnerBase = 0x80000000u;

TGateVerdict Keep(TGateVerdict::Kind kind, TKeepReason keep, std::wstring owner = {}) {
  TGateVerdict verdict;
  verdict.kind = kind;
  verdict.keep = keep;
  verdict.reason = KeepReasonText(keep, owner);
  verdict.owner = std::move(owner);
  return verdict;
}

HKEY RootHandle(uint32_t code) { return reinterpret_cast<HKEY>(static_cast<uintptr_t>(code)); }

// A vendor key's pieces are names; below SOFTWARE, keys of the system's own stores are not.
bool IsVendorArea(const std::vector<std::wstring>& pieces) {
  if (pieces.size() < 3 || pieces[1] != L"software") return false;
  for (const wchar_t* store : {L"classes", L"microsoft", L"policies", L"clients", L"wow6432node"})
    if (pieces[2] == store) return false;
  return true;
}

// Names that say nothing of a program: a folder or key of one program named so is not another
// program's for the name alone.
bool IsGenericName(const std::wstring& folded) {
  for (const wchar_t* word :
       {L"data", L"bin", L"lib", L"config", L"settings", L"cache", L"temp", L"tmp", L"logs",
        L"log", L"plugins", L"docs", L"help", L"resources", L"common", L"shared", L"tools",
        L"update", L"updates", L"backup", L"uninstall", L"setup", L"program", L"app"})
    if (folded == word) return true;
  return folded.size() < 3;
}

std::wstring ProgramLabel(const TOwnershipMap::TProgram& program) {
  return program.name.empty() ? program.keyName : program.name;
}

std::wstring ParentPath(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  return slash <= 2 ? path.substr(0, slash + 1) : path.substr(0, slash);
}

// The text up to its first blank; the text itself when it has none.
std::wstring FirstWord(const std::wstring& text) {
  const size_t blank = text.find(L' ');
  return blank == std::wstring::npos ? text : text.substr(0, blank);
}

// The stem of an icon's program ("C:\App\tool.exe,0" -> "tool"), unless it is an uninstaller's.
std::wstring ExecutableStem(const std::wstring& displayIcon) {
  const std::wstring file = displayIcon.empty() ? std::wstring() : ExtractProgramFile(displayIcon);
  const size_t slash = file.find_last_of(L"\\/");
  std::wstring name = AsciiLower(slash == std::wstring::npos ? file : file.substr(slash + 1));
  if (!EndsWithIgnoreCase(name, L".exe")) return {};
  name.resize(name.size() - 4);
  if (name.rfind(L"unins", 0) == 0 || name.rfind(L"uninst", 0) == 0 || name == L"setup" ||
      name == L"msiexec")
    return {};
  return name;
}

}  // namespace

TSafetyGate::TSafetyGate(const TSoftInfo* owner, std::shared_ptr<const TOwnershipMap> map)
    : map_(map ? std::move(map) : std::make_shared<TOwnershipMap>()) {
  if (owner != nullptr) {
    same_ = map_->SameProgram(*owner);
    std::sort(same_.begin(), same_.end());
  }
  const auto& programs = map_->Programs();
  for (uint32_t i = 0; i < programs.size(); ++i)
    if (!std::binary_search(same_.begin(), same_.end(), i + 1))
      otherKeys_.emplace_back(
          ComparableKeyPath(RootKeyCode(RootKeyFromName(programs[i].rootName)),
                            programs[i].keyPath), i + 1);
  if (owner == nullptr) return;
  hasOwner_ = true;
  ownerFolder_ = DeriveSearchKey(ExpandedEnvironmentText(owner->InstallLocation));
  ownerPacked_ = PackedProductCode(LastPathComponent(owner->KeyPath));
  if (!owner->ForcedFile.empty())
    AddForcedClaims(owner->ForcedFile);
  else
    AddOwnClaims(*owner);
}

const TCanonicalPath& TSafetyGate::Door(const std::wstring& path) const {
  auto it = doors_.find(path);
  if (it == doors_.end()) it = doors_.emplace(path, CanonicalPathOf(path)).first;
  return it->second;
}

bool TSafetyGate::IsOwnName(const std::wstring& folded) const {
  return std::find(ownNames_.begin(), ownNames_.end(), folded) != ownNames_.end();
}

void TSafetyGate::AddOwnClaims(const TSoftInfo& owner) {
  const std::wstring publisher =
      owner.Publisher == L"-" ? std::wstring() : AsciiLower(Trim(owner.Publisher));
  ownNames_ = ProgramNames(owner.DisplayName, publisher, LastPathComponent(owner.KeyPath));
  ownPublisher_ = IsVendorName(publisher) ? publisher : std::wstring();
  const std::wstring stem = ExecutableStem(owner.DisplayIcon);
  if (stem.size() >= 4 && !IsOwnName(stem)) ownNames_.push_back(stem);
  // Its distinctive word ("Fennel" of "Fennel Archiver 23.01"): the first word of its name when
  // it says something (four letters or more, no word of its publisher's, no generic word) and no
  // other installed program's name or publisher begins with it. A word alone is weak evidence:
  // it names keys only below the program's own publisher's key, and folders only directly in the
  // application data and ProgramData (never a start menu's); this program's own data there is the
  // system's claim.
  const std::wstring word = FirstWord(AsciiLower(NameWithoutVersion(owner.DisplayName)));
  if (word.size() >= 4 && !IsGenericName(word) && !IsOwnName(word) &&
      publisher.find(word) == std::wstring::npos) {
    bool another = false;
    for (uint32_t i = 0; i < map_->Programs().size() && !another; ++i)
      if (!std::binary_search(same_.begin(), same_.end(), i + 1))
        for (const std::wstring& name : map_->Programs()[i].names)
          if (FirstWord(name) == word || FirstWord(map_->Programs()[i].publisher) == word)
            another = true;
    if (!another) ownWords_.push_back(word);
  }

  auto addFolder = [&](const std::wstring& folder) {
    if (!folder.empty()) AddOwnFolder(Door(folder));
  };
  // The install folder (its folder, when the location names a file).
  std::wstring location = Trim(ExpandedEnvironmentText(owner.InstallLocation));
  if (location.size() >= 2 && location.front() == L'"' && location.back() == L'"')
    location = location.substr(1, location.size() - 2);
  if (!location.empty()) {
    const DWORD attributes = GetFileAttributesW(location.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      location = ParentPath(location);
    addFolder(location);
  }
  addFolder(ProgramFolderOf(owner.UninstallString));
  addFolder(ProgramFolderOf(owner.DisplayIcon));
  // Its names' folders where programs keep data and shortcuts, and its vendor's when the vendor
  // has no other program.
  const bool vendor = IsVendorName(publisher);
  for (const std::wstring& name : ownNames_) {
    if (name.size() < 3) continue;
    for (const TCanonicalPath& base : map_->NameBases()) {
      addFolder(ChildPath(base, name).path);
      if (vendor && name != publisher)
        addFolder(ChildPath(ChildPath(base, publisher), name).path);
    }
  }
  for (const std::wstring& word : ownWords_)
    for (int csidl : {CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_COMMON_APPDATA}) {
      const std::wstring special = SpecialFolderPath(csidl);
      if (!special.empty()) addFolder(special + L"\\" + word);
    }
  // The installer's own folder of the product (icons of its shortcuts and the like).
  const std::wstring productCode = LastPathComponent(owner.KeyPath);
  if (!ownerPacked_.empty())
    for (int csidl : {CSIDL_COMMON_APPDATA, CSIDL_APPDATA}) {
      const std::wstring special = SpecialFolderPath(csidl);
      if (!special.empty()) addFolder(special + L"\\Microsoft\\Installer\\" + productCode);
    }
  if (vendor && map_->ProgramsOfVendor(publisher, same_) == 0) {
    ownVendor_ = publisher;
    for (const std::vector<TCanonicalPath>* bases : {&map_->NameBases(), &map_->VendorBases()})
      for (const TCanonicalPath& base : *bases) addFolder(ChildPath(base, publisher).path);
  }
}

void TSafetyGate::AddForcedClaims(const std::wstring& file) {
  forcedFile_ = CanonicalPathOf(file);
  if (!forcedFile_) return;
  // Nothing of the Windows folder, in any spelling.
  if (!map_->WindowsKey().empty() && KeyIsSameOrBelow(forcedFile_.key, map_->WindowsKey()))
    return;
  const std::wstring folderKey = ParentPath(forcedFile_.key);
  const std::wstring folderPath = ParentPath(forcedFile_.path);
  const TClaim* nearest = NearestOwner(folderKey, map_->Claims(), own_, same_);
  const bool ownsFolder = nearest == nullptr || nearest->depth == 0 ||
                          (nearest->kind == TOwnerKind::Program && nearest->key == folderKey);
  if (ownsFolder && KeyDepth(folderKey) > 0) {
    // An installed program whose folder it is: the forced uninstall is that program's.
    if (nearest != nullptr && nearest->kind == TOwnerKind::Program && !nearest->loose &&
        nearest->owner != 0) {
      same_.push_back(nearest->owner);
      std::sort(same_.begin(), same_.end());
    } else {
      own_.Add(folderKey, TOwnerKind::Own, 0);
    }
    ownFolderOrder_.push_back(folderKey);
    ownFolderPaths_.push_back(folderPath);
    ownerFolder_ = SearchKeyText(folderKey);
    return;
  }
  // In a folder of the user, the system or another program: the file alone.
  own_.Add(forcedFile_.key, TOwnerKind::Own, 0, true);
  ownerFolder_.clear();
}

void TSafetyGate::AddOwnFolder(const TCanonicalPath& path) {
  if (!path || KeyDepth(path.key) == 0) return;
  // A folder of the system or the user names nothing of the program's, nor does Windows' own.
  for (const TClaim* claim : map_->Claims().At(path.key))
    if (claim->kind == TOwnerKind::System || claim->kind == TOwnerKind::UserData) return;
  if (!map_->WindowsKey().empty() && KeyIsSameOrBelow(path.key, map_->WindowsKey())) return;
  if (std::find(ownFolderOrder_.begin(), ownFolderOrder_.end(), path.key) != ownFolderOrder_.end())
    return;
  own_.Add(path.key, TOwnerKind::Own, 0);
  ownFolderOrder_.push_back(path.key);
  ownFolderPaths_.push_back(path.path);
}

void TSafetyGate::AddComponentFolder(const std::wstring& folder, const std::wstring& sharedWith) {
  const TCanonicalPath& path = Door(folder);
  if (!path || KeyDepth(path.key) == 0) return;
  if (sharedWith.empty()) {
    AddOwnFolder(path);
    return;
  }
  foreignNames_.push_back(sharedWith);
  own_.Add(path.key, TOwnerKind::Program, kScanOwnerBase + uint32_t(foreignNames_.size() - 1));
}

std::vector<TCanonicalPath> TSafetyGate::OwnFolders() const {
  std::vector<TCanonicalPath> folders;
  for (size_t i = 0; i < ownFolderOrder_.size(); ++i) {
    const DWORD attributes = GetFileAttributesW(ownFolderPaths_[i].c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
      continue;
    const TClaim* nearest = NearestOwner(ownFolderOrder_[i], map_->Claims(), own_, same_);
    if (nearest == nullptr || !IsOwnClaim(*nearest, same_)) continue;
    // The path as the disk spells it.
    folders.push_back(CanonicalPathOf(ownFolderPaths_[i]));
  }
  // A folder inside another one (or the same one again) is walked with that one.
  std::vector<TCanonicalPath> outer;
  for (size_t i = 0; i < folders.size(); ++i) {
    bool inside = false;
    for (size_t j = 0; j < folders.size() && !inside; ++j)
      inside = j != i && KeyIsSameOrBelow(folders[i].key, folders[j].key) &&
               (folders[i].key != folders[j].key || j < i);
    if (!inside) outer.push_back(folders[i]);
  }
  return outer;
}

TGateVerdict TSafetyGate::Verdict(const TClaim* claim) const {
  if (claim == nullptr) return Keep(TGateVerdict::Kind::Protected, TKeepReason::SystemFolder);
  switch (claim->kind) {
    case TOwnerKind::Program: {
      std::wstring name = L"another program";
      if (claim->owner >= kScanOwnerBase && claim->owner - kScanOwnerBase < foreignNames_.size())
        name = foreignNames_[claim->owner - kScanOwnerBase];
      else if (claim->owner != 0 && claim->owner <= map_->Programs().size())
        name = ProgramLabel(map_->Programs()[claim->owner - 1]);
      return Keep(TGateVerdict::Kind::OtherProgram, TKeepReason::OtherProgram, name);
    }
    case TOwnerKind::UserData:
      return Keep(TGateVerdict::Kind::Protected, TKeepReason::UserFolder);
    case TOwnerKind::System:
    case TOwnerKind::Own:
      break;
  }
  return Keep(TGateVerdict::Kind::Protected, TKeepReason::SystemFolder);
}

// --- files and folders

TGateVerdict TSafetyGate::NamedOtherBelow(const std::wstring& key, int ownDepth) const {
  const std::vector<std::wstring> pieces = KeyPieces(key);
  int named = ownDepth - 1;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (IsOwnName(pieces[i])) named = std::max(named, int(i));
  for (size_t i = size_t(std::max(named + 1, 0)); i < pieces.size(); ++i) {
    if (IsGenericName(pieces[i])) continue;
    if (const TOwnershipMap::TProgram* other = map_->NamedProgram(pieces[i], same_))
      return Keep(TGateVerdict::Kind::OtherProgram, TKeepReason::OtherProgram,
                  ProgramLabel(*other));
  }
  return {};
}

TGateVerdict TSafetyGate::JudgePlace(const TCanonicalPath& path, bool folder) const {
  if (!path) return Keep(TGateVerdict::Kind::BadPath, TKeepReason::BadPath);
  if (PathPassesThroughLink(path.path, map_->KnownFolders()))
    return Keep(TGateVerdict::Kind::Link, TKeepReason::Link);
  return JudgeOwnership(path, folder);
}

TGateVerdict TSafetyGate::CheckEntry(const TCanonicalPath& folder, const WIN32_FIND_DATAW& entry,
                                     TCanonicalPath& child) const {
  child = ChildPath(folder, entry.cFileName);
  if (!child) return Keep(TGateVerdict::Kind::BadPath, TKeepReason::BadPath);
  const bool isFolder = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (!isFolder && !(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    // A file link shows as a plain file: the system resolves it to another place.
    const TCanonicalPath resolved = CanonicalPathOf(child.path);
    if (resolved.key != child.key) return Keep(TGateVerdict::Kind::Link, TKeepReason::Link);
  }
  if (!isFolder && EndsWithIgnoreCase(entry.cFileName, L".lnk") && IsOwnShortcut(child.path))
    return {};
  return JudgeOwnership(child, isFolder);
}

TGateVerdict TSafetyGate::JudgeOwnership(const TCanonicalPath& path, bool folder) const {
  if (!hasOwner_) return Keep(TGateVerdict::Kind::Protected, TKeepReason::SystemFolder);
  const TClaim* nearest = NearestOwner(path.key, map_->Claims(), own_, same_);
  if (nearest == nullptr || !IsOwnClaim(*nearest, same_)) return Verdict(nearest);
  TGateVerdict verdict = NamedOtherBelow(path.key, nearest->depth);
  if (!verdict.Allowed() || !folder) return verdict;
  // A folder holds no one else's claim: its deletion would take that along.
  for (const TClaimTable* table : {&map_->Claims(), &own_})
    if (const TClaim* below = table->ForeignBelow(path.key, same_)) {
      verdict = Verdict(below);
      verdict.holdsOthers = true;
      return verdict;
    }
  return {};
}

bool TSafetyGate::IsOwnShortcut(const std::wstring& path) const {
  if (!EndsWithIgnoreCase(path, L".lnk")) return false;
  // The target as the file's bytes give it, else as the shell resolves it.
  std::wstring target = ShortcutTarget(path);
  if (!CanonicalPathOf(ExpandedEnvironmentText(target))) target = ResolveShortcut(path);
  const TCanonicalPath& place = Door(ExpandedEnvironmentText(target));
  if (!place) return false;
  const TClaim* nearest = NearestOwner(place.key, map_->Claims(), own_, same_);
  if (nearest == nullptr || !IsOwnClaim(*nearest, same_) || nearest->exact) return false;
  // Not in another program's folder: a shortcut there is that program's to keep.
  const TCanonicalPath& link = Door(path);
  const TClaim* around = NearestOwner(link.key, map_->Claims(), own_, same_);
  return around == nullptr || around->kind != TOwnerKind::Program || IsOwnClaim(*around, same_);
}

TGateVerdict TSafetyGate::CheckFile(const std::wstring& path) const {
  const TCanonicalPath& place = Door(path);
  if (place && IsOwnShortcut(path) && !PathPassesThroughLink(place.path, map_->KnownFolders()))
    return {};
  return JudgePlace(place, false);
}

TGateVerdict TSafetyGate::CheckFolder(const std::wstring& path, bool deep) const {
  const TCanonicalPath& place = Door(path);
  TGateVerdict verdict = JudgePlace(place, true);
  if (!verdict.Allowed() || !deep) return verdict;
  verdict = CheckFolderContents(place);
  verdict.holdsOthers = !verdict.Allowed();
  return verdict;
}

TGateVerdict TSafetyGate::CheckFolderContents(const TCanonicalPath& folder) const {
  // A folder that is itself a link is removed as a link: what it leads to is not its contents.
  const DWORD attributes = GetFileAttributesW(folder.path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return {};
  std::vector<std::wstring> pending{folder.path};
  size_t looked = 0;
  while (!pending.empty()) {
    const std::wstring current = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((current + L"\\*").c_str(), &entry));
    if (!find) continue;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      if (++looked > kMaxEntriesLooked)
        return Keep(TGateVerdict::Kind::Shared, TKeepReason::TooLarge);
      const std::wstring path = current + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        const std::wstring folded = AsciiLower(name);
        if (!IsOwnName(folded) && !IsGenericName(folded))
          if (const TOwnershipMap::TProgram* other = map_->NamedProgram(folded, same_))
            return Keep(TGateVerdict::Kind::OtherProgram, TKeepReason::OtherProgram,
                        ProgramLabel(*other));
        // A link is removed as a link, never followed; what it leads to is not looked at.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) pending.push_back(path);
        continue;
      }
      if (!EndsWithIgnoreCase(name, L".lnk")) continue;
      // A shortcut into another program's folder is that program's.
      const std::wstring target = ShortcutTarget(path);
      if (target.empty()) continue;
      const TCanonicalPath& place = Door(ExpandedEnvironmentText(target));
      if (!place || GetFileAttributesW(place.path.c_str()) == INVALID_FILE_ATTRIBUTES) continue;
      const TClaim* owner = NearestOwner(place.key, map_->Claims(), own_, same_);
      if (owner != nullptr && owner->kind == TOwnerKind::Program && !owner->loose &&
          !IsOwnClaim(*owner, same_))
        return Verdict(owner);
    } while (FindNextFileW(find.get(), &entry));
  }
  return {};
}

// --- registry

TGateVerdict TSafetyGate::CheckKeyPathOwnership(uint32_t root, const std::wstring& keyPath) const {
  const std::wstring comparable = ComparableKeyPath(root, keyPath);
  for (const auto& [other, number] : otherKeys_)
    if (IsSameOrInside(comparable, other) || IsSameOrInside(other, comparable))
      return Keep(TGateVerdict::Kind::OtherProgram, TKeepReason::OtherProgram,
                  ProgramLabel(map_->Programs()[number - 1]));
  const std::vector<std::wstring> pieces = KeyPieces(comparable);
  if (!IsVendorArea(pieces)) return {};
  // A name claims only below the program's own deepest named piece.
  size_t named = 1;
  for (size_t i = 2; i < pieces.size(); ++i)
    if (IsOwnName(pieces[i])) named = i;
  for (size_t i = named + 1; i < pieces.size(); ++i) {
    if (IsGenericName(pieces[i])) continue;
    if (const TOwnershipMap::TProgram* other = map_->NamedProgram(pieces[i], same_))
      return Keep(TGateVerdict::Kind::OtherProgram, TKeepReason::OtherProgram,
                  ProgramLabel(*other));
  }
  return {};
}

TGateVerdict TSafetyGate::CheckText(const std::wstring& text, bool registration) const {
  if (text.empty()) return {};
  const std::wstring expanded = ExpandedEnvironmentText(text);
  for (const std::wstring& named : PathsNamedIn(expanded)) {
    const TCanonicalPath& place = Door(named);
    if (!place) continue;
    const TClaim* owner = NearestOwner(place.key, map_->Claims(), own_, same_);
    if (owner != nullptr && IsOwnClaim(*owner, same_)) continue;
    if (owner != nullptr && owner->kind == TOwnerKind::Program && !owner->loose)
      return Verdict(owner);
    if (!registration) continue;
    if (!map_->WindowsKey().empty() && KeyIsSameOrBelow(place.key, map_->WindowsKey()))
      return Keep(TGateVerdict::Kind::Shared, TKeepReason::WindowsClass);
    return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared);
  }
  // "%name%\..." that the process cannot expand names a folder the system chooses.
  if (registration && NamesPathOutside(expanded, ownerFolder_) &&
      PathsNamedIn(expanded).empty())
    return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared);
  return {};
}

TGateVerdict TSafetyGate::CheckKeyContents(uint32_t root, const std::wstring& keyPath,
                                           bool view64, bool registration) const {
  std::vector<UniqueKey> pending;
  {
    UniqueKey top = OpenRegKey(RootHandle(root), JoinKeyPath(keyPath, L""), view64);
    if (!top) return {};  // nothing there to judge; deleting it finds it gone
    pending.push_back(std::move(top));
  }
  const std::vector<std::wstring> pieces = KeyPieces(ComparableKeyPath(root, keyPath));
  const bool vendor = IsVendorArea(pieces);
  size_t looked = 0;
  std::vector<std::wstring> names;
  while (!pending.empty()) {
    UniqueKey key = std::move(pending.back());
    pending.pop_back();
    if (++looked > kMaxKeysLooked)
      return Keep(TGateVerdict::Kind::Shared, TKeepReason::TooLarge);
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD nameLength = 16384;
      DWORD type = 0;
      const LONG status =
          RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, nullptr, nullptr);
      if (status != ERROR_SUCCESS) break;
      if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) continue;
      const std::wstring text = ReadValueText(key.get(), std::wstring(name, nameLength));
      TGateVerdict verdict = CheckText(text, registration);
      if (!verdict.Allowed()) return verdict;
    }
    names.clear();
    EnumerateSubkeyNames(key.get(), names);
    for (const std::wstring& name : names) {
      const std::wstring folded = AsciiLower(name);
      if (vendor && !IsOwnName(folded) && !IsGenericName(folded))
        if (const TOwnershipMap::TProgram* other = map_->NamedProgram(folded, same_))
          return Keep(TGateVerdict::Kind::OtherProgram, TKeepReason::OtherProgram,
                      ProgramLabel(*other));
      UniqueKey child;
      if (RegOpenKeyExW(key.get(), name.c_str(), 0,
                        KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | ViewFlag(view64),
                        child.put()) == ERROR_SUCCESS)
        pending.push_back(std::move(child));
    }
  }
  return {};
}

bool TSafetyGate::IsOwnClass(uint32_t root, const std::wstring& className, bool view64) const {
  if (className.empty() || IsWindowsClass(className)) return false;
  const std::wstring base = root == kCurrentUserCode ? L"Software\\Classes\\" : L"";
  const uint32_t classRoot = root == kCurrentUserCode ? root : kClassesRootCode;
  return NamesOnlyOwnFiles(classRoot, base + className, view64);
}

TGateVerdict TSafetyGate::CheckInterface(uint32_t root, const std::wstring& keyPath,
                                         bool view64) const {
  UniqueKey typeLib = OpenRegKey(RootHandle(root), JoinKeyPath(keyPath, L"TypeLib"), view64);
  if (!typeLib) return {};
  std::wstring library, version;
  if (!ReadStringValue(typeLib.get(), L"", library) || Trim(library).empty()) return {};
  ReadStringValue(typeLib.get(), L"Version", version);
  const std::wstring versionPath = L"TypeLib\\" + Trim(library) + L"\\" + Trim(version);
  // A library or version that is gone names nothing of anyone's.
  if (!OpenRegKey(RootHandle(kClassesRootCode), versionPath, view64)) return {};
  if (NamesOnlyOwnFiles(kClassesRootCode, versionPath, view64)) return {};
  return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared);
}

bool TSafetyGate::NamesOnlyOwnFiles(uint32_t root, const std::wstring& keyPath,
                                    bool view64) const {
  UniqueKey top = OpenRegKey(RootHandle(root), keyPath, view64);
  if (!top) return false;
  std::vector<UniqueKey> pending;
  pending.push_back(std::move(top));
  size_t paths = 0;
  std::vector<std::wstring> names;
  while (!pending.empty() && paths < kMaxClassPaths) {
    UniqueKey key = std::move(pending.back());
    pending.pop_back();
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD nameLength = 16384;
      DWORD type = 0;
      if (RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      if (type != REG_SZ && type != REG_EXPAND_SZ) continue;
      const std::wstring text =
          ExpandedEnvironmentText(ReadValueText(key.get(), std::wstring(name, nameLength)));
      for (const std::wstring& named : PathsNamedIn(text)) {
        const TCanonicalPath& place = Door(named);
        if (!place) continue;
        const TClaim* owner = NearestOwner(place.key, map_->Claims(), own_, same_);
        if (owner == nullptr || !IsOwnClaim(*owner, same_)) return false;
        ++paths;
      }
    }
    names.clear();
    EnumerateSubkeyNames(key.get(), names);
    for (const std::wstring& name : names) {
      UniqueKey child;
      if (RegOpenKeyExW(key.get(), name.c_str(), 0,
                        KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | ViewFlag(view64),
                        child.put()) == ERROR_SUCCESS)
        pending.push_back(std::move(child));
    }
  }
  return paths > 0;
}

TGateVerdict TSafetyGate::CheckFileType(uint32_t root, const std::wstring& keyPath,
                                        bool view64) const {
  UniqueKey key = OpenRegKey(RootHandle(root), JoinKeyPath(keyPath, L""), view64);
  if (!key) return {};
  // A type with a content type of its own is a common type that other programs open too.
  std::wstring text;
  if (ReadStringValue(key.get(), L"Content Type", text) ||
      ReadStringValue(key.get(), L"PerceivedType", text))
    return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared);
  std::vector<std::wstring> progIds;
  if (ReadStringValue(key.get(), L"", text) && !Trim(text).empty()) progIds.push_back(Trim(text));
  if (UniqueKey openWith = OpenRegKey(key.get(), L"OpenWithProgids", view64)) {
    for (DWORD i = 0;; ++i) {
      wchar_t name[512];
      DWORD length = 512;
      if (RegEnumValueW(openWith.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      if (length > 0) progIds.emplace_back(name, length);
    }
  }
  const uint32_t classRoot = root == kCurrentUserCode ? kCurrentUserCode : kClassesRootCode;
  const std::wstring base = classRoot == kCurrentUserCode ? L"Software\\Classes\\" : L"";
  for (const std::wstring& progId : progIds) {
    // A class that is gone (deleted before its file type, or never there) opens nothing of
    // anyone's.
    if (!IsWindowsClass(progId) && !OpenRegKey(RootHandle(classRoot), base + progId, view64))
      continue;
    if (!IsOwnClass(classRoot, progId, view64))
      return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared, progId);
  }
  return {};
}

TGateVerdict TSafetyGate::CheckKey(uint32_t root, const std::wstring& keyPath, bool view64) const {
  if (IsDegenerateKey(root, keyPath))
    return Keep(TGateVerdict::Kind::AreaKey, TKeepReason::AreaKey);
  const TClassKey classKey = ClassKeyOf(root, keyPath);
  if (classKey.isClass && IsWindowsClass(classKey.name) &&
      !IsOwnPartOfSharedClass(classKey.rest, false))
    return Keep(TGateVerdict::Kind::Shared, TKeepReason::WindowsClass);
  TGateVerdict verdict = CheckKeyPathOwnership(root, keyPath);
  if (!verdict.Allowed()) return verdict;
  // An installer component names the products that registered it: it is shared when another
  // product is among them.
  const std::vector<std::wstring> pieces = KeyPieces(ComparableKeyPath(root, keyPath));
  const bool component = pieces.size() >= 3 && pieces[pieces.size() - 2] == L"components" &&
                         std::find(pieces.begin(), pieces.end(), L"installer") != pieces.end();
  if (component) {
    verdict = CheckComponent(root, keyPath, view64);
    if (!verdict.Allowed()) return verdict;
  }
  if (classKey.isClass && StartsWith(classKey.name, L"interface\\") && classKey.rest.empty()) {
    verdict = CheckInterface(root, keyPath, view64);
    if (!verdict.Allowed()) return verdict;
  }
  // A file type whole only when every class it names is the program's.
  const bool wholeClass = classKey.isClass && classKey.rest.empty();
  if (wholeClass && !classKey.name.empty() && classKey.name[0] == L'.') {
    verdict = CheckFileType(root, keyPath, view64);
    if (!verdict.Allowed()) return verdict;
  }
  // A class, file type or type library (not a class identifier, whose id is the program's
  // alone): shared when anything in it names a file outside the program's own claims.
  const bool library = classKey.isClass && StartsWith(classKey.name, L"typelib\\");
  const bool registration =
      (wholeClass && classKey.name.find(L'\\') == std::wstring::npos &&
       !IsWindowsClass(classKey.name)) ||
      library;
  return CheckKeyContents(root, keyPath, view64, registration);
}

TGateVerdict TSafetyGate::CheckComponent(uint32_t root, const std::wstring& keyPath,
                                         bool view64) const {
  UniqueKey key = OpenRegKey(RootHandle(root), JoinKeyPath(keyPath, L""), view64);
  if (!key) return {};
  for (DWORD i = 0;; ++i) {
    wchar_t name[256];
    DWORD length = 256;
    const LONG status =
        RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr);
    if (status == ERROR_MORE_DATA) return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared);
    if (status != ERROR_SUCCESS) break;
    const std::wstring_view product(name, length);
    // The null product marks a permanent component: the installer's own mark, no product's.
    if (product == L"00000000000000000000000000000000") continue;
    if (ownerPacked_.empty() || !EqualsIgnoreCase(product, ownerPacked_))
      return Keep(TGateVerdict::Kind::Shared, TKeepReason::Shared);
  }
  return {};
}

TGateVerdict TSafetyGate::CheckValue(uint32_t root, const std::wstring& keyPath,
                                     const std::wstring& valueName, bool view64) const {
  if (ComparableKeyPath(root, keyPath) == L"?" || JoinKeyPath(keyPath, L"").empty())
    return Keep(TGateVerdict::Kind::AreaKey, TKeepReason::AreaKey);
  const TClassKey classKey = ClassKeyOf(root, keyPath);
  if (classKey.isClass && IsWindowsClass(classKey.name) &&
      !IsOwnPartOfSharedClass(classKey.rest, true))
    return Keep(TGateVerdict::Kind::Shared, TKeepReason::WindowsClass);
  TGateVerdict verdict = CheckKeyPathOwnership(root, keyPath);
  if (!verdict.Allowed()) return verdict;
  // The product's own registration in an installer component names the component's file, which
  // others may share: the value is the product's all the same.
  const std::vector<std::wstring> pieces = KeyPieces(ComparableKeyPath(root, keyPath));
  const bool component = pieces.size() >= 3 && pieces[pieces.size() - 2] == L"components" &&
                         std::find(pieces.begin(), pieces.end(), L"installer") != pieces.end();
  if (component && !ownerPacked_.empty() && EqualsIgnoreCase(valueName, ownerPacked_)) return {};
  UniqueKey key = OpenRegKey(RootHandle(root), JoinKeyPath(keyPath, L""), view64);
  if (!key) return {};
  verdict = CheckText(ReadValueText(key.get(), valueName), false);
  if (!verdict.Allowed()) return verdict;
  return CheckText(valueName, false);
}

}  // namespace tavik
