// tavik-cli journal: the journal of removed programs, oldest first. Text: one line per entry
// with its id, when its uninstaller started, whether its leftover scan ran, and the program.
// JSON: the journal's own form (the records of "list --json" with "Index" the id, plus
// "Journaled" and "Scanned").
//
//   journal [--json]
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/console.h"
#include "uninstall/removal_journal.h"

namespace tavik::cli {

int JournalCommand(const std::vector<std::wstring>& args) {
  std::wstring error;
  auto parsed = ParseArguments(args, {{L"--json"}, {}}, error);
  if (!parsed) return UsageError(L"journal: " + error);
  const std::vector<TJournalEntry> entries = TRemovalJournal(JournalPath()).Read();
  if (parsed->Has(L"--json")) {
    WriteOutUtf8(JournalText(entries));
    return 0;
  }
  for (const TJournalEntry& entry : entries) {
    const wchar_t* scan = entry.Scanned ? L"scanned" : L"not scanned";
    WriteOut(std::to_wstring(entry.Id) + L"\t" + entry.Journaled + L"\t" + scan + L"\t" +
             entry.Record.DisplayName + L"\n");
  }
  return 0;
}

}  // namespace tavik::cli
