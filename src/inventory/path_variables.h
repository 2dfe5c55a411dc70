// Path variables: the placeholders that uninstall commands, icon references and folders carry
// ("%PROGRAMFILES%", "PROGRAMFILESDIR+", ...), and the clean-up of uninstall commands.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// The folders a path variable can stand for.
enum class PathFolder {
  System,             // GetSystemDirectoryW
  Windows,            // GetWindowsDirectoryW
  DesktopDirectory,   // CSIDL_DESKTOPDIRECTORY
  AppData,            // CSIDL_APPDATA
  ProgramFiles,       // CSIDL_PROGRAM_FILES
  UserProfile,        // environment variable USERPROFILE
  Programs,           // CSIDL_PROGRAMS
  StartMenu,          // CSIDL_STARTMENU
  Startup,            // CSIDL_STARTUP
  CommonFiles,        // CSIDL_PROGRAM_FILES_COMMON
  Favorites,          // CSIDL_FAVORITES
  ProfilesRoot,       // the folder that holds every user profile
  CommonPrograms,     // CSIDL_COMMON_PROGRAMS
  CommonDesktop,      // CSIDL_COMMON_DESKTOPDIRECTORY
  CommonFavorites,    // CSIDL_COMMON_FAVORITES
  CommonAppData,      // CSIDL_COMMON_APPDATA
};

// Where the folders come from: the platform answers with the machine's folders, the tests with a
// table of their own.
class PathFolderSource {
 public:
  virtual ~PathFolderSource() = default;
  virtual std::wstring Folder(PathFolder folder) const = 0;
  virtual bool FolderExists(const std::wstring& path) const = 0;
};

// Expands the first path variable (in the order of the table) found in `text`, every occurrence
// of it, ignoring ASCII case; any other variable stays as it is.
void ExpandPathVariables(std::wstring& text, const PathFolderSource& folders);

// Which names of launchers ("RUNDLL32.EXE" ...) the command clean-up removes.
enum class LauncherRule {
  AfterBlank,         // at the start, or after a blank that is not the first character
  Anywhere,           // wherever the name occurs
  AtStartOrAfterBlank // at the start, or after any blank
};

// Quotes, "\??\" and doubled backslashes removed, path variables expanded, launchers removed,
// the Visual Basic uninstaller's log and the driver package's .INF file taken out, blanks
// trimmed.
std::wstring CleanUninstallCommand(std::wstring_view text, LauncherRule rule,
                                   const PathFolderSource& folders);

// The profiles root of an application-data folder: "C:\Users\x\AppData\Roaming" -> "C:\Users".
std::wstring ProfilesRootOf(std::wstring_view appDataFolder);

}  // namespace tavik
