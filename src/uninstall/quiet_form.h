// The quiet form of an uninstall, for runs that nobody watches (tavik-cli uninstall --quiet): the
// entry's own QuietUninstallString when it has one, else the form that the program's installer
// kind documents for its uninstaller:
//   Windows Installer  MsiExec.exe /X{product code} /qn /norestart
//   NSIS               "uninstaller" /S
//   Inno Setup         "uninstaller" /VERYSILENT /SUPPRESSMSGBOXES /NORESTART
//   WiX Burn           "cached bundle" /uninstall /quiet /norestart
//   Squirrel           "Update.exe" --uninstall -s
//   InstallShield      only with a Windows Installer product behind it: that product's form
// A kind without a reliable quiet form is refused, with the reason.
#pragma once

#include <string>

#include "inventory/installer_kind.h"

namespace tavik {

enum class QuietSource {
  None,   // refused: `refusal` says why
  Entry,  // the entry's QuietUninstallString
  Kind,   // the installer kind's form
};

struct QuietForm {
  QuietSource source = QuietSource::None;
  std::wstring command;
  std::wstring refusal;  // e.g. "InstallShield setup without a response file"
};

// `entryQuiet` is the entry's QuietUninstallString (empty: none), `kind` the recognised kind of
// `evidence`. The uninstaller's path goes into the command quoted; a path with a quote in it is
// refused, so that no entry value can add arguments of its own.
QuietForm QuietFormOf(const std::wstring& entryQuiet, InstallerKind kind,
                      const InstallerEvidence& evidence);

// "entry", "kind" or "none".
const wchar_t* QuietSourceId(QuietSource source);

}  // namespace tavik
