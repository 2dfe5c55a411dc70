// TSafetyGate: the one place that decides whether a leftover item may be offered and deleted.
// The scanner asks it before it offers an item; the deletion asks it again just before it
// deletes, so no later change to either can go around it.
//
// Never allowed:
// - the system's and the user's folders (every CSIDL, every known folder where the system has
//   them, the Windows, system, WOW64 and Sysnative folders, both Program Files and Common Files),
//   drive and share roots, and any folder that holds one of them; paths are compared normalised,
//   full and long ("C:\PROGRA~1\.", "C:/Program Files//" and "C:\x\..\Program Files" are all
//   Program Files);
// - a path that reaches its item through a junction or symbolic link, and a file link; a folder
//   link itself may be offered (it is removed as a link), but nothing is walked through it;
// - what another installed program owns: its install folder and anything in or above it, a folder
//   or vendor key named like it, its uninstall key, a key that holds its keys or names its folder;
// - a registry root, an area's own key (Uninstall, Run, CLSID, Interface, TypeLib, Services, Enum,
//   Classes ...) and anything above one, a device key above a device;
// - a class Windows registers (txtfile, .txt, http ...), except the program's own verbs and
//   handlers in it, a class or file type that names a file outside the program's own folder,
//   and an installer component that another product registers too: they are shared.
// A folder found by its name alone (CheckNamedFolder) is allowed only when nothing of the system
// or of another program lives in it, live shortcuts to elsewhere included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "inventory/soft_info.h"

namespace tavik {

struct TGateVerdict {
  enum class Kind { Allowed, Protected, Link, OtherProgram, Shared, AreaKey, BadPath };
  Kind kind = Kind::Allowed;
  std::wstring reason;  // plain words for the log: "the user's or the system's folder" ...
  bool Allowed() const { return kind == Kind::Allowed; }
};

class TSafetyGate {
 public:
  // `owner`: the program whose leftovers are judged, or null for a scan by path. Reads the known
  // folders and the installed programs once.
  explicit TSafetyGate(const TSoftInfo* owner);

  TGateVerdict CheckKey(uint32_t root, const std::wstring& keyPath, bool view64) const;
  TGateVerdict CheckValue(uint32_t root, const std::wstring& keyPath,
                          const std::wstring& valueName, bool view64) const;
  TGateVerdict CheckFile(const std::wstring& path) const;
  // `deep`: also look through everything in the folder (a deletion removes it all); the scan,
  // which walks the folder itself and asks for each entry, asks shallowly.
  TGateVerdict CheckFolder(const std::wstring& path, bool deep) const;
  // A folder found by name alone: CheckFolder, and nothing in it may be a known folder, another
  // program's, or a shortcut to an existing file outside the program's folder.
  TGateVerdict CheckNamedFolder(const std::wstring& path) const;

  // The program's folder as the search key (folded, trailing backslash), or empty.
  const std::wstring& OwnerFolder() const { return ownerFolder_; }
  // The protected folders, in the form ComparablePath gives.
  const std::vector<std::wstring>& ProtectedFolders() const { return protected_; }

  struct TOtherProgram {
    std::wstring name;          // display name, folded
    std::wstring folder;        // install folder, comparable; empty when none usable
    std::wstring uninstallKey;  // ComparableKeyPath of its uninstall key
  };
  const std::vector<TOtherProgram>& OtherPrograms() const { return others_; }

 private:
  TGateVerdict CheckPathOwnership(const std::wstring& comparable) const;
  TGateVerdict CheckKeyPathOwnership(uint32_t root, const std::wstring& keyPath) const;
  TGateVerdict CheckKeyContents(uint32_t root, const std::wstring& keyPath, bool view64,
                                bool registration) const;
  TGateVerdict CheckComponent(uint32_t root, const std::wstring& keyPath, bool view64) const;
  TGateVerdict CheckFolderContents(const std::wstring& comparable, bool shortcuts) const;
  const TOtherProgram* NamedLikeOther(const std::wstring& foldedName) const;
  // Whether a registration's text names a file outside the program's folder.
  bool NamesOutside(const std::wstring& text) const;

  std::wstring ownerName_;    // folded
  std::wstring ownerFolder_;  // search key form
  std::wstring ownerPacked_;  // the packed form of its product code, when it has one
  std::vector<std::wstring> protected_;
  std::vector<TOtherProgram> others_;
};

// A path in the form the gate compares: full, with long names where the path (or its longest
// existing part) exists, normalised and folded (ComparablePath). Empty for a path that is not
// fully qualified.
std::wstring NormalisedLongPath(const std::wstring& path);

// The system's and the user's folders, comparable: every CSIDL, every known folder the system
// lists, and the Windows, system, WOW64, Sysnative, Program Files and Common Files folders.
std::vector<std::wstring> SystemKnownFolders();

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
