// The rules of the ownership map: who claims a place, and which claim a place belongs to.
//
// A claim is a folder (or, exactly, one file) and its owner: the system, the user's data, an
// installed program, or the program being scanned. Places are compared by their keys
// (canonical_path.h: tied to the volume, ASCII-folded), never by their spelling. The nearest owner
// wins: a place belongs to the claim with the deepest folder that covers it. When two claims are
// equally deep the scanned program loses, and a claim made only from loose evidence (an App Paths
// entry, a service, a shortcut's target: nothing says which program wrote it) counts for nobody
// inside the scanned program's own claims.
//
// Names claim too: below the deepest piece of a path that names the scanned program, a piece
// named like another program is that program's ("<Program>\<Other Program>\..."), while a piece
// above it is not ("<Vendor>\<Program>" stays the program's even when an installed suite is named
// like the vendor).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik {

enum class TOwnerKind : uint8_t { System, UserData, Program, Own };

// Why the gate keeps an item: the reason the scan's "kept" list and the Kept branch show.
enum class TKeepReason : uint8_t {
  None,
  OtherProgram,  // belongs to another installed program (the owner names it)
  UserFolder,    // a folder of the user, or in one
  SystemFolder,  // a folder of the system, or in one
  WindowsClass,  // a class that Windows registers
  Shared,        // shared with other programs (a file type, a component, a type library ...)
  AreaKey,       // a registry root or the own key of an area the scan walks
  Link,          // reached through a junction or symbolic link
  BadPath,       // not a full path
  TooLarge,      // too large to be one program's
};

// The English text of a reason, with the owner where it names one ("belongs to Lumen Notes").
std::wstring KeepReasonText(TKeepReason reason, std::wstring_view owner);
// The language file key of a reason ("M_KeptOtherProgram" ...); its text holds "%s" for the owner.
const wchar_t* KeepReasonKey(TKeepReason reason);

struct TClaim {
  std::wstring key;        // the folder's (or file's) key
  uint16_t depth = 0;      // its pieces below the root
  TOwnerKind kind = TOwnerKind::System;
  uint32_t owner = 0;      // the program's number (Program, Own); 0 for the system's
  bool exact = false;      // the place itself only, nothing below it
  bool loose = false;      // evidence that names no program (see above)
};

// The depth of a key: its pieces below the root ("c:\" 0, "c:\a\b" 2, "\\s\share\a" 1).
uint16_t KeyDepth(std::wstring_view key);

// A set of claims, asked by key.
class TClaimTable {
 public:
  void Add(std::wstring key, TOwnerKind kind, uint32_t owner, bool exact = false,
           bool loose = false);
  bool empty() const { return claims_.empty(); }
  size_t size() const { return claims_.size(); }
  // Every claim at exactly `key`.
  std::vector<const TClaim*> At(std::wstring_view key) const;
  // The first claim strictly below `key` that is not the scanned program's, or null.
  const TClaim* ForeignBelow(std::wstring_view key, const std::vector<uint32_t>& own) const;
  // Memory the table holds, roughly (for the benchmark's figure).
  size_t Bytes() const;

 private:
  std::vector<TClaim> claims_;
  std::unordered_map<std::wstring, std::vector<size_t>> byKey_;
  mutable std::vector<size_t> sorted_;  // claims_ by key, made at the first ForeignBelow
  mutable bool sortedValid_ = false;
  void Sort() const;
};

// Whether a claim is the scanned program's: an Own claim, or a Program claim of one of `own` (the
// installed entries that are the scanned program itself; sorted).
bool IsOwnClaim(const TClaim& claim, const std::vector<uint32_t>& own);

// The claim a place belongs to, from the machine's claims and the scan's own, by the nearest
// owner rule; null when no claim covers it.
const TClaim* NearestOwner(std::wstring_view key, const TClaimTable& machine,
                           const TClaimTable& scan, const std::vector<uint32_t>& own);

// The names a program is known by, folded: its display name, the name without a trailing
// version or edition ("Tool 23.01" -> "tool", "Acme Tool (x64) 2.1" -> "acme tool"), without its
// publisher in front ("Acme Tool" by "Acme" -> "tool") when what is left is a word of four
// letters or more, and its uninstall key's name when that is no GUID. Empty names are left out.
std::vector<std::wstring> ProgramNames(std::wstring_view displayName, std::wstring_view publisher,
                                       std::wstring_view keyName);

// The name without its trailing version ("Tool 23.01" -> "Tool"); the name itself when it has
// none.
std::wstring NameWithoutVersion(std::wstring_view name);

// Whether a publisher names a vendor folder: not empty, not "-", and not a word every publisher
// uses ("Microsoft" is the system's; "Inc", "Software" ... name nobody).
bool IsVendorName(std::wstring_view publisher);

// The pieces of a key below its root ("c:\a\b" gives "a", "b").
std::vector<std::wstring> KeyPieces(std::wstring_view key);

}  // namespace tavik
