// How a refresh brings the shown record list up to date with a fresh enumeration without moving
// any record: programs still installed keep their record (index, icon and everything the
// analysis found), programs that are gone stay as hidden records, and programs installed since
// are appended.
#pragma once

#include "inventory/soft_info.h"

namespace tavik {

// Hides every record of `records`; then, for each visible record of `fresh` in order, shows
// again the first record (appended ones included) whose UninstallString and DisplayName both
// equal its own, ASCII letter case ignored, or else appends it. `fresh` is consumed.
void ReconcileRecords(TSoftInfoList& records, TSoftInfoList fresh);

}  // namespace tavik
