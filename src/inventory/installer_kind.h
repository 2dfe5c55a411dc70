// The installer kind of an installed program: which setup technology wrote its uninstall entry
// and its uninstaller, recognised from the entry's values and a few facts of the uninstaller's
// file, never from the program's name. The kind decides the quiet form of its uninstall
// (quiet_form.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavik {

enum class InstallerKind {
  Unknown,
  WindowsInstaller,  // a Windows Installer product (msiexec removes it)
  Nsis,              // an NSIS uninstaller
  InnoSetup,
  WixBurn,           // a WiX Burn bundle
  InstallShield,
  Squirrel,          // Update.exe of a Squirrel installation
  StoreManaged,      // removed through a store or a game launcher (steam://, ...)
};

// What the recognition looks at. The platform reads the entry and the uninstaller's file.
struct InstallerEvidence {
  std::wstring KeyName;          // the uninstall entry's own key name
  std::wstring UninstallString;  // its path variables expanded
  // The file that the uninstall command names, as the machine resolves it; empty when the
  // command names none.
  std::wstring UninstallerFile;
  int64_t WindowsInstaller = 0;  // the entry's "WindowsInstaller" value
  std::wstring BundleCachePath, BundleProviderKey, BundleUpgradeCode;
  bool InnoSetupValues = false;  // the entry holds "Inno Setup: ..." values
  // Facts of the uninstaller's file.
  bool NsisUninstaller = false;  // it carries an NSIS uninstaller's data header (nsis_mark.h)
  bool InnoDataBeside = false;   // an "unins000.dat" of the same number lies beside it
};

InstallerKind RecogniseInstaller(const InstallerEvidence& evidence);

// The kind's name in list --json and uninstall --json: "msi", "nsis", "inno", "burn",
// "installshield", "squirrel", "store", "unknown".
const wchar_t* InstallerKindId(InstallerKind kind);
// The kind's name as people know it ("Windows Installer", "NSIS", "Inno Setup", "WiX Burn",
// "InstallShield", "Squirrel", "Store or launcher", "Unknown").
const wchar_t* InstallerKindName(InstallerKind kind);

// The last part of a key path (after its last backslash).
std::wstring_view KeyNameOf(std::wstring_view keyPath);
// "{8-4-4-4-12}" hexadecimal, braces included.
bool IsProductCode(std::wstring_view text);
// The file name part of a path.
std::wstring_view FileNameOf(std::wstring_view path);
// The command's arguments after the program that it starts with: after the closing quote of a
// quoted program, else after `program` when the command begins with it (ASCII case ignored),
// else after the first blank. Trimmed.
std::wstring ArgumentsAfterProgram(std::wstring_view command, std::wstring_view program);
// The scheme of a store or launcher address in the command ("steam" for
// "steam://uninstall/440"), empty when it holds none. Web addresses (http, https) and files
// (file) are not launchers.
std::wstring LauncherScheme(std::wstring_view command);

}  // namespace tavik
