// A small writer of JSON text (UTF-8), enough for the CLI's records: objects, arrays, strings,
// numbers and booleans, with commas and indentation handled by the writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);
  void String(std::wstring_view value);
  void Integer(int64_t value);
  // Shortest text that reads back as the same double.
  void Number(double value);
  void Boolean(bool value);

  const std::string& Text() const { return text_; }

 private:
  void BeforeValue();
  void Indent();

  std::string text_;
  // One entry per open container: whether it already holds an element.
  std::vector<bool> hasElement_;
  bool afterKey_ = false;
};

// The JSON string literal of `value`, quotes included.
std::string JsonQuote(std::wstring_view value);

}  // namespace tavik
