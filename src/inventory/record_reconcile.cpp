#include "inventory/record_reconcile.h"

#include <string>
#include <unordered_map>

#include "sys/text.h"

namespace tavik {

namespace {

// Uninstall command and name, folded; the null cannot occur in either, so no two pairs meet.
std::wstring MatchKey(const TSoftInfo& record) {
  return AsciiUpper(record.UninstallString) + L'\0' + AsciiUpper(record.DisplayName);
}

}  // namespace

void ReconcileRecords(TSoftInfoList& records, TSoftInfoList fresh) {
  std::unordered_map<std::wstring, size_t> firstOf;
  firstOf.reserve(records.size() + fresh.size());
  for (size_t i = 0; i < records.size(); ++i) {
    records[i]->Hidden = true;
    firstOf.try_emplace(MatchKey(*records[i]), i);
  }
  for (auto& candidate : fresh) {
    if (candidate->Hidden) continue;
    std::wstring key = MatchKey(*candidate);
    auto found = firstOf.find(key);
    if (found != firstOf.end()) {
      records[found->second]->Hidden = false;
    } else {
      firstOf.emplace(std::move(key), records.size());
      records.push_back(std::move(candidate));
    }
  }
}

}  // namespace tavik
