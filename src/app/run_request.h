// The run request: what the main window and the forced-uninstall window hand the uninstall
// window. Kind 0 carries record indexes (decimal texts, in the order the user sees the rows);
// kind 1 carries the path of one file to uninstall by force.
#pragma once

#include <string>
#include <vector>

namespace tavik {

enum class RunKind { RecordIndexes = 0, File = 1 };

struct TRunRequest {
  std::vector<std::wstring> Items;
  RunKind Kind = RunKind::RecordIndexes;

  bool Empty() const { return Items.empty(); }
};

}  // namespace tavik
