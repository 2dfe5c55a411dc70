/*
 * Builds the toolbar records and applies the toolbar rules declared in the header, with no
 * registry or file-system access of its own: the short path forms come in through the
 * ShortPathForm callback. Both record kinds start from one shared template. HideRepeatedToolbars
 * and MatchToolbarsToPrograms work on one list in which the registry's programs come first and the
 * toolbar records follow, and they communicate only through the records' Hidden flags. Matching
 * skips hidden records, so a toolbar already hidden as a repeat is never matched to a program.
 */
#include "inventory/toolbar_rules.h"

#include <optional>
#include <vector>

#include "inventory/program_file_text.h"
#include "sys/text.h"

namespace tavik {

namespace {

// Sets "-" in three fields, marks the record as a toolbar and records the view; every other field
// keeps TSoftInfo's defaults.
std::unique_ptr<TSoftInfo> NewToolbarRecord(bool view64) {
  auto record = std::make_unique<TSoftInfo>();
  record->HelpLink = L"-";
  record->Publisher = L"-";
  record->DisplayVersion = L"-";
  record->IsToolbar = true;
  record->Is64Bit = view64;
  return record;
}

// An empty part is held by nothing.
bool Holds(std::wstring_view text, std::wstring_view part) {
  // The empty test runs before the search, so an empty toolbar name or folder never produces a
  // match, whatever the search would say about an empty part.
  return !part.empty() && ContainsIgnoreCase(text, part);
}

std::wstring WithTrailingBackslash(std::wstring_view folder) {
  std::wstring text(folder);
  // An empty folder stays empty instead of becoming "\", which Holds would otherwise find in any
  // path that contains a backslash.
  if (!text.empty() && text.back() != L'\\') text += L'\\';
  return text;
}

// A server path as installers store it, often in quotes: the text between the first quote and
// the next (or the end), or the trimmed text when it does not start with one.
std::wstring UnquotedServerFile(std::wstring_view stored) {
  std::wstring text = Trim(stored);
  // A stored value without a leading quote is returned trimmed but otherwise unchanged, arguments
  // included.
  if (text.empty() || text.front() != L'"') return text;
  const size_t close = text.find(L'"', 1);
  // Example: `"C:\A\b.dll" /x` has its closing quote at index 11, so substr(1, 10) gives
  // C:\A\b.dll. Without a closing quote, only the opening quote is dropped.
  return text.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1);
}

}  // namespace

std::unique_ptr<TSoftInfo> MakeExplorerToolbarRecord(std::wstring_view clsid,
                                                     std::wstring_view name,
                                                     std::wstring_view serverFile, bool view64) {
  auto record = NewToolbarRecord(view64);
  record->DisplayName = name;
  record->ToolbarCLSID = clsid;
  record->ToolbarFile = UnquotedServerFile(serverFile);
  // The folder is taken from the unquoted path, so quotes and trailing arguments never reach
  // InstallLocation.
  record->InstallLocation = FolderOfPath(record->ToolbarFile);
  return record;
}

std::unique_ptr<TSoftInfo> MakeFirefoxToolbarRecord(std::wstring_view name,
                                                    std::wstring_view extensionFolder) {
  auto record = NewToolbarRecord(false);
  record->DisplayName = Trim(name) + L" (Firefox)";
  record->ToolbarFile = std::wstring(extensionFolder) + L"\\install.rdf";
  record->InstallLocation = std::wstring(extensionFolder) + L"\\";
  return record;
}

bool IsToolbarName(std::wstring_view name) { return ContainsIgnoreCase(name, L"Toolbar"); }

bool NamesFirefox(std::wstring_view uninstallKeyName) {
  return ContainsIgnoreCase(uninstallKeyName, L"Mozilla Firefox");
}

std::wstring FirefoxFolder(std::wstring_view appData) {
  if (appData.empty()) return {};
  // Example: "D:\Data\Roaming" and "D:\Data\Roaming\" both give
  // "D:\Data\Roaming\Mozilla\Firefox\".
  return WithTrailingBackslash(appData) + L"Mozilla\\Firefox\\";
}

std::wstring FirefoxExtensionsFolder(std::wstring_view firefoxFolder, int64_t isRelative,
                                     std::wstring_view path) {
  if (path.empty()) return {};
  // Only exactly 1 counts as relative. 0, the default for a missing key, and every other value
  // treat the path as absolute. Example: "...\Firefox\" + "Profiles\x.default" + "\extensions".
  if (isRelative == 1) {
    if (firefoxFolder.empty()) return {};
    return std::wstring(firefoxFolder) + std::wstring(path) + L"\\extensions";
  }
  return std::wstring(path) + L"\\extensions";
}

// Records before `first` are never touched, because `later` starts past `r`. Example: three equal
// records at 5, 7 and 9. Record 5 finds 7 and is hidden, 7 finds 9 and is hidden, and 9 finds
// none, so it stays visible. Firefox records all have an empty class identifier, so for them the
// file alone decides.
void HideRepeatedToolbars(TSoftInfoList& list, size_t first) {
  for (size_t r = first; r < list.size(); ++r) {
    TSoftInfo& record = *list[r];
    if (record.Hidden || !record.IsToolbar) continue;
    for (size_t later = r + 1; later < list.size(); ++later) {
      const TSoftInfo& other = *list[later];
      if (!other.Hidden && other.IsToolbar &&
          EqualsIgnoreCase(other.ToolbarCLSID, record.ToolbarCLSID) &&
          EqualsIgnoreCase(other.ToolbarFile, record.ToolbarFile)) {
        record.Hidden = true;
        break;
      }
    }
  }
}

bool ToolbarMatchesProgram(std::wstring_view programName, std::wstring_view programShortFolder,
                           std::wstring_view toolbarName, std::wstring_view toolbarShortFolder,
                           std::wstring_view toolbarFolder) {
  if (Holds(programName, toolbarName)) return true;
  // The trailing backslashes keep a folder from matching on a prefix: "C:\X\FOO\" does not hold
  // "C:\X\FO\".
  return Holds(WithTrailingBackslash(programShortFolder),
               WithTrailingBackslash(toolbarShortFolder)) &&
         (IsToolbarName(programName) || IsToolbarName(toolbarFolder));
}

void MatchToolbarsToPrograms(TSoftInfoList& list, size_t registryCount,
                             const ShortPathForm& shortForm) {
  // Clamping keeps every program index inside the list. With a count at or past the end there are
  // no toolbars, and both loops do nothing.
  if (registryCount > list.size()) registryCount = list.size();
  // Short forms cost a file-system call each: taken once per program, and only when asked for.
  std::vector<std::optional<std::wstring>> programFolders(registryCount);
  auto shortFolder = [&](const std::wstring& folder) {
    return folder.empty() ? std::wstring() : shortForm(folder);
  };

  for (size_t q = registryCount; q < list.size(); ++q) {
    TSoftInfo& toolbar = *list[q];
    if (toolbar.Hidden) continue;
    // Computed once per toolbar, before the program loop.
    const std::wstring toolbarShort = shortFolder(toolbar.InstallLocation);
    for (size_t p = 0; p < registryCount; ++p) {
      TSoftInfo& program = *list[p];
      if (program.Hidden) continue;
      std::wstring programShort;
      // When the names already match, or the toolbar has no folder, the program's short form is
      // never fetched. programShort then stays empty, and only the name test can succeed.
      if (!Holds(program.DisplayName, toolbar.DisplayName) && !toolbarShort.empty()) {
        if (!programFolders[p]) programFolders[p] = shortFolder(program.InstallLocation);
        programShort = *programFolders[p];
      }
      if (!ToolbarMatchesProgram(program.DisplayName, programShort, toolbar.DisplayName,
                                 toolbarShort, toolbar.InstallLocation))
        continue;
      // Only the first matching program takes the toolbar: the break leaves later programs
      // unchanged.
      program.IsToolbar = true;
      program.ToolbarCLSID = toolbar.ToolbarCLSID;
      program.ToolbarFile = toolbar.ToolbarFile;
      toolbar.Hidden = true;
      break;
    }
  }
}

}  // namespace tavik
