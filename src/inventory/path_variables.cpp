#include "inventory/path_variables.h"

#include "sys/text.h"

namespace tavik {

namespace {

// How a token's folder is turned into its replacement text.
enum class Derived {
  Plain,            // the folder itself
  WindowsTemp,      // Windows + "\temp"
  Drive,            // first two characters of the system folder
  QuickLaunch,      // AppData + "\Microsoft\Internet Explorer\Quick Launch"
  Recycle,          // drive root + "Recycled" when it exists, else "Recycler"
  DownloadedFiles,  // Windows + "\Downloaded Program Files"
};

// One entry of the table: the text searched for, the folder it starts from, and how that folder is
// changed.
struct PathToken {
  std::wstring_view token;
  PathFolder folder;
  Derived derived;
};

// In the order they are looked for: the first one found wins.
constexpr PathToken kTokens[] = {
    {L"%SYSDIR%", PathFolder::System, Derived::Plain},
    {L"%WINDIR%", PathFolder::Windows, Derived::Plain},
    {L"%DESKTOP%", PathFolder::DesktopDirectory, Derived::Plain},
    {L"%TEMP%", PathFolder::Windows, Derived::WindowsTemp},
    {L"%ROOTDRIVE%", PathFolder::System, Derived::Drive},
    {L"%APPDATA%", PathFolder::AppData, Derived::Plain},
    {L"%PROGRAMFILES%", PathFolder::ProgramFiles, Derived::Plain},
    {L"%USERROOT%", PathFolder::UserProfile, Derived::Plain},
    {L"%PROGRAMS%", PathFolder::Programs, Derived::Plain},
    {L"%STARTMENU%", PathFolder::StartMenu, Derived::Plain},
    {L"%STARTUP%", PathFolder::Startup, Derived::Plain},
    {L"%QUICKLAUNCH%", PathFolder::AppData, Derived::QuickLaunch},
    {L"%COMMONFILES%", PathFolder::CommonFiles, Derived::Plain},
    {L"%FAVORITES%", PathFolder::Favorites, Derived::Plain},
    {L"%DAS%", PathFolder::ProfilesRoot, Derived::Plain},
    {L"%RECYCLE%", PathFolder::System, Derived::Recycle},
    {L"%WINDOWS%", PathFolder::Windows, Derived::Plain},
    {L"%SYSTEM%", PathFolder::System, Derived::Plain},
    {L"%COMMON_PROGRAMS%", PathFolder::CommonFiles, Derived::Plain},
    {L"%COMMON_STARTMENU%", PathFolder::CommonPrograms, Derived::Plain},
    {L"%COMMON_DESKTOP%", PathFolder::CommonDesktop, Derived::Plain},
    {L"%COMMON_FAVORITES%", PathFolder::CommonFavorites, Derived::Plain},
    {L"%COMMON_DATAPATH%", PathFolder::CommonAppData, Derived::Plain},
    {L"%DATAPATH%", PathFolder::AppData, Derived::Plain},
    {L"%PROGRAM_FILES%", PathFolder::ProgramFiles, Derived::Plain},
    {L"PROGRAMFILESDIR+", PathFolder::ProgramFiles, Derived::Plain},
    {L"%SYSTEMDRIVE%", PathFolder::System, Derived::Plain},
    {L"SYSTEMROOT+", PathFolder::System, Derived::Plain},
    {L"COMMONPROGRAMS+", PathFolder::CommonPrograms, Derived::Plain},
    {L"%DESKTOPDIRECTORY%", PathFolder::DesktopDirectory, Derived::Plain},
    {L"DESKTOPDIR+", PathFolder::DesktopDirectory, Derived::Plain},
    {L"%COMMON_DESKTOPDIRECTORY%", PathFolder::CommonDesktop, Derived::Plain},
    {L"STARTUPFOLDER+", PathFolder::Startup, Derived::Plain},
    {L"%ALLUSERS_APPDATA%", PathFolder::CommonAppData, Derived::Plain},
    {L"%START_MENU%", PathFolder::StartMenu, Derived::Plain},
    {L"%START_MENUALL%", PathFolder::StartMenu, Derived::Plain},
    {L"%START_PROGRAMSALL%", PathFolder::ProgramFiles, Derived::Plain},
    {L"%START_PROGRAMS%", PathFolder::ProgramFiles, Derived::Plain},
    {L"%SYSTEMDISKROOT%", PathFolder::System, Derived::Drive},
    {L"%USERPROFILE%", PathFolder::UserProfile, Derived::Plain},
    {L"%DOWNLOADEDPROGRAMFILES%", PathFolder::Windows, Derived::DownloadedFiles},
    {L"%USERDOCUMENTS%", PathFolder::ProfilesRoot, Derived::Plain},
    {L"%%LOCALAPPDATA%%", PathFolder::ProfilesRoot, Derived::Plain},
};
// Fixes the table's size at 43, so adding or removing a token fails to compile until this count is
// updated.
static_assert(std::size(kTokens) == 43);

std::wstring Replacement(const PathToken& token, const PathFolderSource& folders) {
  std::wstring folder = folders.Folder(token.folder);
  switch (token.derived) {
    case Derived::Plain: return folder;
    case Derived::WindowsTemp: return folder + L"\\temp";
    // Example: a system folder "C:\Windows\System32" gives "C:".
    case Derived::Drive: return folder.substr(0, 2);
    case Derived::QuickLaunch: return folder + L"\\Microsoft\\Internet Explorer\\Quick Launch";
    case Derived::Recycle: {
      // The root is the first three characters, e.g. "C:\". This gives "C:\Recycled" when that
      // folder exists and "C:\Recycler" otherwise.
      std::wstring root = folder.substr(0, 3);
      return folders.FolderExists(root + L"Recycled") ? root + L"Recycled" : root + L"Recycler";
    }
    case Derived::DownloadedFiles: return folder + L"\\Downloaded Program Files";
  }
  // Reached only for a value outside the enumeration; the text is then the plain folder.
  return folder;
}

// "RUNDLL32.EXE" is removed before "RUNDLL32", and "RUNDLL32" before "RUNDLL", so no ".EXE" or
// "32" is left behind.
constexpr std::wstring_view kLaunchers[] = {L"RUNDLL.EXE", L"RUNDLL32.EXE", L"RUNDLL32",
                                            L"RUNDLL"};

// AfterBlank and AtStartOrAfterBlank differ only when the text begins with a blank and then the
// name: AfterBlank rejects " RUNDLL32" at position 0. Anywhere also accepts the name inside a
// longer word. The find checks match case exactly.
bool LauncherRuleHolds(const std::wstring& text, std::wstring_view name, LauncherRule rule) {
  std::wstring afterBlank = L" " + std::wstring(name);
  switch (rule) {
    case LauncherRule::AfterBlank: {
      if (StartsWith(text, name)) return true;
      size_t hit = text.find(afterBlank);
      return hit != std::wstring::npos && hit > 0;
    }
    case LauncherRule::Anywhere:
      return text.find(name) != std::wstring::npos;
    case LauncherRule::AtStartOrAfterBlank:
      return StartsWith(text, name) || text.find(afterBlank) != std::wstring::npos;
  }
  return false;
}

}  // namespace

void ExpandPathVariables(std::wstring& text, const PathFolderSource& folders) {
  std::wstring upper = AsciiUpper(text);
  for (const auto& token : kTokens) {
    // Only the first token in table order is replaced, though every occurrence of it is. Example:
    // in "%WINDIR%\a %TEMP%\b", %WINDIR% comes first in the table and is expanded, and %TEMP%
    // stays as written.
    if (upper.find(token.token) == std::wstring::npos) continue;
    text = ReplaceAllIgnoreCase(text, token.token, Replacement(token, folders));
    return;
  }
}

std::wstring CleanUninstallCommand(std::wstring_view command, LauncherRule rule,
                                   const PathFolderSource& folders) {
  if (command.empty()) return {};
  // Quotes are dropped rather than parsed, so a quoted path and its arguments run together,
  // separated only by their blanks.
  std::wstring text = ReplaceAll(command, L"\"", L"");
  text = ReplaceAll(text, L"\\??\\", L"");
  text = ReplaceAll(text, L"\\\\", L"\\");

  // Tokens are expanded after the quotes are gone, so a token that was quoted is still found.
  ExpandPathVariables(text, folders);

  for (std::wstring_view launcher : kLaunchers)
    if (LauncherRuleHolds(text, launcher, rule)) text = ReplaceAll(text, launcher, L"");

  constexpr std::wstring_view kVbUninstaller = L"ST6UNST.EXE -N";
  size_t vb = text.find(kVbUninstaller);
  if (vb != std::wstring::npos) {
    // The extra 1 skips the blank after "-N". Example: "C:\W\ST6UNST.EXE -N C:\App\ST6UNST.LOG"
    // becomes "C:\App\ST6UNST.LOG", and with nothing after "-N" the result is empty.
    size_t from = vb + kVbUninstaller.size() + 1;
    text = from < text.size() ? text.substr(from) : std::wstring();
  }

  if (text.find(L"DPINST.EXE") != std::wstring::npos ||
      text.find(L"DPINST32.EXE") != std::wstring::npos ||
      text.find(L"DPINST64.EXE") != std::wstring::npos) {
    // The driver information file named after "/U "; a command without one stays as it is.
    size_t u = text.find(L"/U ");
    if (u != std::wstring::npos) {
      size_t from = u + 3;
      size_t inf = text.find(L".INF", from);
      // Example: "C:\D\DPINST.EXE /U C:\D\X.INF /Q" becomes "C:\D\X.INF". Without an ".INF" after
      // "/U " the text is unchanged.
      if (inf != std::wstring::npos) text = text.substr(from, inf + 4 - from);
    }
  }

  // Trimming removes the blanks that a removed launcher leaves, e.g. "RUNDLL32.EXE X.DLL,Y" leaves
  // " X.DLL,Y".
  return Trim(text);
}

std::wstring ProfilesRootOf(std::wstring_view appDataFolder) {
  size_t first = appDataFolder.find(L'\\');
  if (first == std::wstring_view::npos) return {};
  size_t second = appDataFolder.find(L'\\', first + 1);
  return std::wstring(appDataFolder.substr(0, second));
}

}  // namespace tavik
