// The rows a grouped list view shows, in the order it shows them: the row source's rows, and,
// while groups are shown, a header row for each group that has rows, followed by the rows of the
// group unless it is collapsed. Groups appear in the order the list holds them; rows keep the
// source's order within their group; rows of no group (or of a group the list does not hold)
// follow after the last group. A group without rows has no header row.
//
// Built in one pass over the rows; the list builds it anew whenever its rows or a group's
// collapsed mark change.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace tavik {

struct TDisplayRow {
  int row = -1;    // the source's row; -1 for a group header row
  int group = -1;  // the group of a header row (and of a row, when it is in one)
  bool operator==(const TDisplayRow&) const = default;
};

struct TDisplayGroup {
  int groupId = 0;
  bool collapsed = false;
};

class TListDisplayMap {
 public:
  // Without groups: every row, in the source's order. `groupOf(row)` gives a row's group.
  template <class GroupOf>
  void Build(int rowCount, GroupOf groupOf, const std::vector<TDisplayGroup>* groups);

  int Count() const { return static_cast<int>(display_.size()); }
  // The entry at a display index; a header-less, row-less entry outside the range.
  TDisplayRow At(int display) const {
    return display >= 0 && display < Count() ? display_[static_cast<std::size_t>(display)]
                                             : TDisplayRow{};
  }
  bool IsHeader(int display) const {
    return display >= 0 && display < Count() && display_[static_cast<std::size_t>(display)].row < 0;
  }
  // The source's row shown at a display index; -1 for a header row or outside the range.
  int RowAt(int display) const { return At(display).row; }
  // Where a source row is shown; -1 when it is not (its group is collapsed) or does not exist.
  int DisplayOf(int row) const {
    return row >= 0 && row < static_cast<int>(displayOf_.size())
               ? displayOf_[static_cast<std::size_t>(row)]
               : -1;
  }
  // The header row of a group; -1 when the group shows none.
  int HeaderOf(int groupId) const;

 private:
  void Place(int row, int group);
  std::vector<TDisplayRow> display_;
  std::vector<int> displayOf_;
};

template <class GroupOf>
void TListDisplayMap::Build(int rowCount, GroupOf groupOf,
                            const std::vector<TDisplayGroup>* groups) {
  display_.clear();
  displayOf_.assign(static_cast<std::size_t>(rowCount > 0 ? rowCount : 0), -1);
  if (groups == nullptr || groups->empty()) {
    display_.reserve(displayOf_.size());
    for (int row = 0; row < rowCount; ++row) Place(row, -1);
    return;
  }
  // The rows of each group, in the source's order: one pass to count them, one to place them.
  const std::size_t groupCount = groups->size();
  std::unordered_map<int, std::size_t> slotOf;
  for (std::size_t g = groupCount; g-- > 0;) slotOf[(*groups)[g].groupId] = g;  // the first wins
  std::vector<std::vector<int>> members(groupCount);
  std::vector<int> loose;
  for (int row = 0; row < rowCount; ++row) {
    const auto slot = slotOf.find(groupOf(row));
    if (slot == slotOf.end())
      loose.push_back(row);
    else
      members[slot->second].push_back(row);
  }
  display_.reserve(static_cast<std::size_t>(rowCount) + groupCount);
  for (std::size_t g = 0; g < groupCount; ++g) {
    if (members[g].empty()) continue;
    const TDisplayGroup& group = (*groups)[g];
    display_.push_back({-1, group.groupId});
    if (group.collapsed) continue;
    for (int row : members[g]) Place(row, group.groupId);
  }
  for (int row : loose) Place(row, groupOf(row));
}

}  // namespace tavik
