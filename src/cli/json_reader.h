// A strict reader of JSON text (UTF-8): the values the CLI writes read back, for saved record
// lists. Nesting is limited; anything malformed gives no value and an error message.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct JsonMember;

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::wstring string;
  std::vector<JsonValue> array;
  // Keys in the order read; a repeated key keeps its last value.
  std::vector<JsonMember> object;

  const JsonValue* Member(std::wstring_view key) const;
};

struct JsonMember {
  std::wstring name;
  JsonValue value;
};

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error);

}  // namespace tavik
