/*
 * Builds indented JSON text in one string as values are written. Each value call first runs
 * BeforeValue, which puts a comma between siblings and starts a new line indented two spaces per
 * open container. Right after Key, the afterKey_ flag keeps the value on the key's line instead.
 * Begin calls push onto the hasElement_ stack and End calls pop it, so Begin and End calls must
 * pair and nest. For example, BeginObject, Key("a"), Integer(1), EndObject gives "{\n  \"a\":
 * 1\n}".
 */
#include "cli/json_writer.h"

#include <charconv>
#include <cmath>

#include "sys/text.h"

namespace tavik {

std::string JsonQuote(std::wstring_view value) {
  std::string utf8 = ToUtf8(value);
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          static const char kHex[] = "0123456789abcdef";
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += char(c);
        }
    }
  }
  out += '"';
  return out;
}

void JsonWriter::Indent() {
  text_ += '\n';
  text_.append(hasElement_.size() * 2, ' ');
}

void JsonWriter::BeforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!hasElement_.empty()) {
    if (hasElement_.back()) text_ += ',';
    hasElement_.back() = true;
    Indent();
  }
}

void JsonWriter::BeginObject() {
  BeforeValue();
  text_ += '{';
  hasElement_.push_back(false);
}

// The closing brace gets its own line only when the object holds an element, so an empty object
// prints as {}.
void JsonWriter::EndObject() {
  bool any = hasElement_.back();
  hasElement_.pop_back();
  if (any) Indent();
  text_ += '}';
}

void JsonWriter::BeginArray() {
  BeforeValue();
  text_ += '[';
  hasElement_.push_back(false);
}

void JsonWriter::EndArray() {
  bool any = hasElement_.back();
  hasElement_.pop_back();
  if (any) Indent();
  text_ += ']';
}

void JsonWriter::Key(std::string_view key) {
  BeforeValue();
  text_ += '"';
  text_ += key;
  text_ += "\": ";
  afterKey_ = true;
}

void JsonWriter::String(std::wstring_view value) {
  BeforeValue();
  text_ += JsonQuote(value);
}

void JsonWriter::Integer(int64_t value) {
  BeforeValue();
  text_ += std::to_string(value);
}

void JsonWriter::Number(double value) {
  BeforeValue();
  // JSON has no NaN or infinity, so such values are written as null.
  if (!std::isfinite(value)) {
    text_ += "null";
    return;
  }
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  text_.append(buffer, result.ptr);
}

void JsonWriter::Boolean(bool value) {
  BeforeValue();
  text_ += value ? "true" : "false";
}

}  // namespace tavik
