// Which undo runs go when a new run is made: runs older than the kept number of days, then,
// oldest first, as many as it takes to bring the runs' total size under the limit. The new run
// itself always stays, whatever its size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

struct TUndoRetention {
  uint32_t KeepDays = 30;                     // 0: no run is too old
  uint64_t MaxBytes = uint64_t(1024) << 20;   // 0: no size limit
};

struct TUndoRunSize {
  std::wstring Id;
  uint64_t Made = 0;   // FILETIME in UTC
  uint64_t Bytes = 0;  // the run folder's size
};

// The ids of the runs to purge, oldest first. `now` is a FILETIME in UTC; `keep` names the run
// that must stay (the new one). Runs made "in the future" (a clock put back) count as new.
std::vector<std::wstring> UndoRunsToPurge(std::vector<TUndoRunSize> runs, uint64_t now,
                                          const TUndoRetention& retention,
                                          const std::wstring& keep);

}  // namespace tavik
