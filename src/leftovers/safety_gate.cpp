#include "leftovers/safety_gate.h"

#include <windows.h>

#include <algorithm>

#include "inventory/installed_programs.h"
#include "leftovers/regedit_scan.h"
#include "leftovers/safety_rules.h"
#include "leftovers/scan_rules.h"
#include "sys/handles.h"
#include "sys/registry.h"
#include "sys/registry_text.h"
#include "sys/text.h"
#include "sys/wow64.h"

namespace tavik {

namespace {

// Bounds of the look into a key or folder before it is judged: what is larger is nobody's single
// program's leftover.
constexpr size_t kMaxKeysLooked = 20000;
constexpr size_t kMaxEntriesLooked = 50000;

TGateVerdict Refuse(TGateVerdict::Kind kind, std::wstring reason) {
  return {kind, std::move(reason)};
}

uint32_t RootCodeOfName(const std::wstring& name) {
  if (EqualsIgnoreCase(name, L"HKEY_CURRENT_USER")) return kCurrentUserCode;
  if (EqualsIgnoreCase(name, L"HKEY_LOCAL_MACHINE")) return kLocalMachineCode;
  if (EqualsIgnoreCase(name, L"HKEY_CLASSES_ROOT")) return kClassesRootCode;
  if (EqualsIgnoreCase(name, L"HKEY_USERS")) return kUsersCode;
  return 0;
}

HKEY RootHandle(uint32_t code) { return reinterpret_cast<HKEY>(static_cast<uintptr_t>(code)); }

bool IsSameProgram(const TSoftInfo& a, const TSoftInfo& b) {
  return EqualsIgnoreCase(a.RootKey, b.RootKey) &&
         EqualsIgnoreCase(JoinKeyPath(a.KeyPath, L""), JoinKeyPath(b.KeyPath, L""));
}

std::wstring ExpandedText(const std::wstring& text) {
  if (text.find(L'%') == std::wstring::npos) return text;
  DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
  if (size == 0) return text;
  std::wstring expanded(size, L'\0');
  DWORD written = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), size);
  if (written == 0 || written > size) return text;
  expanded.resize(written - 1);
  return expanded;
}

// Whether the text names a path in or above the folder (comparable form).
bool TextNamesFolder(const std::wstring& text, const std::wstring& folder) {
  if (folder.empty()) return false;
  const std::wstring lower = AsciiLower(ExpandedText(text));
  size_t at = lower.find(folder);
  while (at != std::wstring::npos) {
    const size_t end = at + folder.size();
    if (end == lower.size() || lower[end] == L'\\' || lower[end] == L'"' || lower[end] == L',' ||
        lower[end] == L';')
      return true;
    at = lower.find(folder, at + 1);
  }
  return false;
}

// A vendor key's pieces are names; below SOFTWARE, keys of the system's own stores are not.
bool IsVendorArea(const std::vector<std::wstring>& pieces) {
  if (pieces.size() < 3 || pieces[1] != L"software") return false;
  for (const wchar_t* store : {L"classes", L"microsoft", L"policies", L"clients"})
    if (pieces[2] == store) return false;
  return true;
}

std::vector<std::wstring> KeyPieces(const std::wstring& comparable) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= comparable.size()) {
    size_t end = comparable.find(L'\\', start);
    if (end == std::wstring::npos) end = comparable.size();
    if (end > start) pieces.push_back(comparable.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

}  // namespace

TSafetyGate::TSafetyGate(const TSoftInfo* owner) {
  if (owner != nullptr) {
    ownerName_ = AsciiLower(owner->DisplayName);
    ownerFolder_ = DeriveSearchKey(owner->InstallLocation);
    ownerPacked_ = PackedProductCode(LastPathComponent(owner->KeyPath));
  }
  protected_ = SystemKnownFolders();
  TSoftInfoList installed;
  EnumerateUninstallEntries(installed, false);
  if (IsWow64()) EnumerateUninstallEntries(installed, true);
  for (const auto& record : installed) {
    if (owner != nullptr && IsSameProgram(*record, *owner)) continue;
    TOtherProgram other;
    other.name = AsciiLower(record->DisplayName);
    // The same program listed twice (both views, two users) is the owner still.
    if (!ownerName_.empty() && other.name == ownerName_) continue;
    other.uninstallKey = ComparableKeyPath(RootCodeOfName(record->RootKey), record->KeyPath);
    const std::wstring folder = NormalisedLongPath(record->InstallLocation);
    // An install location that names a shared folder says nothing about what the program owns.
    const bool shared = folder.empty() || IsRootPath(folder) ||
                        std::find(protected_.begin(), protected_.end(), folder) != protected_.end();
    if (!shared) other.folder = folder;
    others_.push_back(std::move(other));
  }
}

bool TSafetyGate::NamesOutside(const std::wstring& text) const {
  const std::wstring expanded = ExpandedText(text);
  // A text that is one path, perhaps in its short form, is judged by its long form.
  std::wstring bare = expanded;
  if (bare.size() >= 2 && bare.front() == L'"' && bare.back() == L'"')
    bare = bare.substr(1, bare.size() - 2);
  const std::wstring asPath = NormalisedLongPath(bare);
  if (!asPath.empty() && !ownerFolder_.empty() && MatchesSearchKeyAsFolder(asPath, ownerFolder_))
    return false;
  return NamesPathOutside(expanded, ownerFolder_);
}

const TSafetyGate::TOtherProgram* TSafetyGate::NamedLikeOther(
    const std::wstring& foldedName) const {
  if (foldedName.empty() || foldedName == ownerName_) return nullptr;
  for (const TOtherProgram& other : others_)
    if (!other.name.empty() && other.name == foldedName) return &other;
  return nullptr;
}

// --- files and folders

TGateVerdict TSafetyGate::CheckPathOwnership(const std::wstring& comparable) const {
  if (comparable.empty()) return Refuse(TGateVerdict::Kind::BadPath, L"not a full path");
  if (IsRootPath(comparable)) return Refuse(TGateVerdict::Kind::Protected, L"a drive root");
  for (const std::wstring& folder : protected_) {
    if (comparable == folder)
      return Refuse(TGateVerdict::Kind::Protected, L"the user's or the system's folder");
    if (IsSameOrInside(folder, comparable))
      return Refuse(TGateVerdict::Kind::Protected, L"holds the user's or the system's folder");
  }
  for (const TOtherProgram& other : others_) {
    if (other.folder.empty()) continue;
    if (IsSameOrInside(comparable, other.folder) || IsSameOrInside(other.folder, comparable))
      return Refuse(TGateVerdict::Kind::OtherProgram, L"the folder of " + other.name);
  }
  const std::vector<std::wstring> pieces = PathPieces(comparable);
  for (size_t i = 1; i < pieces.size(); ++i)
    if (const TOtherProgram* other = NamedLikeOther(pieces[i]))
      return Refuse(TGateVerdict::Kind::OtherProgram, L"named like " + other->name);
  if (PathPassesThroughLink(comparable, protected_))
    return Refuse(TGateVerdict::Kind::Link, L"reached through a junction or symbolic link");
  return {};
}

TGateVerdict TSafetyGate::CheckFile(const std::wstring& path) const {
  return CheckPathOwnership(NormalisedLongPath(path));
}

TGateVerdict TSafetyGate::CheckFolder(const std::wstring& path, bool deep) const {
  const std::wstring comparable = NormalisedLongPath(path);
  TGateVerdict verdict = CheckPathOwnership(comparable);
  if (!verdict.Allowed() || !deep) return verdict;
  return CheckFolderContents(comparable, false);
}

TGateVerdict TSafetyGate::CheckNamedFolder(const std::wstring& path) const {
  const std::wstring comparable = NormalisedLongPath(path);
  TGateVerdict verdict = CheckPathOwnership(comparable);
  if (!verdict.Allowed()) return verdict;
  return CheckFolderContents(comparable, true);
}

TGateVerdict TSafetyGate::CheckFolderContents(const std::wstring& comparable,
                                              bool shortcuts) const {
  // A folder that is itself a link is removed as a link: what it leads to is not its contents.
  const DWORD attributes = GetFileAttributesW(comparable.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return {};
  std::vector<std::wstring> pending{comparable};
  size_t looked = 0;
  while (!pending.empty()) {
    const std::wstring folder = std::move(pending.back());
    pending.pop_back();
    WIN32_FIND_DATAW entry;
    UniqueFindHandle find(FindFirstFileW((folder + L"\\*.*").c_str(), &entry));
    if (!find) continue;
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      if (++looked > kMaxEntriesLooked)
        return Refuse(TGateVerdict::Kind::Shared, L"too large to be one program's");
      const std::wstring path = folder + L"\\" + AsciiLower(name);
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (const TOtherProgram* other = NamedLikeOther(AsciiLower(name)))
          return Refuse(TGateVerdict::Kind::OtherProgram, L"holds the folder of " + other->name);
        // A link is removed as a link, never followed; what it leads to is not looked at.
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) pending.push_back(path);
        continue;
      }
      if (!shortcuts || name.size() < 4 || !EqualsIgnoreCase(name.substr(name.size() - 4), L".lnk"))
        continue;
      // A live shortcut to elsewhere is another program's; the program's own point into its
      // folder, or nowhere once it is gone.
      const std::wstring target = ResolveShortcut(path);
      const std::wstring targetPath = NormalisedLongPath(target);
      if (targetPath.empty() || GetFileAttributesW(targetPath.c_str()) == INVALID_FILE_ATTRIBUTES)
        continue;
      if (!ownerFolder_.empty() && MatchesSearchKeyAsFolder(targetPath, ownerFolder_)) continue;
      if (IsSameOrInside(targetPath, comparable)) continue;
      return Refuse(TGateVerdict::Kind::OtherProgram, L"holds a shortcut to " + target);
    } while (FindNextFileW(find.get(), &entry));
  }
  return {};
}

// --- registry

TGateVerdict TSafetyGate::CheckKeyPathOwnership(uint32_t root, const std::wstring& keyPath) const {
  const std::wstring comparable = ComparableKeyPath(root, keyPath);
  for (const TOtherProgram& other : others_) {
    if (IsSameOrInside(comparable, other.uninstallKey) ||
        IsSameOrInside(other.uninstallKey, comparable))
      return Refuse(TGateVerdict::Kind::OtherProgram, L"the uninstall key of " + other.name);
  }
  const std::vector<std::wstring> pieces = KeyPieces(comparable);
  if (IsVendorArea(pieces))
    for (size_t i = 2; i < pieces.size(); ++i)
      if (const TOtherProgram* other = NamedLikeOther(pieces[i]))
        return Refuse(TGateVerdict::Kind::OtherProgram, L"named like " + other->name);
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
  std::vector<BYTE> data;
  while (!pending.empty()) {
    UniqueKey key = std::move(pending.back());
    pending.pop_back();
    if (++looked > kMaxKeysLooked)
      return Refuse(TGateVerdict::Kind::Shared, L"too large to be one program's");
    for (DWORD i = 0;; ++i) {
      wchar_t name[16384];
      DWORD nameLength = 16384;
      DWORD type = 0, size = 0;
      LONG status =
          RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, nullptr, &size);
      if (status != ERROR_SUCCESS) break;
      if (type != REG_SZ && type != REG_EXPAND_SZ && type != REG_MULTI_SZ) continue;
      const std::wstring text = ReadValueText(key.get(), std::wstring(name, nameLength));
      for (const TOtherProgram& other : others_)
        if (TextNamesFolder(text, other.folder))
          return Refuse(TGateVerdict::Kind::OtherProgram, L"names the folder of " + other.name);
      if (registration && NamesOutside(text))
        return Refuse(TGateVerdict::Kind::Shared, L"shared: it names " + text);
    }
    names.clear();
    EnumerateSubkeyNames(key.get(), names);
    for (const std::wstring& name : names) {
      if (vendor)
        if (const TOtherProgram* other = NamedLikeOther(AsciiLower(name)))
          return Refuse(TGateVerdict::Kind::OtherProgram, L"holds the key of " + other->name);
      UniqueKey child;
      if (RegOpenKeyExW(key.get(), name.c_str(), 0,
                        KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | ViewFlag(view64),
                        child.put()) == ERROR_SUCCESS)
        pending.push_back(std::move(child));
    }
  }
  return {};
}

TGateVerdict TSafetyGate::CheckKey(uint32_t root, const std::wstring& keyPath, bool view64) const {
  if (IsDegenerateKey(root, keyPath))
    return Refuse(TGateVerdict::Kind::AreaKey, L"a registry root or an area's own key");
  const TClassKey classKey = ClassKeyOf(root, keyPath);
  if (classKey.isClass && IsWindowsClass(classKey.name) &&
      !IsOwnPartOfSharedClass(classKey.rest, false))
    return Refuse(TGateVerdict::Kind::Shared, L"a class Windows registers");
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
  // A class or file type (not a CLSID or type library, whose id is the program's alone): shared
  // when anything in it names a file outside the program's folder, for verbs and icons of
  // several programs meet there.
  const bool registration = classKey.isClass && classKey.rest.empty() &&
                            classKey.name.find(L'\\') == std::wstring::npos &&
                            !IsWindowsClass(classKey.name);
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
    if (status == ERROR_MORE_DATA) return Refuse(TGateVerdict::Kind::Shared, L"shared component");
    if (status != ERROR_SUCCESS) break;
    const std::wstring_view product(name, length);
    // The null product marks a permanent component: the installer's own mark, no product's.
    if (product == L"00000000000000000000000000000000") continue;
    if (ownerPacked_.empty() || !EqualsIgnoreCase(product, ownerPacked_))
      return Refuse(TGateVerdict::Kind::Shared,
                    L"an installer component that another product registers too");
  }
  return {};
}

TGateVerdict TSafetyGate::CheckValue(uint32_t root, const std::wstring& keyPath,
                                     const std::wstring& valueName, bool view64) const {
  if (ComparableKeyPath(root, keyPath) == L"?" || JoinKeyPath(keyPath, L"").empty())
    return Refuse(TGateVerdict::Kind::AreaKey, L"a value of a registry root");
  const TClassKey classKey = ClassKeyOf(root, keyPath);
  if (classKey.isClass && IsWindowsClass(classKey.name) &&
      !IsOwnPartOfSharedClass(classKey.rest, true))
    return Refuse(TGateVerdict::Kind::Shared, L"a value of a class Windows registers");
  TGateVerdict verdict = CheckKeyPathOwnership(root, keyPath);
  if (!verdict.Allowed()) return verdict;
  UniqueKey key = OpenRegKey(RootHandle(root), JoinKeyPath(keyPath, L""), view64);
  if (!key) return {};
  const std::wstring text = ReadValueText(key.get(), valueName);
  for (const TOtherProgram& other : others_)
    if (TextNamesFolder(text, other.folder) || TextNamesFolder(valueName, other.folder))
      return Refuse(TGateVerdict::Kind::OtherProgram, L"names the folder of " + other.name);
  return {};
}

}  // namespace tavik
