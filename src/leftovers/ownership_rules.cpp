/*
 * Implements the claim table, the nearest-owner rule and the helpers that turn keys into pieces
 * and display names into folded names. PiecesStart skips a drive or UNC root, so KeyDepth,
 * KeyPieces and ParentKey all count pieces below it. TClaimTable keeps claims in insertion order
 * and indexes them by exact key for At. It also builds a sorted index lazily for ForeignBelow, and
 * Add marks that index stale. NearestOwner walks from a key up through ParentKey and asks both
 * tables at each level; ProgramNames builds its list through NameWithoutVersion, IsVendorName and
 * AddName.
 */
#include "leftovers/ownership_rules.h"

#include <algorithm>

#include "sys/text.h"

namespace tavik {

namespace {

// Where the pieces of a key begin: after "x:\", after "\\server\share\", or at 0 (a registry key).
size_t PiecesStart(std::wstring_view key) {
  // "c:\a\b" gives 3, so the pieces start at "a".
  if (key.size() >= 3 && key[1] == L':' && key[2] == L'\\') return 3;
  // For "\\srv\share\a" the server's backslash is at 5 and the share's at 11, so the pieces start
  // at 12.
  if (key.size() >= 2 && key[0] == L'\\' && key[1] == L'\\') {
    const size_t server = key.find(L'\\', 2);
    // A key that names only a server, or only a server and share, has no pieces: start equals its
    // size.
    if (server == std::wstring_view::npos) return key.size();
    const size_t share = key.find(L'\\', server + 1);
    return share == std::wstring_view::npos ? key.size() : share + 1;
  }
  return 0;
}

// The key of the folder that holds `key`, or empty at the root.
std::wstring_view ParentKey(std::wstring_view key) {
  // "c:\a\b" gives "c:\a", "c:\a" gives "c:\", and "c:\" gives empty. A registry key "software\x"
  // gives "software", then empty. The empty result ends the upward walks in NearestOwner.
  const size_t start = PiecesStart(key);
  if (key.size() <= start) return {};
  const size_t slash = key.rfind(L'\\');
  if (slash == std::wstring_view::npos || slash + 1 <= start) {
    // The first piece: its parent is the root ("c:\"), or nothing for a registry key.
    return start == 0 ? std::wstring_view() : key.substr(0, start);
  }
  return key.substr(0, slash);
}

bool IsVersionToken(std::wstring_view token) {
  if (token.empty()) return false;
  std::wstring folded = AsciiLower(token);
  while (!folded.empty() && (folded.front() == L'(' || folded.front() == L'['))
    folded.erase(folded.begin());
  while (!folded.empty() && (folded.back() == L')' || folded.back() == L']'))
    folded.pop_back();
  if (folded.empty()) return false;
  for (const wchar_t* edition : {L"x64", L"x86", L"64-bit", L"32-bit", L"64bit", L"32bit",
                                 L"amd64", L"win64", L"win32"})
    if (folded == edition) return true;
  size_t at = 0;
  // A lone "v" keeps at 0 and then fails the digit test below, so "v" is no version but "v2" is.
  if (folded[0] == L'v' && folded.size() > 1) at = 1;
  // After an optional "v" the token must begin with a digit; letters may follow, so "2.1b" and
  // "23.01" pass but "beta" does not.
  if (folded[at] < L'0' || folded[at] > L'9') return false;
  for (size_t i = at; i < folded.size(); ++i) {
    const wchar_t c = folded[i];
    if (!((c >= L'0' && c <= L'9') || c == L'.' || c == L'-' || c == L'_' ||
          (c >= L'a' && c <= L'z')))
      return false;
  }
  return true;
}

// Only the shape is tested, 38 characters inside braces; the characters between them are not
// checked.
bool IsGuidText(std::wstring_view text) {
  return text.size() == 38 && text.front() == L'{' && text.back() == L'}';
}

// Names are trimmed and folded, "-" and empty names are dropped, and duplicates are skipped, so
// the first spelling keeps its place in the list.
void AddName(std::vector<std::wstring>& names, std::wstring_view name) {
  std::wstring folded = AsciiLower(Trim(name));
  if (folded.empty() || folded == L"-") return;
  if (std::find(names.begin(), names.end(), folded) == names.end())
    names.push_back(std::move(folded));
}

}  // namespace

std::wstring KeepReasonText(TKeepReason reason, std::wstring_view owner) {
  switch (reason) {
    case TKeepReason::None: return {};
    // The owner is appended as given; an empty owner leaves "belongs to " with nothing after it.
    case TKeepReason::OtherProgram: return L"belongs to " + std::wstring(owner);
    case TKeepReason::UserFolder: return L"a folder of the user";
    case TKeepReason::SystemFolder: return L"a folder of the system";
    case TKeepReason::WindowsClass: return L"a class that Windows registers";
    case TKeepReason::Shared:
      return owner.empty() ? std::wstring(L"shared with other programs")
                           : L"shared with " + std::wstring(owner);
    case TKeepReason::AreaKey: return L"a registry root or an area's own key";
    case TKeepReason::Link: return L"reached through a junction or symbolic link";
    case TKeepReason::BadPath: return L"not a full path";
    case TKeepReason::TooLarge: return L"too large to be one program's";
  }
  // Reached only for a value outside the enumerators.
  return {};
}

const wchar_t* KeepReasonKey(TKeepReason reason) {
  switch (reason) {
    // An empty key makes the form's KeptText fall back to the item's own reason text.
    case TKeepReason::None: return L"";
    case TKeepReason::OtherProgram: return L"M_KeptOtherProgram";
    case TKeepReason::UserFolder: return L"M_KeptUserFolder";
    case TKeepReason::SystemFolder: return L"M_KeptSystemFolder";
    case TKeepReason::WindowsClass: return L"M_KeptWindowsClass";
    case TKeepReason::Shared: return L"M_KeptShared";
    case TKeepReason::AreaKey: return L"M_KeptAreaKey";
    case TKeepReason::Link: return L"M_KeptLink";
    case TKeepReason::BadPath: return L"M_KeptBadPath";
    case TKeepReason::TooLarge: return L"M_KeptTooLarge";
  }
  return L"";
}

// Counts runs of characters between backslashes, so doubled or trailing backslashes add no piece:
// "c:\a\\b\" has depth 2.
uint16_t KeyDepth(std::wstring_view key) {
  const size_t start = PiecesStart(key);
  uint16_t depth = 0;
  bool inPiece = false;
  for (size_t i = start; i < key.size(); ++i) {
    if (key[i] == L'\\') {
      inPiece = false;
    } else if (!inPiece) {
      inPiece = true;
      ++depth;
    }
  }
  return depth;
}

std::vector<std::wstring> KeyPieces(std::wstring_view key) {
  std::vector<std::wstring> pieces;
  size_t start = PiecesStart(key);
  while (start < key.size()) {
    size_t end = key.find(L'\\', start);
    if (end == std::wstring_view::npos) end = key.size();
    // Empty pieces between doubled backslashes are skipped.
    if (end > start) pieces.emplace_back(key.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

void TClaimTable::Add(std::wstring key, TOwnerKind kind, uint32_t owner, bool exact, bool loose) {
  // An empty key is dropped silently and claims nothing.
  if (key.empty()) return;
  // "c:\a\" and "c:\a" are one folder.
  while (key.size() > PiecesStart(key) && key.back() == L'\\') key.pop_back();
  TClaim claim;
  claim.depth = KeyDepth(key);
  claim.key = std::move(key);
  claim.kind = kind;
  claim.owner = owner;
  claim.exact = exact;
  claim.loose = loose;
  // The index is recorded before push_back, so it is the new claim's position. Several claims may
  // share one key, and duplicates are kept.
  byKey_[claim.key].push_back(claims_.size());
  claims_.push_back(std::move(claim));
  // Any Add makes the sorted index stale; the next ForeignBelow rebuilds it.
  sortedValid_ = false;
}

// The returned pointers point into claims_, so a later Add that grows the vector leaves them
// dangling.
std::vector<const TClaim*> TClaimTable::At(std::wstring_view key) const {
  std::vector<const TClaim*> found;
  const auto it = byKey_.find(std::wstring(key));
  if (it != byKey_.end())
    for (size_t index : it->second) found.push_back(&claims_[index]);
  return found;
}

// Const because only the mutable index changes. Keys compare ordinally, and they are already
// folded.
void TClaimTable::Sort() const {
  if (sortedValid_) return;
  sorted_.resize(claims_.size());
  for (size_t i = 0; i < claims_.size(); ++i) sorted_[i] = i;
  std::sort(sorted_.begin(), sorted_.end(),
            [this](size_t a, size_t b) { return claims_[a].key < claims_[b].key; });
  sortedValid_ = true;
}

const TClaim* TClaimTable::ForeignBelow(std::wstring_view key,
                                        const std::vector<uint32_t>& own) const {
  if (claims_.empty() || key.empty()) return nullptr;
  Sort();
  std::wstring prefix(key);
  // The trailing backslash keeps the claim at the key itself (stored without one) and siblings
  // such as "c:\apple" for "c:\app" out of the match.
  if (prefix.back() != L'\\') prefix += L'\\';
  // In sorted order every key that starts with the prefix lies in one run beginning at
  // lower_bound, so the loop stops at the first key outside it.
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), prefix,
                             [this](size_t index, const std::wstring& text) {
                               return claims_[index].key < text;
                             });
  for (; it != sorted_.end(); ++it) {
    const TClaim& claim = claims_[*it];
    if (claim.key.compare(0, prefix.size(), prefix) != 0) break;
    // Loose claims and the scanned program's own claims never count as foreign here.
    if (claim.loose || IsOwnClaim(claim, own)) continue;
    return &claim;
  }
  return nullptr;
}

size_t TClaimTable::Bytes() const {
  // A rough figure: each key is counted twice, once in claims_ and once as the map's copy, and
  // each map node is guessed at four pointers and two sizes.
  size_t bytes = claims_.capacity() * sizeof(TClaim) + sorted_.capacity() * sizeof(size_t);
  for (const TClaim& claim : claims_) bytes += claim.key.capacity() * sizeof(wchar_t) * 2;
  bytes += byKey_.size() * (sizeof(void*) * 4 + sizeof(size_t) * 2);
  return bytes;
}

bool IsOwnClaim(const TClaim& claim, const std::vector<uint32_t>& own) {
  if (claim.kind == TOwnerKind::Own) return true;
  // binary_search needs `own` sorted ascending.
  return claim.kind == TOwnerKind::Program &&
         std::binary_search(own.begin(), own.end(), claim.owner);
}

const TClaim* NearestOwner(std::wstring_view key, const TClaimTable& machine,
                           const TClaimTable& scan, const std::vector<uint32_t>& own) {
  // The deepest own claim first: loose evidence inside it counts for nobody.
  int ownDepth = -1;
  // Finds the depth of the deepest own claim covering the key and stops at the first level that
  // has one. Exact claims count only at the key itself.
  for (std::wstring_view at = key; !at.empty() && ownDepth < 0; at = ParentKey(at)) {
    for (const TClaimTable* table : {&scan, &machine})
      for (const TClaim* claim : table->At(at))
        if (IsOwnClaim(*claim, own) && (!claim->exact || at.size() == key.size()))
          ownDepth = claim->depth;
  }
  // Walks from the key upward and returns at the first level with a usable claim, so the deepest
  // claim wins.
  for (std::wstring_view at = key; !at.empty(); at = ParentKey(at)) {
    const TClaim* ownClaim = nullptr;
    const TClaim* foreign = nullptr;
    for (const TClaimTable* table : {&scan, &machine})
      for (const TClaim* claim : table->At(at)) {
        // An exact claim covers only its own place, never what lies below it.
        if (claim->exact && at.size() != key.size()) continue;
        if (IsOwnClaim(*claim, own)) {
          ownClaim = claim;
        } else if (!(claim->loose && ownDepth >= 0 && claim->depth >= ownDepth)) {
          // Of several foreign claims at one place, a program's names the owner best.
          if (foreign == nullptr || (foreign->kind != TOwnerKind::Program &&
                                     claim->kind == TOwnerKind::Program))
            foreign = claim;
        }
      }
    // Foreign comes before own at one level: an equally deep tie goes against the scanned program.
    // Example: own claim "c:\pf\acme" (depth 2) and loose claim "c:\pf\acme\bin" (depth 3). For
    // "c:\pf\acme\bin\x.exe" the loose claim is ignored, so the own claim wins.
    if (foreign != nullptr) return foreign;
    if (ownClaim != nullptr) return ownClaim;
  }
  return nullptr;
}

std::wstring NameWithoutVersion(std::wstring_view name) {
  std::wstring text = Trim(name);
  for (;;) {
    // Strips the last space-separated token while it is a version, then trailing '-' or ','. "Acme
    // Tool (x64) 2.1" loses "2.1", then "(x64)", and becomes "Acme Tool".
    const size_t space = text.find_last_of(L" \t");
    if (space == std::wstring::npos) break;
    const std::wstring_view last = std::wstring_view(text).substr(space + 1);
    if (!IsVersionToken(last)) break;
    text = Trim(std::wstring_view(text).substr(0, space));
    while (!text.empty() && (text.back() == L'-' || text.back() == L',')) text = Trim(
        std::wstring_view(text).substr(0, text.size() - 1));
  }
  // When stripping leaves nothing (as with "- 2"), the trimmed name itself is returned.
  return text.empty() ? Trim(name) : text;
}

bool IsVendorName(std::wstring_view publisher) {
  // Only whole-name matches are refused, so "Acme Inc" is still a vendor.
  const std::wstring folded = AsciiLower(Trim(publisher));
  if (folded.empty() || folded == L"-") return false;
  for (const wchar_t* common :
       {L"inc", L"inc.", L"llc", L"ltd", L"ltd.", L"gmbh", L"software", L"corporation",
        L"company", L"the", L"unknown", L"microsoft", L"microsoft corporation", L"windows",
        L"programs", L"common files"})
    if (folded == common) return false;
  return true;
}

std::vector<std::wstring> ProgramNames(std::wstring_view displayName, std::wstring_view publisher,
                                       std::wstring_view keyName) {
  std::vector<std::wstring> names;
  AddName(names, displayName);
  const std::wstring bare = NameWithoutVersion(displayName);
  AddName(names, bare);
  const std::wstring vendor = AsciiLower(Trim(publisher));
  const std::wstring foldedBare = AsciiLower(bare);
  // The publisher must begin the bare name and be followed by a space. For "Acme Tool" by "Acme":
  // vendor "acme" has 4 characters, [4] is ' ', and the rest "tool" is added.
  if (IsVendorName(publisher) && foldedBare.size() > vendor.size() + 1 &&
      foldedBare.compare(0, vendor.size(), vendor) == 0 && foldedBare[vendor.size()] == L' ') {
    const std::wstring rest = Trim(std::wstring_view(foldedBare).substr(vendor.size() + 1));
    // Shorter rests such as "pro" are not added.
    if (rest.size() >= 4) AddName(names, rest);
  }
  // Inno Setup names its key after the program with "_is1" after it.
  std::wstring_view key = keyName;
  // The suffix is removed case-insensitively, and only when something is left before it.
  if (key.size() > 4 && EqualsIgnoreCase(key.substr(key.size() - 4), L"_is1"))
    key.remove_suffix(4);
  // A GUID-shaped key name is not added as a name.
  if (!IsGuidText(key)) AddName(names, key);
  return names;
}

}  // namespace tavik
