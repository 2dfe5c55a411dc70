// The CLI's forms of the inventory: the JSON array of records and the text table. Both list the
// records in record order; the JSON keys are the record's field names plus "Index".
#pragma once

#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "inventory/soft_info.h"

namespace tavik::cli {

struct IndexedRecord {
  size_t index;
  const TSoftInfo* record;
};

// The records chosen for output: visible ones, or all of them.
std::vector<IndexedRecord> SelectRecords(const TSoftInfoList& list, bool includeHidden);

std::string RecordsJson(const std::vector<IndexedRecord>& records);
// The record's keys ("Index" and the field names) into an object that the caller has begun.
void WriteRecordFields(JsonWriter& json, const IndexedRecord& record);
std::wstring RecordsTable(const std::vector<IndexedRecord>& records);

}  // namespace tavik::cli
