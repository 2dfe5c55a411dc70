/*
 * Turns the program list into the CLI's outputs: a fixed-width table or a JSON array of records,
 * and tab-separated text or JSON for category rows. SelectRecords picks the records and pairs each
 * one with its position in the full list. Both record outputs then read those pairs, and the JSON
 * side writes each one through WriteRecordFields.
 */
#include "cli/record_output.h"

#include "cli/json_writer.h"
#include "cli/text_table.h"

namespace tavik::cli {

// The index is the position in the full list and is kept when hidden records are skipped, so the
// same program has the same index with or without --all. For example, with record 1 hidden, the
// default output gives indices 0 and 2.
std::vector<IndexedRecord> SelectRecords(const TSoftInfoList& list, bool includeHidden) {
  std::vector<IndexedRecord> records;
  for (size_t i = 0; i < list.size(); ++i)
    if (includeHidden || !list[i]->Hidden) records.push_back({i, list[i].get()});
  return records;
}

std::string RecordsJson(const std::vector<IndexedRecord>& records) {
  JsonWriter json;
  json.BeginArray();
  for (const auto& record : records) {
    json.BeginObject();
    WriteRecordFields(json, record);
    json.EndObject();
  }
  json.EndArray();
  return json.Text() + "\n";
}

// Writes members only, so the caller must already have opened an object. These key names must
// match those ReadFields looks up for saved output to read back. "Index" is what RecordFromJson
// uses to select a record.
void WriteRecordFields(JsonWriter& json, const IndexedRecord& record) {
  const TSoftInfo* r = record.record;
  json.Key("Index"); json.Integer(int64_t(record.index));
  json.Key("DisplayName"); json.String(r->DisplayName);
  json.Key("HelpLink"); json.String(r->HelpLink);
  json.Key("Publisher"); json.String(r->Publisher);
  json.Key("DisplayVersion"); json.String(r->DisplayVersion);
  json.Key("URLInfoAbout"); json.String(r->URLInfoAbout);
  json.Key("URLUpdateInfo"); json.String(r->URLUpdateInfo);
  json.Key("InstallDate"); json.String(r->InstallDate);
  json.Key("UseSize"); json.String(r->UseSize);
  json.Key("RootKey"); json.String(r->RootKey);
  json.Key("KeyPath"); json.String(r->KeyPath);
  json.Key("UninstallString"); json.String(r->UninstallString);
  json.Key("DisplayIcon"); json.String(r->DisplayIcon);
  json.Key("InstallLocation"); json.String(r->InstallLocation);
  json.Key("IconIndex"); json.Integer(r->IconIndex);
  json.Key("ImageIndex"); json.Integer(r->ImageIndex);
  json.Key("Size"); json.Integer(r->Size);
  json.Key("InstallDateT"); json.Number(r->InstallDateT.Days());
  json.Key("LastAccessDate"); json.Number(r->LastAccessDate.Days());
  json.Key("Is64Bit"); json.Boolean(r->Is64Bit);
  json.Key("IsUpdate"); json.Boolean(r->IsUpdate);
  json.Key("IsToolbar"); json.Boolean(r->IsToolbar);
  json.Key("Hidden"); json.Boolean(r->Hidden);
  json.Key("IsSystemComponent"); json.Boolean(r->IsSystemComponent);
  json.Key("ToolbarCLSID"); json.String(r->ToolbarCLSID);
  json.Key("ToolbarFile"); json.String(r->ToolbarFile);
  json.Key("Readme"); json.String(r->Readme);
  // Present only when the caller filled in the installer kind, as list --json does, so other
  // outputs leave this member out.
  if (record.installer != nullptr) {
    json.Key("installer");
    json.String(record.installer);
  }
}

std::wstring RecordsTable(const std::vector<IndexedRecord>& records) {
  TextTable table({{L"Index", 5, Align::Right},
                   {L"Name", 44, Align::Left},
                   {L"Version", 16, Align::Left},
                   {L"Publisher", 26, Align::Left},
                   {L"Size", 12, Align::Right},
                   {L"Installed", 10, Align::Left},
                   {L"View", 4, Align::Left}});
  for (const IndexedRecord& record : records) {
    const TSoftInfo* r = record.record;
    table.AddRow({std::to_wstring(record.index), r->DisplayName, r->DisplayVersion, r->Publisher,
                  r->UseSize, r->InstallDate, r->Is64Bit ? L"x64" : L"x86"});
  }
  // The count line under the table: 1 gives "1 program", while 0 or 2 give "programs".
  return table.Render() + std::to_wstring(records.size()) +
         (records.size() == 1 ? L" program\n" : L" programs\n");
}

namespace {

// Characters below a space, tabs and newlines included, become spaces, so no cell can split the
// tab-separated columns or the rows.
void AppendCell(std::wstring& line, const std::wstring& text) {
  for (wchar_t c : text) line += c < L' ' ? L' ' : c;
}

}  // namespace

// The header names eleven columns: the caption and ten sub-items. Each row is written with as many
// sub-items as it has.
std::wstring RowsText(const std::vector<InventoryRow>& rows) {
  std::wstring text =
      L"Caption\tSize\tInstalled\tVersion\tPublisher\tHelp link\tLocation\tRoot key\t"
      L"Key path\tIndex\t64-bit\n";
  for (const auto& row : rows) {
    AppendCell(text, row.Caption);
    for (const auto& subItem : row.SubItems) {
      text += L'\t';
      AppendCell(text, subItem);
    }
    text += L'\n';
  }
  return text;
}

// Unlike RowsText, the JSON form keeps control characters, since JsonQuote escapes them, and adds
// each row's image index.
std::string RowsJson(const std::vector<InventoryRow>& rows) {
  JsonWriter json;
  json.BeginArray();
  for (const auto& row : rows) {
    json.BeginObject();
    json.Key("Caption"); json.String(row.Caption);
    json.Key("ImageIndex"); json.Integer(row.ImageIndex);
    json.Key("SubItems");
    json.BeginArray();
    for (const auto& subItem : row.SubItems) json.String(subItem);
    json.EndArray();
    json.EndObject();
  }
  json.EndArray();
  return json.Text() + "\n";
}

}  // namespace tavik::cli
