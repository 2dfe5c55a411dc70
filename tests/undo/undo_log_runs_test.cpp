// The undo runs a log names, from the blocks the deletion writes.
#include "undo/undo_log_runs.h"

#include <gtest/gtest.h>

#include "logs/log_blocks.h"

namespace tavik {
namespace {

TEST(UndoLogRuns, FoundInTheBlocksTheDeletionWrites) {
  std::vector<std::wstring> log = {L"====", L"Tavik Uninstaller Log"};
  for (const wchar_t* run : {L"20261213-150723", L"", L"20261213-150723-2", L"20261213-150723"}) {
    TLeftoverLogEntry entry;
    entry.NodeText = L"Acme(1 Item)";
    entry.DateText = L"today";
    entry.UndoRun = run;
    entry.BackupFile = L"C:\\data\\Undo\\" + std::wstring(run) + L"\\Backup.reg";
    entry.QuarantineFolder = L"C:\\data\\Undo\\" + std::wstring(run) + L"\\Files";
    entry.Groups.push_back({L"File(1 Item)", {TDeletedFileItem{L"C:\\a.txt", false, true, L""}}});
    const std::vector<std::wstring> lines = LeftoverBlockLines(entry);
    log.insert(log.end(), lines.begin(), lines.end());
  }
  // A line that only looks like one, and one that names no run id.
  log.push_back(L"Deleted File C:\\Undo:1");
  log.push_back(L"Undo:..\\..\\x");
  EXPECT_EQ(UndoRunsInLog(log),
            (std::vector<std::wstring>{L"20261213-150723", L"20261213-150723-2"}));
}

TEST(UndoLogRuns, BlockWithoutARunHasNoUndoLines) {
  TLeftoverLogEntry entry;
  entry.NodeText = L"Acme(1 Item)";
  const std::vector<std::wstring> lines = LeftoverBlockLines(entry);
  EXPECT_EQ(lines, (std::vector<std::wstring>{L"[Acme]", L"Operation:Powerful Scan", L"Date:", L""}));
}

}  // namespace
}  // namespace tavik
