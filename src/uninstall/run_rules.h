// The text rules of an uninstall run: which entries of a run request are record indexes, which
// processes left in an uninstaller's job do not keep the run waiting, and the dots that show the
// run is alive.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// An entry of a run request as a record index: a decimal integer of 0 or more (blanks around it
// allowed), else -1.
int RunEntryIndex(std::wstring_view entry);

// Web browsers that an uninstaller leaves open on a page at its end; a job in which only these
// remain has finished. The executable's base name, ASCII case ignored: "iexplore.exe",
// "firefox.exe", "chrome.exe", "opera.exe", "safari.exe".
bool IsIgnoredBrowser(std::wstring_view exeName);

// The label of a waiting uninstaller: the caption followed by 1 + tick / 10 dots (tick 0..49,
// so one to five dots, one more every ten polls).
std::wstring WaitProgressText(std::wstring_view caption, int tick);
// The tick after `tick`: counts 0..49 and starts over.
int NextWaitTick(int tick);

}  // namespace tavik

namespace tavik {

// The silent form of a Windows Installer product's uninstall command: "MsiExec.exe /I{GUID}" or
// "MsiExec.exe /X{GUID}" (any case, optional quotes and ".exe", a blank after the switch allowed)
// gives "MsiExec.exe /X{GUID} /qn /norestart"; anything else gives "".
std::wstring MsiSilentUninstallCommand(std::wstring_view command);

}  // namespace tavik
