// The undo runs a log names: each leftover deletion block that kept what it deleted carries an
// "Undo:<run id>" line (log_blocks.h), so a log opened in the log manager tells which runs can be
// put back (RestoreUndoRun, undo_restore.h).
#pragma once

#include <string>
#include <vector>

namespace tavik {

// The run ids of the log's "Undo:" lines, in the order of the log, each once; lines whose id is
// not a run id (digits and "-") are skipped.
std::vector<std::wstring> UndoRunsInLog(const std::vector<std::wstring>& lines);

}  // namespace tavik
