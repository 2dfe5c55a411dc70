/*
 * Turns parsed JSON back into TSoftInfo records, using the same member names that
 * WriteRecordFields writes. RecordFromJson parses the whole text, requires an array at the top
 * level and takes the first object whose "Index" equals the requested index. RecordFromJsonObject
 * converts one object the caller has already parsed. Both go through ReadFields, which sets a
 * field only when its member exists with the expected JSON kind, so missing or mistyped members
 * leave the defaults of a new record.
 */
#include "cli/record_json.h"

#include <cmath>

#include "cli/json_reader.h"
#include "sys/text.h"

namespace tavik::cli {

namespace {

void ReadFields(const JsonValue& object, TSoftInfo& record) {
  struct TextField {
    const wchar_t* name;
    std::wstring TSoftInfo::*field;
  };
  static const TextField kTexts[] = {
      {L"DisplayName", &TSoftInfo::DisplayName},
      {L"HelpLink", &TSoftInfo::HelpLink},
      {L"Publisher", &TSoftInfo::Publisher},
      {L"DisplayVersion", &TSoftInfo::DisplayVersion},
      {L"URLInfoAbout", &TSoftInfo::URLInfoAbout},
      {L"URLUpdateInfo", &TSoftInfo::URLUpdateInfo},
      {L"InstallDate", &TSoftInfo::InstallDate},
      {L"UseSize", &TSoftInfo::UseSize},
      {L"RootKey", &TSoftInfo::RootKey},
      {L"KeyPath", &TSoftInfo::KeyPath},
      {L"UninstallString", &TSoftInfo::UninstallString},
      {L"DisplayIcon", &TSoftInfo::DisplayIcon},
      {L"InstallLocation", &TSoftInfo::InstallLocation},
      {L"ToolbarCLSID", &TSoftInfo::ToolbarCLSID},
      {L"ToolbarFile", &TSoftInfo::ToolbarFile},
      {L"Readme", &TSoftInfo::Readme},
  };
  struct FlagField {
    const wchar_t* name;
    bool TSoftInfo::*field;
  };
  static const FlagField kFlags[] = {
      {L"Is64Bit", &TSoftInfo::Is64Bit},   {L"IsUpdate", &TSoftInfo::IsUpdate},
      {L"IsToolbar", &TSoftInfo::IsToolbar}, {L"Hidden", &TSoftInfo::Hidden},
      {L"IsSystemComponent", &TSoftInfo::IsSystemComponent},
  };
  for (const TextField& f : kTexts)
    if (const JsonValue* v = object.Member(f.name); v && v->kind == JsonValue::Kind::String)
      record.*f.field = v->string;
  for (const FlagField& f : kFlags)
    if (const JsonValue* v = object.Member(f.name); v && v->kind == JsonValue::Kind::Boolean)
      record.*f.field = v->boolean;
  auto number = [&](const wchar_t* name) -> std::optional<double> {
    const JsonValue* v = object.Member(name);
    if (!v || v->kind != JsonValue::Kind::Number) return std::nullopt;
    return v->number;
  };
  auto integer = [&](const wchar_t* name, double low, double high) -> std::optional<int64_t> {
    auto n = number(name);
    // Fractions and out-of-range values are rejected and leave the field as it was. For example, a
    // Size of 1.5 or -1 is ignored.
    if (!n || *n != std::floor(*n) || *n < low || *n > high) return std::nullopt;
    return int64_t(*n);
  };
  // These bounds are the int32 limits, so the cast to int32_t always fits.
  if (auto n = integer(L"IconIndex", -2147483648.0, 2147483647.0)) record.IconIndex = int32_t(*n);
  if (auto n = integer(L"ImageIndex", -2147483648.0, 2147483647.0)) record.ImageIndex = int32_t(*n);
  // The upper bound 9.0e15 stays below 2^53, so every accepted Size is a whole number the double
  // holds exactly.
  if (auto n = integer(L"Size", 0, 9.0e15)) record.Size = *n;
  // Dates are taken as any number, with no range check, because they are written as TDateTime day
  // counts.
  if (auto n = number(L"InstallDateT")) record.InstallDateT = TDateTime(*n);
  if (auto n = number(L"LastAccessDate")) record.LastAccessDate = TDateTime(*n);
}

}  // namespace

TSoftInfo RecordFromJsonObject(const JsonValue& object) {
  TSoftInfo record;
  if (object.kind == JsonValue::Kind::Object) ReadFields(object, record);
  return record;
}

std::optional<TSoftInfo> RecordFromJson(std::string_view text, long long index,
                                        std::wstring& error) {
  std::string parseError;
  std::optional<JsonValue> document = ParseJson(text, parseError);
  if (!document) {
    error = L"not JSON: " + FromUtf8(parseError);
    return std::nullopt;
  }
  if (document->kind != JsonValue::Kind::Array) {
    error = L"not a list of records";
    return std::nullopt;
  }
  // Elements that are not objects are skipped. Only the first match counts, so later objects with
  // the same "Index" are never read.
  for (const JsonValue& element : document->array) {
    if (element.kind != JsonValue::Kind::Object) continue;
    const JsonValue* number = element.Member(L"Index");
    // The comparison is made in double, so an index of 3 matches 3 or 3.0 in the text. A string
    // "3" does not match.
    if (!number || number->kind != JsonValue::Kind::Number ||
        number->number != double(index))
      continue;
    TSoftInfo record;
    ReadFields(element, record);
    return record;
  }
  error = L"no record " + std::to_wstring(index);
  return std::nullopt;
}

}  // namespace tavik::cli
