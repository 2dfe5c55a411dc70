/*
 * Turns an undo manifest into JSON text and back, and writes and replays the one-line journal
 * entries that record items between whole rewrites. WriteItem produces the same object for both
 * forms, adding an index only on journal lines. ReadItem checks both forms on the way in. Kind and
 * state are checked by name, registry items by root, key and section range, and file and folder
 * items by a full path, a Stored place under their own index, and decimal sizes and times.
 */
#include "undo/undo_manifest.h"

#include <optional>

#include "cli/json_reader.h"
#include "cli/json_writer.h"

namespace tavik {

namespace {

using Kind = TUndoItem::Kind;
using State = TUndoItem::State;

// Every kind and state ReadItem can accept, matched by name; an enumerator left out here can be
// written but not read back.
constexpr Kind kKinds[] = {Kind::RegistryKey, Kind::RegistryValue, Kind::File, Kind::Folder};
constexpr State kStates[] = {State::Kept, State::Scheduled, State::NotDeleted, State::Restored};

// Times and sizes are written as decimal text: a JSON number holds 53 bits exactly, a FILETIME
// needs 57.
std::wstring Decimal(uint64_t number) { return std::to_wstring(number); }

// Accepts only a string of 1 to 20 decimal digits that fits in 64 bits. Example: for
// "18446744073709551616" the last digit wraps next to 0, and 0 / 10 differs from
// 1844674407370955161, so the string is refused.
std::optional<uint64_t> ReadDecimal(const JsonValue& object, std::wstring_view key) {
  const JsonValue* value = object.Member(key);
  if (value == nullptr || value->kind != JsonValue::Kind::String || value->string.empty() ||
      value->string.size() > 20)
    return std::nullopt;
  uint64_t number = 0;
  for (wchar_t c : value->string) {
    if (c < L'0' || c > L'9') return std::nullopt;
    const uint64_t next = number * 10 + uint64_t(c - L'0');
    if (next / 10 != number) return std::nullopt;
    number = next;
  }
  return number;
}

std::wstring Text(const JsonValue& object, std::wstring_view key) {
  const JsonValue* value = object.Member(key);
  return value != nullptr && value->kind == JsonValue::Kind::String ? value->string
                                                                     : std::wstring();
}

// `index` is null for the manifest and set for a journal line. Section numbers go as JSON numbers,
// file sizes and times as decimal text. volume and fileId are written only together, when a file
// id was recorded, which is the pairing ReadItem requires.
void WriteItem(JsonWriter& json, const TUndoItem& item, const size_t* index) {
  json.BeginObject();
  if (index != nullptr) { json.Key("index"); json.Integer(int64_t(*index)); }
  json.Key("kind"); json.String(UndoItemKindName(item.kind));
  json.Key("state"); json.String(UndoItemStateName(item.state));
  if (item.kind == Kind::RegistryKey || item.kind == Kind::RegistryValue) {
    json.Key("root"); json.String(item.Root);
    json.Key("key"); json.String(item.KeyPath);
    if (item.kind == Kind::RegistryValue) { json.Key("value"); json.String(item.ValueName); }
    json.Key("view64"); json.Boolean(item.View64);
    json.Key("regPath"); json.String(item.RegPath);
    json.Key("firstSection"); json.Integer(int64_t(item.FirstSection));
    json.Key("sections"); json.Integer(int64_t(item.SectionCount));
  } else {
    json.Key("path"); json.String(item.Path);
    json.Key("stored"); json.String(item.Stored);
    json.Key("size"); json.String(Decimal(item.Size));
    json.Key("written"); json.String(Decimal(item.Written));
    json.Key("created"); json.String(Decimal(item.Created));
    json.Key("attributes"); json.Integer(int64_t(item.Attributes));
    if (item.FileId != 0) {
      json.Key("volume"); json.Integer(int64_t(item.Volume));
      json.Key("fileId"); json.String(Decimal(item.FileId));
    }
  }
  json.EndObject();
}

// A full path has a drive form "X:\..." or a share form "\\...", with no forward slash, no "." or
// ".." piece, and no trailing backslash except on a bare drive root. Wrapping the rest in
// backslashes lets one search find a piece at either end. Example: "C:\a\..\b" becomes "\a\..\b\",
// which holds "\..\", so it is refused.
bool IsFullPath(const std::wstring& path) {
  const bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
  const bool share = path.size() > 2 && path[0] == L'\\' && path[1] == L'\\';
  if (!drive && !share) return false;
  if (path.find(L'/') != std::wstring::npos) return false;
  const std::wstring pieces = L"\\" + path.substr(drive ? 3 : 2) + L"\\";
  return pieces.find(L"\\.\\") == std::wstring::npos &&
         pieces.find(L"\\..\\") == std::wstring::npos &&
         (path.size() == 3 || path.back() != L'\\');
}

// Whether Stored is the item's own place in the run: "Files\<index>\<one name>" (or empty).
bool IsOwnPlace(const std::wstring& stored, size_t index) {
  // Covers Scheduled items that have no kept copy.
  if (stored.empty()) return true;
  const std::wstring slot = std::wstring(L"Files\\") + std::to_wstring(index) + L"\\";
  if (stored.size() <= slot.size() || stored.compare(0, slot.size(), slot) != 0) return false;
  const std::wstring name = stored.substr(slot.size());
  // Example for index 3: "Files\3\report.txt" passes. "Files\3\a\b" and "Files\3\.." are refused,
  // and "Files\3\" fails the length check.
  return name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos;
}

// One item of the manifest or the journal; false when it is malformed.
bool ReadItem(const JsonValue& entry, size_t index, TUndoItem& item) {
  if (entry.kind != JsonValue::Kind::Object) return false;
  const std::wstring kind = Text(entry, L"kind");
  const std::wstring state = Text(entry, L"state");
  bool kindFound = false, stateFound = false;
  for (Kind k : kKinds)
    if (UndoItemKindName(k) == kind) { item.kind = k; kindFound = true; }
  for (State s : kStates)
    if (UndoItemStateName(s) == state) { item.state = s; stateFound = true; }
  if (!kindFound || !stateFound) return false;
  // ValueName may be empty, which UndoItemText shows as the key's default value; only root and key
  // are required.
  if (item.kind == Kind::RegistryKey || item.kind == Kind::RegistryValue) {
    item.Root = Text(entry, L"root");
    item.KeyPath = Text(entry, L"key");
    item.ValueName = Text(entry, L"value");
    const JsonValue* view = entry.Member(L"view64");
    item.View64 = view != nullptr && view->kind == JsonValue::Kind::Boolean && view->boolean;
    item.RegPath = Text(entry, L"regPath");
    const JsonValue* first = entry.Member(L"firstSection");
    const JsonValue* count = entry.Member(L"sections");
    // Section numbers must be present and lie between 0 and 1e12 before the cast to size_t, which
    // cuts off any fraction.
    if (first == nullptr || count == nullptr || first->kind != JsonValue::Kind::Number ||
        count->kind != JsonValue::Kind::Number || first->number < 0 || count->number < 0 ||
        first->number > 1e12 || count->number > 1e12)
      return false;
    item.FirstSection = size_t(first->number);
    item.SectionCount = size_t(count->number);
    return !item.Root.empty() && !item.KeyPath.empty();
  }
  item.Path = Text(entry, L"path");
  item.Stored = Text(entry, L"stored");
  // `index` is the item's position in the manifest, or the journal line's index, so a Stored place
  // under another item's slot is refused.
  if (!IsFullPath(item.Path) || !IsOwnPlace(item.Stored, index)) return false;
  const auto size = ReadDecimal(entry, L"size");
  const auto written = ReadDecimal(entry, L"written");
  const auto created = ReadDecimal(entry, L"created");
  const JsonValue* attributes = entry.Member(L"attributes");
  if (!size || !written || !created || attributes == nullptr ||
      attributes->kind != JsonValue::Kind::Number || attributes->number < 0 ||
      attributes->number > 4294967295.0)
    return false;
  item.Size = *size;
  item.Written = *written;
  item.Created = *created;
  item.Attributes = uint32_t(attributes->number);
  // A volume member makes fileId required. Without a volume, FileId stays 0 and RestorePath does
  // not compare identities.
  if (const JsonValue* volume = entry.Member(L"volume")) {
    const auto id = ReadDecimal(entry, L"fileId");
    if (volume->kind != JsonValue::Kind::Number || volume->number < 0 ||
        volume->number > 4294967295.0 || !id)
      return false;
    item.Volume = uint32_t(volume->number);
    item.FileId = *id;
  }
  return true;
}

}  // namespace

// These names are the stored form; ReadItem compares against them, so renaming one makes existing
// manifests unreadable.
std::wstring UndoItemKindName(Kind kind) {
  switch (kind) {
    case Kind::RegistryKey: return L"key";
    case Kind::RegistryValue: return L"value";
    case Kind::File: return L"file";
    case Kind::Folder: return L"folder";
  }
  return L"";
}

std::wstring UndoItemStateName(State state) {
  switch (state) {
    case State::Kept: return L"kept";
    case State::Scheduled: return L"scheduled";
    case State::NotDeleted: return L"not deleted";
    case State::Restored: return L"restored";
  }
  return L"";
}

std::string UndoManifestText(const TUndoManifest& manifest) {
  JsonWriter json;
  json.BeginObject();
  json.Key("version"); json.Integer(1);
  json.Key("id"); json.String(manifest.Id);
  json.Key("operation"); json.String(manifest.Operation);
  json.Key("made"); json.String(Decimal(manifest.Made));
  json.Key("items");
  json.BeginArray();
  for (const TUndoItem& item : manifest.Items) WriteItem(json, item, nullptr);
  json.EndArray();
  json.EndObject();
  return json.Text() + "\n";
}

// Items are read in order, each checked against its own position, and the first bad one fails the
// read with its index. `manifest` is replaced only on success, and `error` is cleared then.
bool ReadUndoManifest(std::string_view text, TUndoManifest& manifest, std::wstring& error) {
  std::string parseError;
  const std::optional<JsonValue> root = ParseJson(text, parseError);
  if (!root || root->kind != JsonValue::Kind::Object) {
    error = L"not a manifest (" + std::wstring(parseError.begin(), parseError.end()) + L")";
    return false;
  }
  const JsonValue* items = root->Member(L"items");
  const std::optional<uint64_t> made = ReadDecimal(*root, L"made");
  if (items == nullptr || items->kind != JsonValue::Kind::Array || !made) {
    error = L"not a manifest (no items or no time)";
    return false;
  }
  TUndoManifest read;
  read.Id = Text(*root, L"id");
  read.Operation = Text(*root, L"operation");
  read.Made = *made;
  for (const JsonValue& entry : items->array) {
    TUndoItem item;
    if (!ReadItem(entry, read.Items.size(), item)) {
      error = L"item " + std::to_wstring(read.Items.size()) + L" is malformed";
      return false;
    }
    read.Items.push_back(std::move(item));
  }
  error.clear();
  manifest = std::move(read);
  return true;
}

}  // namespace tavik

namespace tavik {

std::string UndoJournalLine(size_t index, const TUndoItem& item) {
  JsonWriter json;
  WriteItem(json, item, &index);
  // One line: the writer's line breaks and indentation go (strings hold none unescaped).
  std::string line;
  const std::string& text = json.Text();
  // Only the spaces right after a line break, the writer's indentation, are dropped; every other
  // character is kept.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') {
      line += text[i];
      continue;
    }
    while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
  }
  return line + "\n";
}

// Each line is applied before the next is parsed, so on failure the lines before it stay applied
// in `manifest`. An index may be at most the current item count: equal appends, smaller replaces.
// Example: with 3 items, index 3 appends a fourth, and a later index 5 fails.
bool ApplyUndoJournal(std::string_view text, TUndoManifest& manifest) {
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;  // torn: the run broke off while writing it
    std::string parseError;
    const std::optional<JsonValue> entry = ParseJson(text.substr(0, end), parseError);
    text.remove_prefix(end + 1);
    if (!entry || entry->kind != JsonValue::Kind::Object) return false;
    const JsonValue* index = entry->Member(L"index");
    if (index == nullptr || index->kind != JsonValue::Kind::Number || index->number < 0 ||
        index->number > double(manifest.Items.size()))
      return false;
    const size_t at = size_t(index->number);
    TUndoItem item;
    if (!ReadItem(*entry, at, item)) return false;
    if (at == manifest.Items.size())
      manifest.Items.push_back(std::move(item));
    else
      manifest.Items[at] = std::move(item);
  }
  return true;
}

}  // namespace tavik
