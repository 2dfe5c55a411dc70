/*
 * Parses UTF-8 JSON text into a JsonValue tree whose strings are wide (UTF-16) text. ParseJson
 * drops a leading byte order mark and hands the text to a Reader, a recursive-descent parser with
 * a single cursor, pos_. Each value method starts at the current byte, moves the cursor past what
 * it read, and returns false on the first error; Fail keeps that error's message. Document accepts
 * exactly one value with only blanks around it, and it reports errors with the byte offset where
 * reading stopped. Numbers become doubles, and nesting is capped at 64 levels.
 */
#include "cli/json_reader.h"

#include <cmath>
#include <cstdlib>

namespace tavik {

const JsonValue* JsonValue::Member(std::wstring_view key) const {
  const JsonValue* found = nullptr;
  // The loop runs to the end without stopping, so with duplicate keys the last one wins.
  for (const JsonMember& member : object)
    if (member.name == key) found = &member.value;
  return found;
}

namespace {

// The root is depth 0, so a value nested 65 levels deep fails. This bounds the parser's recursion.
constexpr int kMaxDepth = 64;

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<JsonValue> Document(std::string& error) {
    JsonValue value;
    SkipBlanks();
    if (!Value(value, 0)) {
      // The offset is where reading stopped, which is at or just past the byte that failed.
      error = error_ + " at byte " + std::to_string(pos_);
      return std::nullopt;
    }
    SkipBlanks();
    if (pos_ != text_.size()) {
      error = "text after the value at byte " + std::to_string(pos_);
      return std::nullopt;
    }
    return value;
  }

 private:
  bool Fail(const char* message) {
    // Only the first message is kept, so it names the innermost failure.
    if (error_.empty()) error_ = message;
    return false;
  }
  void SkipBlanks() {
    // Only space, tab, newline and carriage return count as blanks.
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' ||
            text_[pos_] == '\r'))
      ++pos_;
  }
  bool Literal(std::string_view word) {
    // substr stops at the end of the text, so a truncated "tru" fails as an unknown word.
    if (text_.substr(pos_, word.size()) != word) return Fail("unknown word");
    pos_ += word.size();
    return true;
  }

  bool Value(JsonValue& value, int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    if (pos_ >= text_.size()) return Fail("unexpected end");
    switch (text_[pos_]) {
      case '{': return Object(value, depth);
      case '[': return Array(value, depth);
      case '"': value.kind = JsonValue::Kind::String; return String(value.string);
      case 't': value.kind = JsonValue::Kind::Boolean; value.boolean = true; return Literal("true");
      case 'f': value.kind = JsonValue::Kind::Boolean; return Literal("false");
      case 'n': value.kind = JsonValue::Kind::Null; return Literal("null");
      // Any other byte is tried as a number, so stray text fails with "expected a value".
      default: return Number(value);
    }
  }

  bool Object(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Object;
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
    for (;;) {
      SkipBlanks();
      // A comma right before '}' fails here, because a key must follow every comma.
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a key");
      std::wstring key;
      if (!String(key)) return false;
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      SkipBlanks();
      JsonValue member;
      if (!Value(member, depth + 1)) return false;
      // Members keep their text order, and duplicate keys are all kept.
      value.object.push_back(JsonMember{std::move(key), std::move(member)});
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
      if (pos_ < text_.size() && text_[pos_] == '}') return ++pos_, true;
      return Fail("expected ',' or '}'");
    }
  }

  bool Array(JsonValue& value, int depth) {
    value.kind = JsonValue::Kind::Array;
    ++pos_;
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
    for (;;) {
      SkipBlanks();
      JsonValue element;
      // A comma right before ']' fails in Value, which reads ']' as a number.
      if (!Value(element, depth + 1)) return false;
      value.array.push_back(std::move(element));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') { ++pos_; continue; }
      if (pos_ < text_.size() && text_[pos_] == ']') return ++pos_, true;
      return Fail("expected ',' or ']'");
    }
  }

  // Accepts an optional '-', digits, an optional fraction and an optional exponent. "007" is
  // accepted; "+1", ".5" and "1." are rejected.
  bool Number(JsonValue& value) {
    size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    auto digits = [&] {
      size_t first = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > first;
    };
    if (!digits()) return Fail("expected a value");
    // The comma expression steps past '.' and then demands at least one digit.
    if (pos_ < text_.size() && text_[pos_] == '.' && (++pos_, !digits()))
      return Fail("expected digits after '.'");
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("expected an exponent");
    }
    // Copied because the view has no terminator that strtod could stop at.
    std::string number(text_.substr(start, pos_ - start));
    value.kind = JsonValue::Kind::Number;
    value.number = std::strtod(number.c_str(), nullptr);
    // Overflow fails: "1e999" becomes infinity and is refused. Underflow to 0 is accepted.
    if (!std::isfinite(value.number)) return Fail("number out of range");
    return true;
  }

  bool Hex4(uint32_t& unit) {
    if (pos_ + 4 > text_.size()) return Fail("short \\u escape");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      // Builds the unit one hex digit at a time, so "00e9" gives 0xE9.
      char c = text_[pos_++];
      unit <<= 4;
      if (c >= '0' && c <= '9') unit |= uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f') unit |= uint32_t(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') unit |= uint32_t(c - 'A' + 10);
      else return Fail("bad \\u escape");
    }
    return true;
  }

  static void Append(std::wstring& out, uint32_t code) {
    // Example: U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800+0x3D = 0xD83D and the low
    // unit is 0xDC00+0x200 = 0xDE00.
    if (code >= 0x10000) {
      code -= 0x10000;
      out += wchar_t(0xD800 + (code >> 10));
      out += wchar_t(0xDC00 + (code & 0x3FF));
    } else {
      out += wchar_t(code);
    }
  }

  // One UTF-8 sequence, checked: no overlong forms, no surrogates, nothing above U+10FFFF.
  bool Utf8(std::wstring& out) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text_[i]); };
    unsigned char lead = byte(pos_);
    // Lead bytes F0–F4 start four bytes, E0–EF three, and C2–DF two. C0, C1, F5 and above, and
    // continuation bytes are refused.
    int extra = lead >= 0xF0 && lead <= 0xF4   ? 3
                : lead >= 0xE0 && lead < 0xF0 ? 2
                : lead >= 0xC2 && lead < 0xE0 ? 1
                                              : -1;
    // The sequence's last byte must lie inside the text.
    if (extra < 0 || pos_ + size_t(extra) >= text_.size()) return Fail("bad UTF-8");
    // Keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    uint32_t code = lead & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
      unsigned char next = byte(pos_ + size_t(i));
      if ((next & 0xC0) != 0x80) return Fail("bad UTF-8");
      code = (code << 6) | (next & 0x3F);
    }
    static const uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Each length has a minimum. E0 80 80 decodes to 0, below 0x800, and is refused as overlong.
    // ED A0 80 gives 0xD800, a surrogate. F4 90 80 80 gives 0x110000, which is too large.
    if (code < kMinimum[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return Fail("bad UTF-8");
    pos_ += size_t(extra) + 1;
    Append(out, code);
    return true;
  }

  bool String(std::wstring& out) {
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      unsigned char c = static_cast<unsigned char>(text_[pos_]);
      if (c == '"') return ++pos_, true;
      // Raw control bytes must be escaped inside strings.
      if (c < 0x20) return Fail("control character in a string");
      if (c >= 0x80) {
        if (!Utf8(out)) return false;
        continue;
      }
      ++pos_;
      if (c != '\\') {
        out += wchar_t(c);
        continue;
      }
      // A backslash as the last byte ends the loop, giving "unterminated string".
      if (pos_ >= text_.size()) break;
      char escape = text_[pos_++];
      switch (escape) {
        case '"': out += L'"'; break;
        case '\\': out += L'\\'; break;
        case '/': out += L'/'; break;
        case 'b': out += L'\b'; break;
        case 'f': out += L'\f'; break;
        case 'n': out += L'\n'; break;
        case 'r': out += L'\r'; break;
        case 't': out += L'\t'; break;
        case 'u': {
          uint32_t unit;
          if (!Hex4(unit)) return false;
          if (unit >= 0xD800 && unit <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            size_t mark = pos_;
            pos_ += 2;
            uint32_t low;
            if (!Hex4(low)) return false;
            if (low >= 0xDC00 && low <= 0xDFFF) {
              Append(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
              break;
            }
            pos_ = mark;
          }
          out += wchar_t(unit);  // a lone surrogate stays as it was written
          break;
        }
        default: return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  std::string_view text_;
  size_t pos_ = 0;
  std::string error_;
};

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text, std::string& error) {
  // Drops a UTF-8 byte order mark so files saved with one still parse.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  return Reader(text).Document(error);
}

}  // namespace tavik
