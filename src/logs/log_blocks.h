// The text of the uninstall log: the day's file name, the header of a new file, and the two kinds
// of block the writers hand over (one per uninstalled program, one per program whose leftovers
// were deleted). Labels come from the caller's language section; their defaults are the English
// texts.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "sys/date_time.h"
#include "sys/registry_text.h"

namespace tavik {

// "2011-03-15.log": the date with "-" whatever the user's locale.
std::wstring LogFileName(const CivilDateTime& date);

// "2011-03-15 09:05:07": 24-hour clock, every field zero-padded.
std::wstring LogTimeText(const CivilDateTime& time);

// The seven lines that open a day's file: a rule of 36 "=", the title, "Application Version:"
// and the version, the Windows name (an empty line when the system has none), "Time:" and the
// time, the rule again, an empty line.
std::vector<std::wstring> LogHeaderLines(const std::wstring& version,
                                         const std::wstring& windowsName,
                                         const CivilDateTime& time);

// One uninstalled program, or one file removed by force (its name without the folder).
struct TUninstallLogEntry {
  std::wstring Name;
  std::wstring OperationLabel = L"Operation";
  std::wstring Operation = L"Standard Uninstall";  // or "Forced Uninstall"
  std::wstring DateLabel = L"Date";
  std::wstring DateText;  // the user's short date and long time
  // Why the program was not uninstalled (its uninstaller could not be started); empty when it ran.
  std::wstring ResultLabel = L"Result";
  std::wstring Result;
};

// "[" name "]", label ":" operation, date label ":" date, then result label ":" result when the
// uninstall did not run, and an empty line.
std::vector<std::wstring> UninstallBlockLines(const TUninstallLogEntry& entry);

// A deleted registry item: a value when it has a value name or data, otherwise a key.
struct TDeletedRegistryItem {
  RegistryRoot Root = RegistryRoot::Invalid;
  std::wstring KeyPath;
  std::wstring ValueName;
  std::wstring Data;
  // False when the deletion was refused or failed; Reason says why.
  bool Deleted = true;
  std::wstring Reason;
};

struct TDeletedFileItem {
  std::wstring Path;  // the full path
  bool IsFolder = false;
  bool Deleted = true;
  std::wstring Reason;
  bool AtNextStart = false;  // in use: the system deletes it at its next start
};

using TDeletedItem = std::variant<TDeletedRegistryItem, TDeletedFileItem>;

// A group of the leftover tree ("Registry (4)", "File (2)") with its checked items in tree order.
struct TDeletedGroup {
  std::wstring Text;
  std::vector<TDeletedItem> Items;
};

// One program node of the leftover tree whose checked items were deleted.
struct TLeftoverLogEntry {
  std::wstring NodeText;  // the display name followed by the item count in parentheses
  std::wstring OptionLabel = L"Operation";
  std::wstring Option = L"Powerful Scan";
  std::wstring DateLabel = L"Date";
  std::wstring DateText;
  // The undo run that kept what went (empty when nothing was kept), its backup file and its
  // quarantine folder.
  std::wstring UndoRun;
  std::wstring BackupFile;
  std::wstring QuarantineFolder;
  std::vector<TDeletedGroup> Groups;
};

// "Deleted Registry Value ...", "Deleted Registry Key ...", "Deleted File ...", "Deleted Folder
// ..."; a registry item shows its RegPathText. A file that goes at the next start reads "Deleted
// at next start File ...". An item that was not deleted reads "Not Deleted" instead of "Deleted",
// followed by " (" reason ")" when there is a reason.
std::wstring DeletedItemLine(const TDeletedItem& item);

// "[" node text up to its first "(" "]", option label ":" option, date label ":" date; when an
// undo run kept the items, "Undo:" run id, "Backup:" backup file and "Quarantine:" folder; then for
// every group an empty line, "------" group text up to its first "(" "------" and one line per
// item; then an empty line. A group without items still shows its line.
std::vector<std::wstring> LeftoverBlockLines(const TLeftoverLogEntry& entry);

}  // namespace tavik
