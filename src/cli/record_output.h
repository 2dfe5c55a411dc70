// The CLI's forms of the inventory: the JSON array of records and the text table. Both list the
// records in record order; the JSON keys are the record's field names plus "Index".
#pragma once

#include <string>
#include <vector>

#include "cli/json_writer.h"
#include "inventory/inventory_rows.h"
#include "inventory/soft_info.h"

namespace tavik::cli {

struct IndexedRecord {
  size_t index;
  const TSoftInfo* record;
  // The record's installer kind (InstallerKindId) when the caller has read it; written as
  // "installer" after the record's fields.
  const wchar_t* installer = nullptr;
};

// The records chosen for output: visible ones, or all of them.
std::vector<IndexedRecord> SelectRecords(const TSoftInfoList& list, bool includeHidden);

std::string RecordsJson(const std::vector<IndexedRecord>& records);
// The record's keys ("Index" and the field names) into an object that the caller has begun.
void WriteRecordFields(JsonWriter& json, const IndexedRecord& record);
std::wstring RecordsTable(const std::vector<IndexedRecord>& records);

// The rows of a category view as the list shows them. Text: a header line, then one line per row
// with the caption and the ten sub-items separated by tabs (a tab or line break inside a text
// becomes a blank). JSON: an array of objects with "Caption", "ImageIndex" and "SubItems" (the
// ten sub-items in order).
std::wstring RowsText(const std::vector<InventoryRow>& rows);
std::string RowsJson(const std::vector<InventoryRow>& rows);

}  // namespace tavik::cli
