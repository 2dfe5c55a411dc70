/*
 * Sorts the runs oldest first (ties by id), marks every run older than KeepDays, then marks more,
 * oldest first, until the unmarked total fits MaxBytes; neither pass ever marks `keep`.
 */
#include "undo/undo_retention.h"

#include <algorithm>

namespace tavik {

namespace {
constexpr uint64_t kFileTimeDay = 864000000000ull;  // 100-ns ticks in a day
}

std::vector<std::wstring> UndoRunsToPurge(std::vector<TUndoRunSize> runs, uint64_t now,
                                          const TUndoRetention& retention,
                                          const std::wstring& keep) {
  std::stable_sort(runs.begin(), runs.end(), [](const TUndoRunSize& a, const TUndoRunSize& b) {
    return a.Made != b.Made ? a.Made < b.Made : a.Id < b.Id;
  });
  std::vector<std::wstring> purge;
  std::vector<bool> gone(runs.size(), false);
  uint64_t total = 0;
  for (const TUndoRunSize& run : runs) total += run.Bytes;
  if (retention.KeepDays > 0) {
    const uint64_t age = uint64_t(retention.KeepDays) * kFileTimeDay;
    for (size_t i = 0; i < runs.size(); ++i) {
      // The Made > now test keeps runs from a clock put back; without it the unsigned subtraction
      // would wrap and make them look very old.
      if (runs[i].Id == keep || runs[i].Made > now || now - runs[i].Made <= age) continue;
      gone[i] = true;
      total -= runs[i].Bytes;
    }
  }
  if (retention.MaxBytes > 0) {
    // This pass can still end over the limit when only `keep` and marked runs are left.
    for (size_t i = 0; i < runs.size() && total > retention.MaxBytes; ++i) {
      if (gone[i] || runs[i].Id == keep) continue;
      gone[i] = true;
      total -= runs[i].Bytes;
    }
  }
  for (size_t i = 0; i < runs.size(); ++i)
    if (gone[i]) purge.push_back(runs[i].Id);
  return purge;
}

}  // namespace tavik
