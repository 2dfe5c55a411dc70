// TOwnershipMap: who owns what on this machine, read once per scan (once per batch) and asked by
// the safety gate for every item. See ownership_rules.h for the rules it answers by.
//
// Claims of the system: every drive root, the Windows folder (and its system, WOW64 and Sysnative
// folders), every known folder of the shell and of the registry's shell folders, the temporary
// folder, both Program Files and Common Files folders, the "Microsoft" folders of the roaming and
// local application data and of ProgramData. A folder below the folder of every user's profile is
// the user's data; every other the system's. Each claims the folder and what lies in it.
//
// Claims of each installed program (every uninstall entry of both roots and both views): the
// folder of its InstallLocation and of the programs its UninstallString, QuietUninstallString and
// DisplayIcon name (each unless it is a system folder itself or lies in the Windows folder); the
// folders of the Windows Installer components it holds (a component several products hold is
// claimed by each of them); its
// names' folders in the application data (roaming, local, local "Programs"), ProgramData and both
// start menus ("<base>\<name>", "<base>\<vendor>\<name>"); its vendor's folders there and in both
// Program Files folders when no other program has that vendor. Loose claims: the folders of the
// App Paths entries, of the services' programs and of the shortcuts' targets in both start menus
// and desktops.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "inventory/soft_info.h"
#include "leftovers/ownership_rules.h"
#include "sys/canonical_path.h"

namespace tavik {

// The folder of the program a command, icon reference or App Paths entry names ("\"C:\App\a.exe\"
// /S" -> "C:\App"), without a trailing backslash; empty when it names none.
std::wstring ProgramFolderOf(const std::wstring& command);

class TOwnershipMap {
 public:
  struct TProgram {
    std::wstring name;          // display name as the entry writes it (may be empty)
    std::wstring publisher;     // folded; empty when none
    std::wstring rootName;      // "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER"
    std::wstring keyPath;       // below the root, with its leading backslash
    bool view64 = false;
    std::wstring keyName;       // the uninstall key's own name
    std::wstring folderKey;     // its install folder's key, or empty
    std::vector<std::wstring> names;  // ProgramNames
  };

  // Reads the machine.
  TOwnershipMap();

  const TClaimTable& Claims() const { return claims_; }
  const std::vector<TProgram>& Programs() const { return programs_; }

  // The numbers of the installed entries that are `record` itself: the same uninstall key (root,
  // view, path) with no other name, publisher or install folder (where both know one). A record
  // of a program installed again, under another key or into another folder, matches none: that
  // program is another program.
  std::vector<uint32_t> SameProgram(const TSoftInfo& record) const;

  // The program (not one of `own`) that a folded name names; null when none.
  const TProgram* NamedProgram(std::wstring_view foldedName,
                               const std::vector<uint32_t>& own) const;
  // How many programs other than `own` have the vendor `foldedPublisher`.
  size_t ProgramsOfVendor(std::wstring_view foldedPublisher,
                          const std::vector<uint32_t>& own) const;

  // The folders where names and vendors claim ("<base>\<name>"): roaming, local and local
  // "Programs" application data, ProgramData and both start menus' programs.
  const std::vector<TCanonicalPath>& NameBases() const { return nameBases_; }
  // The folders where only vendors claim besides those: both Program Files folders.
  const std::vector<TCanonicalPath>& VendorBases() const { return vendorBases_; }
  // The Windows folder's key.
  const std::wstring& WindowsKey() const { return windowsKey_; }
  // The known folders' keys (for the link test: a known folder may itself be a link).
  const std::vector<std::wstring>& KnownFolderKeys() const { return knownKeys_; }
  // The known folders as the link test wants them (ComparablePath form of every spelling).
  const std::vector<std::wstring>& KnownFolders() const { return knownFolders_; }

  // Figures for the benchmark: the time the map took to read, in milliseconds, and its memory.
  double BuildMilliseconds() const { return buildMilliseconds_; }
  size_t Bytes() const;

 private:
  void AddSystemClaims();
  void AddPrograms();
  void AddProgramClaims(uint32_t number, const TProgram& program,
                        const std::vector<std::wstring>& commands, const std::wstring& location);
  void AddLooseClaims();
  void AddComponentClaims();
  void AddFolderClaim(const std::wstring& folder, TOwnerKind kind, uint32_t owner, bool loose);
  // A program file's folder as evidence: not in the Windows folder, not a system folder itself.
  bool IsEvidenceFolder(const std::wstring& key) const;

  TClaimTable claims_;
  std::vector<TProgram> programs_;
  std::vector<TCanonicalPath> nameBases_, vendorBases_;
  std::wstring windowsKey_;
  std::wstring profilesKey_;
  std::vector<std::wstring> knownKeys_;
  std::vector<std::wstring> knownFolders_;
  double buildMilliseconds_ = 0;
};

}  // namespace tavik
