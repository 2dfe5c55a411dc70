/*
 * Turns folder kinds into paths. Per-user kinds go through a 36-entry CSIDL table, except kinds 0
 * to 2, which have their own calls. Common kinds go through a 13-entry table, and each PathFolder
 * value has its own case. The common and user application-data folders and the program folder are
 * worked out on first request and kept in the frame. CleanFolderPath runs text through the
 * uninstall-command cleaner and keeps the result only when the check accepts it as a folder.
 */
#include "inventory/app_frame.h"

#include <windows.h>
#include <shlobj.h>

#include "sys/folders.h"

namespace tavik {

namespace {

// CSIDL of each per-user kind; -1 where the kind is not a shell folder.
constexpr int kUserFolderCsidl[36] = {
    -1,                                // 0 Windows folder
    -1,                                // 1 system folder
    -1,                                // 2 temporary folder
    CSIDL_INTERNET_CACHE,              // 3
    CSIDL_COOKIES,                     // 4
    CSIDL_HISTORY,                     // 5
    CSIDL_RECENT,                      // 6
    CSIDL_DESKTOPDIRECTORY,            // 7
    CSIDL_PROGRAMS,                    // 8
    CSIDL_FAVORITES,                   // 9
    CSIDL_STARTUP,                     // 10
    CSIDL_PROFILE,                     // 11
    CSIDL_APPDATA,                     // 12
    CSIDL_LOCAL_APPDATA,               // 13
    -1,                                // 14 none
    CSIDL_PROGRAM_FILES,               // 15
    CSIDL_PROGRAM_FILES_COMMON,        // 16
    CSIDL_STARTMENU,                   // 17
    CSIDL_COMMON_APPDATA,              // 18
    CSIDL_LOCAL_APPDATA,               // 19
    CSIDL_FONTS,                       // 20
    CSIDL_TEMPLATES,                   // 21
    CSIDL_NETHOOD,                     // 22
    CSIDL_SENDTO,                      // 23
    CSIDL_MYMUSIC,                     // 24
    CSIDL_MYVIDEO,                     // 25
    CSIDL_PRINTHOOD,                   // 26
    CSIDL_MYPICTURES,                  // 27
    CSIDL_SYSTEMX86,                   // 28
    CSIDL_PROGRAM_FILESX86,            // 29
    CSIDL_PROGRAM_FILES_COMMON,        // 30
    CSIDL_PROGRAM_FILES_COMMONX86,     // 31
    CSIDL_ADMINTOOLS,                  // 32
    CSIDL_RESOURCES,                   // 33
    CSIDL_CDBURN_AREA,                 // 34
    CSIDL_PERSONAL,                    // 35
};

// Common kinds by index; kinds 2 and 5 both give the common Programs folder.
constexpr int kCommonFolderCsidl[13] = {
    CSIDL_COMMON_APPDATA,           // 0
    CSIDL_COMMON_DESKTOPDIRECTORY,  // 1
    CSIDL_COMMON_PROGRAMS,          // 2
    CSIDL_COMMON_STARTMENU,         // 3
    CSIDL_COMMON_FAVORITES,         // 4
    CSIDL_COMMON_PROGRAMS,          // 5
    CSIDL_COMMON_STARTUP,           // 6
    CSIDL_COMMON_TEMPLATES,         // 7
    CSIDL_COMMON_DOCUMENTS,         // 8
    CSIDL_COMMON_ADMINTOOLS,        // 9
    CSIDL_COMMON_MUSIC,             // 10
    CSIDL_COMMON_PICTURES,          // 11
    CSIDL_COMMON_VIDEO,             // 12
};

}  // namespace

const std::wstring& TAppFrame::CommonAppData() const {
  // Worked out once per frame; an empty result is kept too, so it is not asked for again. The
  // returned reference lives as long as the frame.
  if (!commonAppData_) commonAppData_ = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  return *commonAppData_;
}

const std::wstring& TAppFrame::UserAppData() const {
  if (!appData_) appData_ = SpecialFolderPath(CSIDL_APPDATA);
  return *appData_;
}

const std::wstring& TAppFrame::ProgramFolder() const {
  // The qualified name calls the free function rather than this member of the same name.
  if (!programFolder_) programFolder_ = tavik::ProgramFolder();
  return *programFolder_;
}

// Built from the cached user application-data folder.
std::wstring TAppFrame::ProfilesRoot() const { return ProfilesRootOf(UserAppData()); }

// Kinds 0 to 2 are not shell folders, so they are answered before the table is used.
std::wstring TAppFrame::UserFolder(int kind) const {
  switch (kind) {
    case 0: return WindowsFolder();
    case 1: return SystemFolder();
    case 2: return TempFolder();
  }
  // Kind 14 maps to -1 and kind 36 is out of range, so both give an empty path.
  if (kind < 0 || kind >= 36 || kUserFolderCsidl[kind] < 0) return {};
  return SpecialFolderPath(kUserFolderCsidl[kind]);
}

std::wstring TAppFrame::CommonFolder(int kind) const {
  // Any kind outside 0 to 12 gives an empty path.
  if (kind < 0 || kind >= 13) return {};
  return SpecialFolderPath(kCommonFolderCsidl[kind]);
}

// Only AppData and CommonAppData use the cached getters; every other case is looked up on each
// call. UserProfile comes from the environment, not the shell.
std::wstring TAppFrame::Folder(PathFolder folder) const {
  switch (folder) {
    case PathFolder::System: return SystemFolder();
    case PathFolder::Windows: return WindowsFolder();
    case PathFolder::DesktopDirectory: return SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    case PathFolder::AppData: return UserAppData();
    case PathFolder::ProgramFiles: return SpecialFolderPath(CSIDL_PROGRAM_FILES);
    case PathFolder::UserProfile: return EnvironmentVariable(L"USERPROFILE");
    case PathFolder::Programs: return SpecialFolderPath(CSIDL_PROGRAMS);
    case PathFolder::StartMenu: return SpecialFolderPath(CSIDL_STARTMENU);
    case PathFolder::Startup: return SpecialFolderPath(CSIDL_STARTUP);
    case PathFolder::CommonFiles: return SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON);
    case PathFolder::Favorites: return SpecialFolderPath(CSIDL_FAVORITES);
    case PathFolder::ProfilesRoot: return ProfilesRoot();
    case PathFolder::CommonPrograms: return SpecialFolderPath(CSIDL_COMMON_PROGRAMS);
    case PathFolder::CommonDesktop: return SpecialFolderPath(CSIDL_COMMON_DESKTOPDIRECTORY);
    case PathFolder::CommonFavorites: return SpecialFolderPath(CSIDL_COMMON_FAVORITES);
    case PathFolder::CommonAppData: return CommonAppData();
  }
  // Reached for any PathFolder value without a case above.
  return {};
}

bool TAppFrame::FolderExists(const std::wstring& path) const { return DirectoryExists(path); }

void TAppFrame::ExpandPathVariables(std::wstring& text) const {
  // The qualified name reaches the free function, which is given this frame, instead of this
  // member.
  tavik::ExpandPathVariables(text, *this);
}

std::wstring CleanFolderPath(const std::wstring& text) {
  // By default a cleaned path counts only when it is an existing directory.
  return CleanFolderPath(text, [](const std::wstring& folder) { return DirectoryExists(folder); });
}

std::wstring CleanFolderPath(const std::wstring& text,
                             const std::function<bool(const std::wstring&)>& isFolder) {
  // A new frame for each call, so its cached folders are not shared with any other frame.
  TAppFrame frame;
  std::wstring folder = CleanUninstallCommand(text, LauncherRule::AtStartOrAfterBlank, frame);
  // A result the check rejects gives an empty string; with the default check, a folder that no
  // longer exists gives empty.
  return isFolder(folder) ? folder : std::wstring();
}

}  // namespace tavik
