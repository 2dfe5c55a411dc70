// TSafetyGate: the one place that decides whether a leftover item may be offered and deleted.
// The scanner asks it before it offers an item; the deletion asks it again just before it
// deletes, so no later change to either can go around it. It answers from the ownership map
// (ownership_map.h, ownership_rules.h): every path passes the door (canonical_path.h) first, and
// belongs to the nearest owner.
//
// Files and folders: an item is the scanned program's only when its nearest claim is one of the
// program's own and no piece below the program's deepest named piece is named like another
// program. A folder item moreover holds no claim of anyone else (a deletion removes everything in
// it); a folder deleted whole is looked through for folders named like other programs and
// shortcuts into their folders. Nothing is reached through a junction or symbolic link; a link
// itself may be offered (it is removed as a link).
//
// The program's own claims come from its record: its install folder, the folders of its
// uninstaller and icon programs, its names' and (when no other program shares it) its vendor's
// folders where programs keep their data and shortcuts, and what the scan adds (its installer
// components). A shortcut whose target lies in the program's own claims is the program's, wherever
// it lies. A record of a forced uninstall of one file claims the file's folder only where no
// folder of the user or the system holds it; in one of the user's folders only the file itself,
// in the Windows folder nothing.
//
// Registry: never a root, an area's own key or anything above one, a device key above a device;
// never a class Windows registers, except the program's own verbs and handlers in it; never
// another program's uninstall key or anything above or in it; in a vendor's area, never a key
// named like another program below the program's own named piece; never a key or value whose
// text names a place another program owns; a class, file type or type library only when every
// file it names lies in the program's own claims, a file type only when it has no content type of
// its own (a common type others open too); an installer component only when no other product
// registers it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "inventory/soft_info.h"
#include "leftovers/ownership_map.h"
#include "leftovers/ownership_rules.h"
#include "sys/canonical_path.h"

namespace tavik {

struct TGateVerdict {
  enum class Kind { Allowed, Protected, Link, OtherProgram, Shared, AreaKey, BadPath };
  Kind kind = Kind::Allowed;
  std::wstring reason;  // plain English words for the log and the scan's JSON
  TKeepReason keep = TKeepReason::None;
  std::wstring owner;   // the program the reason names, when it names one
  // Kept for what lies below it (another's claim or a folder named like another program); the
  // item's own place is the program's, so what else it holds may still be.
  bool holdsOthers = false;
  bool Allowed() const { return kind == Kind::Allowed; }
};

class TSafetyGate {
 public:
  // `owner`: the program whose leftovers are judged, or null for a scan by path. Reads the
  // ownership map of the machine, or takes a batch's (`map`, read once for all its programs).
  explicit TSafetyGate(const TSoftInfo* owner,
                       std::shared_ptr<const TOwnershipMap> map = nullptr);

  TGateVerdict CheckKey(uint32_t root, const std::wstring& keyPath, bool view64) const;
  TGateVerdict CheckValue(uint32_t root, const std::wstring& keyPath,
                          const std::wstring& valueName, bool view64) const;
  TGateVerdict CheckFile(const std::wstring& path) const;
  // `deep`: also look through everything in the folder (a deletion removes it all); the scan,
  // which walks the folder itself and asks for each entry, asks shallowly.
  TGateVerdict CheckFolder(const std::wstring& path, bool deep) const;

  // An entry that a walk of a judged folder listed (`folder` passed the gate already): judged by
  // its own place, without asking the disk for its folder again. A folder link is judged as the
  // link (it is removed as a link, never walked); a file that resolves elsewhere is a link.
  // `child` receives the entry's path and key.
  TGateVerdict CheckEntry(const TCanonicalPath& folder, const WIN32_FIND_DATAW& entry,
                          TCanonicalPath& child) const;

  // The scan's evidence: a folder of the program's installer components (`sharedWith` empty), or
  // of a component another product registers too (that product's name, or "another product").
  void AddComponentFolder(const std::wstring& folder, const std::wstring& sharedWith);

  // The program's own folders that exist and are its own by the map (no one else's claim is
  // nearer): the roots the file scan walks, in the order of the claims. Named folders (data and
  // start-menu folders found by a name of the program) are among them.
  std::vector<TCanonicalPath> OwnFolders() const;
  // Whether a shortcut file's target lies in the program's own claims.
  bool IsOwnShortcut(const std::wstring& path) const;
  // The program's folder as the search key of the registry areas (folded, trailing backslash),
  // or empty.
  const std::wstring& OwnerFolder() const { return ownerFolder_; }
  const TOwnershipMap& Map() const { return *map_; }
  // The names the program is known by (folded; ProgramNames and its program's file name).
  const std::vector<std::wstring>& OwnNames() const { return ownNames_; }
  // Its distinctive words (folded), which name only keys below its publisher's key.
  const std::vector<std::wstring>& OwnWords() const { return ownWords_; }
  // Its publisher (folded) when that names a vendor; else empty.
  const std::wstring& OwnPublisher() const { return ownPublisher_; }
  // The program's vendor (folded) when no other installed program shares it; else empty.
  const std::wstring& OwnVendor() const { return ownVendor_; }
  // The forced file's canonical path, for a forced uninstall's record; empty otherwise.
  const TCanonicalPath& ForcedFile() const { return forcedFile_; }

 private:
  TGateVerdict JudgePlace(const TCanonicalPath& path, bool folder) const;
  TGateVerdict JudgeOwnership(const TCanonicalPath& path, bool folder) const;
  TGateVerdict CheckFolderContents(const TCanonicalPath& folder) const;
  TGateVerdict NamedOtherBelow(const std::wstring& key, int ownDepth) const;
  TGateVerdict Verdict(const TClaim* claim) const;
  // Registry.
  TGateVerdict CheckKeyPathOwnership(uint32_t root, const std::wstring& keyPath) const;
  TGateVerdict CheckKeyContents(uint32_t root, const std::wstring& keyPath, bool view64,
                                bool registration) const;
  TGateVerdict CheckText(const std::wstring& text, bool registration) const;
  TGateVerdict CheckFileType(uint32_t root, const std::wstring& keyPath, bool view64) const;
  TGateVerdict CheckComponent(uint32_t root, const std::wstring& keyPath, bool view64) const;
  // An interface is the program's only when the type library version it names is.
  TGateVerdict CheckInterface(uint32_t root, const std::wstring& keyPath, bool view64) const;
  // Whether every file a key's subtree names lies in the program's own claims (and it names
  // one); false for a key that does not open.
  bool NamesOnlyOwnFiles(uint32_t root, const std::wstring& keyPath, bool view64) const;
  bool IsOwnClass(uint32_t root, const std::wstring& className, bool view64) const;
  const TCanonicalPath& Door(const std::wstring& path) const;
  void AddOwnClaims(const TSoftInfo& owner);
  // A folder of the program's own, in the order the file scan walks them; none of the system's
  // or the user's own folders.
  void AddOwnFolder(const TCanonicalPath& path);
  void AddForcedClaims(const std::wstring& file);
  bool IsOwnName(const std::wstring& folded) const;

  std::shared_ptr<const TOwnershipMap> map_;
  TClaimTable own_;            // the scan's own claims (and foreign ones it learnt of)
  std::vector<uint32_t> same_;  // installed entries that are the program itself, sorted
  std::vector<std::wstring> ownNames_;
  std::vector<std::wstring> ownWords_;
  std::wstring ownPublisher_;
  std::vector<std::wstring> ownFolderOrder_;  // own claims' keys in the order they were made
  std::vector<std::wstring> ownFolderPaths_;  // and their paths
  std::wstring ownerFolder_;   // search key form
  std::wstring ownVendor_;
  std::wstring ownerPacked_;   // the packed form of its product code, when it has one
  std::vector<std::wstring> foreignNames_;
  // Every other program's uninstall key (ComparableKeyPath) with its program's number.
  std::vector<std::pair<std::wstring, uint32_t>> otherKeys_;    // owners of the foreign claims the scan learnt of
  TCanonicalPath forcedFile_;
  bool hasOwner_ = false;
  mutable std::unordered_map<std::wstring, TCanonicalPath> doors_;
};

// A path in the form the link test and older comparisons take: full, with long names where the
// path (or its longest existing part) exists, normalised and folded (ComparablePath). Nothing is
// expanded. Empty for a path that is not fully qualified.
std::wstring NormalisedLongPath(const std::wstring& path);

// The system's and the user's folders, comparable: every CSIDL, every known folder the system
// lists, and the Windows, system, WOW64, Sysnative, Program Files and Common Files folders.
std::vector<std::wstring> SystemKnownFolders();
// The same folders as the system and the registry spell them (variables expanded), unsorted,
// with repeats and empty entries.
std::vector<std::wstring> RawSystemFolders();

// While one lives, SystemKnownFolders on its thread gives `folders` (a list it read before)
// instead of asking the system again: the scans of a batch, each of which derives its search key
// and makes its gate, ask for the folders once. The folders do not move while a batch is
// scanned. Scopes nest; the innermost one answers.
class TKnownFoldersScope {
 public:
  explicit TKnownFoldersScope(const std::vector<std::wstring>& folders);
  ~TKnownFoldersScope();
  TKnownFoldersScope(const TKnownFoldersScope&) = delete;
  TKnownFoldersScope& operator=(const TKnownFoldersScope&) = delete;

 private:
  const std::vector<std::wstring>* previous_;
};

// Whether a folder on the way to the path is a junction or symbolic link, or the path is a file
// that the system resolves to somewhere other than its folder's entry (a file link, which
// deleting would delete elsewhere). A folder link at the end of the path is the item itself, which
// is removed as a link and never walked. A folder of `knownFolders` (comparable) that is a link
// counts as a plain folder.
bool PathPassesThroughLink(const std::wstring& path, const std::vector<std::wstring>& knownFolders);

}  // namespace tavik
