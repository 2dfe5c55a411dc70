/*
 * Collects the distinct run ids named by a log's "Undo:" lines, in first-seen order, keeping only
 * ids of 1 to 40 digits and hyphens.
 */
#include "undo/undo_log_runs.h"

#include <algorithm>

namespace tavik {

std::vector<std::wstring> UndoRunsInLog(const std::vector<std::wstring>& lines) {
  std::vector<std::wstring> runs;
  for (const std::wstring& line : lines) {
    // rfind at position 0 matches only a line that starts with the prefix.
    if (line.rfind(L"Undo:", 0) != 0) continue;
    const std::wstring id = line.substr(5);
    const bool valid = !id.empty() && id.size() <= 40 &&
                       std::all_of(id.begin(), id.end(), [](wchar_t c) {
                         return (c >= L'0' && c <= L'9') || c == L'-';
                       });
    if (valid && std::find(runs.begin(), runs.end(), id) == runs.end()) runs.push_back(id);
  }
  return runs;
}

}  // namespace tavik
