/*
 * Holds the two helpers Build uses: Place appends a shown row and records its display index, and
 * HeaderOf scans linearly for a group's header.
 */
#include "controls/list_display_map.h"

namespace tavik {

void TListDisplayMap::Place(int row, int group) {
  displayOf_[static_cast<std::size_t>(row)] = Count();
  display_.push_back({row, group});
}

int TListDisplayMap::HeaderOf(int groupId) const {
  for (int i = 0; i < Count(); ++i)
    if (display_[static_cast<std::size_t>(i)].row < 0 &&
        display_[static_cast<std::size_t>(i)].group == groupId)
      return i;
  return -1;
}

}  // namespace tavik
