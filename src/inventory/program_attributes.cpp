/*
 * Derives what a program's registry record lacks by reading the machine's files: its uninstaller
 * folder, the uninstaller's creation date, an icon file and icons, a guessed install date and a
 * last-use date. UninstallerFolder and UninstallerFileDate both start from the uppercased
 * uninstall command, or from another field of the record when the command runs msiexec. They clean
 * it through CleanUninstallCommand with a TAppFrame as folder source. IconFileOf tries a chain of
 * sources in turn and resolves the winner through ExtractProgramFile with the machine-backed
 * context. GuessInstallDate builds on UninstallerFileDate.
 */
#include "inventory/program_attributes.h"

#include <shellapi.h>

#include "inventory/app_frame.h"
#include "inventory/program_file_text.h"
#include "sys/executable_text.h"
#include "sys/file_ops.h"
#include "sys/folders.h"
#include "sys/locale.h"
#include "sys/os_info.h"
#include "sys/registry.h"
#include "sys/registry_text.h"
#include "sys/text.h"

namespace tavik {

namespace {

class MachineProgramFileContext : public ProgramFileContext {
 public:
  // ExpandEnvironmentStringsW returns the length it needs, terminating null included: 0 on
  // failure, more than the buffer when the buffer is too small, and both give false. So "%windir%"
  // expanding to "C:\Windows" returns 11, and the value keeps 10 characters.
  bool ExpandVariable(std::wstring_view variable, std::wstring& value) const override {
    std::wstring source(variable);
    wchar_t buffer[MAX_PATH * 2];
    DWORD length = ExpandEnvironmentStringsW(source.c_str(), buffer, MAX_PATH * 2);
    if (length == 0 || length > MAX_PATH * 2) return false;
    value.assign(buffer, length - 1);
    return true;
  }
  std::wstring WindowsFolder() const override { return tavik::WindowsFolder(); }
  std::wstring SystemFolder() const override { return tavik::SystemFolder(); }
  bool FileExists(const std::wstring& path) const override { return tavik::FileExists(path); }
};

// The command must already be ASCII-uppercased, since the search is case-sensitive.
bool NamesInstallerPackage(const std::wstring& upperCommand) {
  return upperCommand.find(L"MSIEXEC.EXE /") != std::wstring::npos;
}

// The uninstaller file both derivations start from: the command's program, or for an installer
// package the text the caller chose instead.
std::wstring UninstallerFile(const std::wstring& input, LauncherRule rule) {
  TAppFrame frame;
  // The rule decides which launcher names are stripped: the folder uses Anywhere, the date
  // AfterBlank.
  std::wstring file = CleanUninstallCommand(input, rule, frame);
  // When the cleaned command is no existing file, for example because arguments are still
  // attached, it is passed through CutAfterExecutableExtension.
  if (!FileExists(file)) file = CutAfterExecutableExtension(file);
  return file;
}

bool FileTimes(const std::wstring& file, WIN32_FILE_ATTRIBUTE_DATA& data) {
  // An empty name is refused before the API is asked.
  return !file.empty() && GetFileAttributesExW(file.c_str(), GetFileExInfoStandard, &data);
}

}  // namespace

std::wstring UninstallerFolder(const TSoftInfo& record) {
  std::wstring input = AsciiUpper(record.UninstallString);
  // An msiexec command names the installer rather than the program, so Readme is used instead;
  // unlike the command, it is not uppercased.
  if (NamesInstallerPackage(input)) input = record.Readme;
  std::wstring folder = FolderOfPath(UninstallerFile(input, LauncherRule::Anywhere));
  // Empty, missing, or IsSafeFolder-rejected folders all give an empty result.
  if (folder.empty() || !DirectoryExists(folder) || !IsSafeFolder(folder)) return {};
  return folder;
}

TDateTime UninstallerFileDate(const TSoftInfo& record) {
  std::wstring input = AsciiUpper(record.UninstallString);
  if (NamesInstallerPackage(input)) input = record.Readme;
  // Checked last, so a toolbar's file wins even over the Readme choice.
  if (record.IsToolbar) input = record.ToolbarFile;
  std::wstring file = UninstallerFile(input, LauncherRule::AfterBlank);
  WIN32_FILE_ATTRIBUTE_DATA data;
  // A default TDateTime, which the header calls 0, means no date.
  if (!FileExists(file) || !FileTimes(file, data)) return TDateTime();
  return FileTimeToLocalDateTime(data.ftCreationTime);
}

std::wstring ExtractProgramFile(const std::wstring& text) {
  return ExtractProgramFile(text, MachineProgramFileContext());
}

UniqueIcon FileIconHandle(const std::wstring& text, bool small) {
  SHFILEINFOW info = {};
  UINT flags = SHGFI_ICON | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : 0);
  // With SHGFI_USEFILEATTRIBUTES and FILE_ATTRIBUTE_NORMAL, the shell answers from the name alone,
  // so the file need not exist.
  if (!SHGetFileInfoW(ExtractProgramFile(text).c_str(), FILE_ATTRIBUTE_NORMAL, &info, sizeof(info),
                      flags))
    return UniqueIcon();
  return UniqueIcon(info.hIcon);
}

IconFile IconFileOf(const TSoftInfo& record) {
  IconFile result;
  std::wstring icon = record.DisplayIcon;
  // A braced product code is 38 characters, so only a key path longer than that can end in one.
  if (icon.empty() && NamesInstallerPackage(AsciiUpper(record.UninstallString)) &&
      record.KeyPath.size() > 38) {
    std::wstring packed = PackedProductCode(record.KeyPath.substr(record.KeyPath.size() - 38));
    if (!packed.empty()) {
      // The machine-wide installer products are read first, then the current user's.
      icon = ReadRegString(L"HKEY_CLASSES_ROOT", L"\\Installer\\Products\\" + packed,
                           L"ProductIcon", false);
      if (icon.empty())
        icon = ReadRegString(L"HKEY_CURRENT_USER",
                             L"\\Software\\Microsoft\\Installer\\Products\\" + packed,
                             L"ProductIcon", false);
      // Expansion runs only when a percent sign is present.
      if (icon.find(L'%') != std::wstring::npos) TAppFrame().ExpandPathVariables(icon);
    }
  }

  if (!icon.empty()) {
    // Quotes go first; the index is read from after the last comma, then the text is cut at the
    // first comma. Example: "C:\A\x.exe",2 gives C:\A\x.exe with index 2.
    icon = ReplaceAll(icon, L"\"", L"");
    size_t comma = icon.find(L',');
    if (comma != std::wstring::npos) {
      result.index = IconIndexOf(icon);
      icon.erase(comma);
    }
    icon = ReplaceAll(icon, L"\\\\", L"\\");
  }

  if (icon.empty()) {
    std::wstring folder = UninstallerFolder(record);
    if (!folder.empty()) {
      WIN32_FIND_DATAW data;
      // The folder ends with a backslash, so the pattern joins directly. Example: "Acme Tool" has
      // 8 non-blank characters, so the prefix is its first five, "Acme ", and the pattern becomes
      // folder + "Acme *.EXE".
      std::wstring pattern = folder + ExecutableSearchPrefix(record.DisplayName) + L"*.EXE";
      UniqueFindHandle find(FindFirstFileW(pattern.c_str(), &data));
      // Only the first match is taken; the handle is closed by UniqueFindHandle.
      if (find) icon = folder + data.cFileName;
    }
    if (icon.empty()) icon = record.UninstallString;
  }

  std::wstring file = ExtractProgramFile(icon);
  // When the file does not exist, result.file stays empty, though the index may already be set.
  if (FileExists(file)) result.file = file;
  return result;
}

int ExtractProgramIcons(const std::wstring& file, int index, UniqueIcon& large, UniqueIcon& small) {
  if (!FileExists(file)) return -1;
  HICON bigIcon = nullptr, smallIcon = nullptr;
  UINT extracted = ExtractIconExW(file.c_str(), index, &bigIcon, &smallIcon, 1);
  // Only the count says whether the handles were written: Wine leaves stray values in them when
  // a file has no icons.
  if (extracted == 0 || extracted == UINT(-1)) return -1;
  // One handle is enough; reset hands both to the caller's owners, replacing what they held.
  if (!bigIcon && !smallIcon) return -1;
  large.reset(bigIcon);
  small.reset(smallIcon);
  return 0;
}

GuessedDate GuessInstallDate(const TSoftInfo& record) {
  GuessedDate guess;
  guess.date = UninstallerFileDate(record);
  // The uninstaller's date wins, and the text is formatted from it.
  if (!guess.date.IsZero()) {
    guess.text = FormatShortDate(guess.date);
    return guess;
  }
  // Otherwise the text comes from the record, and the date from DisplayIcon's creation time; it
  // stays zero when that file is not found.
  guess.text = record.InstallDate;
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (FileExists(record.DisplayIcon) && FileTimes(record.DisplayIcon, data))
    guess.date = FileTimeToLocalDateTime(data.ftCreationTime);
  return guess;
}

TDateTime LastUseDate(const TSoftInfo& record) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // Access times are used only when the system tracks them; otherwise the current time is
  // returned.
  if (IsLastAccessTracked() && FileExists(record.DisplayIcon) && FileTimes(record.DisplayIcon, data))
    return FileTimeToLocalDateTime(data.ftLastAccessTime);
  return LocalNow();
}

}  // namespace tavik
