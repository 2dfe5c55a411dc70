/*
 * Holds an INI document as a vector of sections, each a vector of stored lines. Two indexes fold
 * ASCII case: one maps section names to positions, and each section maps line names to line
 * positions. Both keep only the first occurrence, because try_emplace leaves an existing entry
 * alone; erasing shifts later positions, so EraseSection and DeleteKey rebuild the affected index.
 * The typed reads and writes all pass through ReadString and WriteString, using the local integer
 * and float parsers and the float formatter. Byte-order-mark detection and UTF-8/UTF-16 decoding
 * sit here as well.
 */
#include "i18n/ext_ini_file.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

#include "sys/text.h"

namespace tavik {

namespace {

// The name of a stored line: the text before its first "="; none for a line without "=".
std::optional<std::wstring_view> LineName(std::wstring_view line) {
  // The first "=" splits the line, so "a=b=c" is named "a".
  size_t equals = line.find(L'=');
  if (equals == std::wstring_view::npos) return std::nullopt;
  return line.substr(0, equals);
}

// A line break inside a name or value would end the line in the saved text and let the rest be
// read as a line of its own (even as a section header).
void AppendOneLine(std::wstring& out, std::wstring_view text) {
  // Each CR or LF becomes one blank, so the saved text keeps its length.
  for (wchar_t c : text) out += (c == L'\r' || c == L'\n') ? L' ' : c;
}

// Gives -1 for a non-digit or a digit not below the base: 'a' gives 10, which is rejected in base
// 10.
int DigitValue(wchar_t c, int base) {
  int value;
  if (c >= L'0' && c <= L'9') value = c - L'0';
  else if (c >= L'a' && c <= L'f') value = c - L'a' + 10;
  else if (c >= L'A' && c <= L'F') value = c - L'A' + 10;
  else return -1;
  return value < base ? value : -1;
}

std::optional<int64_t> ParseInteger(std::wstring_view text) {
  std::wstring trimmed = Trim(text);
  std::wstring_view t = trimmed;
  // The size test sends a bare "0x" to the decimal path, which then fails at 'x'.
  if (t.size() > 2 && t[0] == L'0' && (t[1] == L'x' || t[1] == L'X')) {
    // Up to 64 bits of hexadecimal digits, taken as the bits of the signed value.
    uint64_t value = 0;
    for (wchar_t c : t.substr(2)) {
      int digit = DigitValue(c, 16);
      // A set top nibble would be shifted out, so a seventeenth significant digit is refused;
      // leading zeros still pass, and "0xFFFFFFFFFFFFFFFF" gives -1.
      if (digit < 0 || (value >> 60) != 0) return std::nullopt;
      value = (value << 4) | uint64_t(digit);
    }
    return static_cast<int64_t>(value);
  }
  bool negative = false;
  if (!t.empty() && (t[0] == L'-' || t[0] == L'+')) {
    negative = t[0] == L'-';
    t.remove_prefix(1);
  }
  // Empty text and a lone sign are not numbers.
  if (t.empty()) return std::nullopt;
  // The negative limit is one larger, so INT64_MIN is reachable.
  const uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
  uint64_t value = 0;
  for (wchar_t c : t) {
    int digit = DigitValue(c, 10);
    // value*10+digit stays within limit exactly when value <= (limit-digit)/10. At value
    // 922337203685477580 a positive number takes digit 7 ((limit-7)/10 equals value) but refuses 8
    // ((limit-8)/10 is one less).
    if (digit < 0 || value > (limit - uint64_t(digit)) / 10) return std::nullopt;
    value = value * 10 + uint64_t(digit);
  }
  // Two's complement: the negation of 2^63 as unsigned is the bits of INT64_MIN.
  return negative ? static_cast<int64_t>(~value + 1) : static_cast<int64_t>(value);
}

// [+-] digits [separator digits] [(e|E) [+-] digits], at least one digit before the exponent.
std::optional<double> ParseFloat(std::wstring_view text, wchar_t separator) {
  std::wstring trimmed = Trim(text);
  std::string plain;  // the same number in the form that from_chars reads
  size_t i = 0;
  const size_t n = trimmed.size();
  if (i < n && (trimmed[i] == L'-' || trimmed[i] == L'+')) {
    // A '+' is dropped because from_chars does not accept a leading plus.
    if (trimmed[i] == L'-') plain += '-';
    ++i;
  }
  size_t mantissaDigits = 0;
  bool seenSeparator = false;
  for (; i < n; ++i) {
    wchar_t c = trimmed[i];
    if (c >= L'0' && c <= L'9') {
      plain += char(c);
      ++mantissaDigits;
    } else if (c == separator && !seenSeparator) {
      plain += '.';
      seenSeparator = true;
    } else {
      break;
    }
  }
  // Digits on either side of the separator count, so a separator alone is refused.
  if (mantissaDigits == 0) return std::nullopt;
  if (i < n && (trimmed[i] == L'e' || trimmed[i] == L'E')) {
    plain += 'e';
    ++i;
    if (i < n && (trimmed[i] == L'-' || trimmed[i] == L'+')) plain += char(trimmed[i++]);
    size_t exponentDigits = 0;
    for (; i < n && trimmed[i] >= L'0' && trimmed[i] <= L'9'; ++i, ++exponentDigits)
      plain += char(trimmed[i]);
    // "1e" and "1e+" have no exponent digits and are refused.
    if (exponentDigits == 0) return std::nullopt;
  }
  // Any trailing text, as in "1.5x", makes the whole value invalid.
  if (i != n) return std::nullopt;
  double value = 0;
  const char* end = plain.data() + plain.size();
  auto [stop, error] = std::from_chars(plain.data(), end, value, std::chars_format::general);
  // Out-of-range text makes from_chars report an error, and the finiteness test backs that up.
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Fifteen significant digits in the general form: 0.1 with ',' gives "0,1", and 1e20 gives
// "1e+20".
std::wstring FormatFloat(double value, wchar_t separator) {
  char buffer[64];
  auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (error != std::errc()) return L"0";  // cannot happen: 15 digits and an exponent fit
  std::wstring text;
  // Only the point is swapped; exponent characters pass through.
  for (const char* p = buffer; p != end; ++p) text += *p == '.' ? separator : wchar_t(*p);
  return text;
}

}  // namespace

// Names are folded before hashing, so names that differ only in ASCII case share a hash, as
// FoldedEqual requires.
size_t TExtIniFile::FoldedHash::operator()(std::wstring_view name) const noexcept {
  // FNV-1a over the folded characters.
  uint64_t hash = 14695981039346656037ull;
  for (wchar_t c : name) {
    hash ^= uint64_t(uint32_t(AsciiUpper(c)));
    hash *= 1099511628211ull;
  }
  // The high half is mixed into the low half so that a 32-bit size_t keeps its bits.
  return size_t(hash ^ (hash >> 32));
}

bool TExtIniFile::FoldedEqual::operator()(std::wstring_view a, std::wstring_view b) const noexcept {
  return EqualsIgnoreCase(a, b);
}

void TExtIniFile::Section::IndexLine(size_t position) {
  // Lines without "=" get no entry. try_emplace keeps the first line of a name.
  if (auto name = LineName(lines[position])) keys.try_emplace(std::wstring(*name), position);
}

void TExtIniFile::Section::RebuildIndex() {
  // Called after an erase, because every later position moved down by one.
  keys.clear();
  for (size_t i = 0; i < lines.size(); ++i) IndexLine(i);
}

const std::wstring* TExtIniFile::Section::FindLine(std::wstring_view key) const {
  auto it = keys.find(key);
  // The pointer is into lines and lasts only until the next change to them.
  return it == keys.end() ? nullptr : &lines[it->second];
}

TExtIniFile::TExtIniFile() = default;

const TExtIniFile::Section* TExtIniFile::FindSection(std::wstring_view name) const {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

TExtIniFile::Section* TExtIniFile::FindSection(std::wstring_view name) {
  auto it = sectionIndex_.find(name);
  return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

void TExtIniFile::AppendSection(std::wstring name) {
  // A duplicate name keeps its index entry on the first section. The new one is still appended and
  // is reached only through ReadSections and saving.
  sectionIndex_.try_emplace(name, sections_.size());
  sections_.push_back(Section{std::move(name), {}, {}});
}

void TExtIniFile::RebuildSectionIndex() {
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i) sectionIndex_.try_emplace(sections_[i].name, i);
}

void TExtIniFile::Clear() {
  sections_.clear();
  sectionIndex_.clear();
}

void TExtIniFile::LoadFromText(std::wstring_view text) {
  // Parsed into a new document that then replaces this one, so that running out of memory
  // halfway leaves the old document whole.
  TExtIniFile loaded;
  Section* current = nullptr;
  size_t start = 0;
  // The "<=" lets a last line without a line end be parsed. Text ending in a line break adds one
  // empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find_first_of(L"\r\n", start);
    if (end == std::wstring_view::npos) end = text.size();
    std::wstring line = Trim(text.substr(start, end - start));
    // The next line starts after CRLF, LF or CR.
    start = end + 1;
    // In "a\r\nb" the CR ends the line at position 1; the LF at 2 is skipped, so "b" starts at 3.
    if (end < text.size() && text[end] == L'\r' && start < text.size() && text[start] == L'\n')
      ++start;

    // A ";" counts as a comment only at the start of the trimmed line.
    if (line.empty() || line[0] == L';') continue;
    // "[]" qualifies as a header and opens a section with an empty name.
    if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
      loaded.AppendSection(Trim(std::wstring_view(line).substr(1, line.size() - 2)));
      current = &loaded.sections_.back();
      continue;
    }
    // Lines before the first header have no section and are dropped.
    if (!current) continue;
    size_t equals = line.find(L'=');
    if (equals != std::wstring::npos) {
      std::wstring_view view = line;
      // "key = value" becomes "key=value", so name lookups match the bare key.
      line = Trim(view.substr(0, equals)) + L'=' + Trim(view.substr(equals + 1));
    }
    current->lines.push_back(std::move(line));
    current->IndexLine(current->lines.size() - 1);
  }
  *this = std::move(loaded);
}

std::wstring TExtIniFile::SaveToText() const {
  std::wstring out;
  for (const auto& section : sections_) {
    out += L'[';
    AppendOneLine(out, section.name);
    out += L"]\r\n";
    for (const auto& line : section.lines) {
      AppendOneLine(out, line);
      out += L"\r\n";
    }
    // An empty line follows each section, including the last.
    out += L"\r\n";
  }
  return out;
}

std::wstring TExtIniFile::ReadString(std::wstring_view section, std::wstring_view key,
                                     std::wstring_view defaultValue) const {
  const Section* found = FindSection(section);
  const std::wstring* line = found ? found->FindLine(key) : nullptr;
  if (!line) return std::wstring(defaultValue);
  // Only lines with "=" are indexed, so the find always succeeds.
  return line->substr(line->find(L'=') + 1);
}

void TExtIniFile::WriteString(std::wstring_view section, std::wstring_view key,
                              std::wstring_view value) {
  Section* target = FindSection(section);
  if (!target) {
    AppendSection(std::wstring(section));
    // FindSection found nothing, so the appended section is the only one with this name and is
    // indexed.
    target = &sections_.back();
  }
  std::wstring line;
  line.reserve(key.size() + 1 + value.size());
  line.append(key).append(1, L'=').append(value);
  auto it = target->keys.find(key);
  if (it != target->keys.end()) {
    // The line keeps its place. The index entry keeps the old spelling, which is harmless because
    // matching ignores case.
    target->lines[it->second] = std::move(line);
    return;
  }
  // Indexed under the line's own name: a key that contains "=" names the line by its part
  // before the "=", as it will after the file is read back.
  target->lines.push_back(std::move(line));
  target->IndexLine(target->lines.size() - 1);
}

void TExtIniFile::ReadSection(std::wstring_view section, std::vector<std::wstring>& names) const {
  names.clear();
  const Section* found = FindSection(section);
  if (!found) return;
  names.reserve(found->lines.size());
  // A line without "=" contributes an empty name, so names line up with ReadSectionValues.
  for (const auto& line : found->lines) names.emplace_back(LineName(line).value_or(L""));
}

void TExtIniFile::ReadSections(std::vector<std::wstring>& sections) const {
  sections.clear();
  sections.reserve(sections_.size());
  for (const auto& section : sections_) sections.push_back(section.name);
}

void TExtIniFile::ReadSectionValues(std::wstring_view section,
                                    std::vector<std::wstring>& lines) const {
  lines.clear();
  if (const Section* found = FindSection(section)) lines = found->lines;
}

bool TExtIniFile::SectionExists(std::wstring_view section) const {
  return FindSection(section) != nullptr;
}

void TExtIniFile::EraseSection(std::wstring_view section) {
  auto it = sectionIndex_.find(section);
  if (it == sectionIndex_.end()) return;
  // After the rebuild, a later section of the same name becomes the one found.
  sections_.erase(sections_.begin() + std::ptrdiff_t(it->second));
  RebuildSectionIndex();
}

void TExtIniFile::DeleteKey(std::wstring_view section, std::wstring_view key) {
  Section* found = FindSection(section);
  if (!found) return;
  auto it = found->keys.find(key);
  if (it == found->keys.end()) return;
  // A later line of the same name becomes the indexed one after the rebuild.
  found->lines.erase(found->lines.begin() + std::ptrdiff_t(it->second));
  found->RebuildIndex();
}

bool TExtIniFile::ValueExists(std::wstring_view section, std::wstring_view key) const {
  const Section* found = FindSection(section);
  if (!found) return false;
  // This scans the lines rather than the index, so an empty key matches any line without "=".
  for (const auto& line : found->lines)
    if (EqualsIgnoreCase(LineName(line).value_or(L""), key)) return true;
  return false;
}

int64_t TExtIniFile::ReadInteger(std::wstring_view section, std::wstring_view key,
                                 int64_t defaultValue) const {
  // An empty default makes a missing key fail to parse and give defaultValue.
  return ParseInteger(ReadString(section, key, L"")).value_or(defaultValue);
}

void TExtIniFile::WriteInteger(std::wstring_view section, std::wstring_view key, int64_t value) {
  // to_wstring writes decimal, which ParseInteger reads back, INT64_MIN included.
  WriteString(section, key, std::to_wstring(value));
}

bool TExtIniFile::ReadBool(std::wstring_view section, std::wstring_view key,
                           bool defaultValue) const {
  // "2" reads as true; "abc" gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TExtIniFile::WriteBool(std::wstring_view section, std::wstring_view key, bool value) {
  WriteString(section, key, value ? L"1" : L"0");
}

double TExtIniFile::ReadFloat(std::wstring_view section, std::wstring_view key,
                              double defaultValue, wchar_t decimalSeparator) const {
  return ParseFloat(ReadString(section, key, L""), decimalSeparator).value_or(defaultValue);
}

void TExtIniFile::WriteFloat(std::wstring_view section, std::wstring_view key, double value,
                             wchar_t decimalSeparator) {
  WriteString(section, key, FormatFloat(value, decimalSeparator));
}

ByteOrderMark DetectByteOrderMark(std::string_view bytes) {
  // A view shorter than the mark compares unequal, so short input falls through to Ansi.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return {TextEncoding::Utf8, 3};
  if (bytes.substr(0, 2) == "\xFF\xFE") return {TextEncoding::Utf16LE, 2};
  if (bytes.substr(0, 2) == "\xFE\xFF") return {TextEncoding::Utf16BE, 2};
  return {};
}

std::wstring DecodeUnicodeText(std::string_view bytes, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi:
      // Ansi gives empty text; LoadFromFile converts Ansi bytes itself.
      return {};
    case TextEncoding::Utf8:
      return FromUtf8(bytes);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
      break;
  }
  const bool little = encoding == TextEncoding::Utf16LE;
  // Builds a 16-bit unit from two bytes: LE bytes 41 00 give 0x0041.
  auto unit = [&](size_t i) {
    unsigned lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
    unsigned hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
    return char32_t(hi << 8 | lo);
  };
  std::wstring text;
  text.reserve(bytes.size() / 2 + 1);
  // The loop stops before an odd trailing byte.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t u = unit(i);
    // With a 2-byte wchar_t the units are copied as they are, surrogates included, which is
    // already UTF-16.
    if constexpr (sizeof(wchar_t) > 2) {
      // A surrogate pair is one character where wchar_t holds every code point.
      if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
        char32_t low = unit(i + 2);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          text += wchar_t(0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
          // Together with the loop's own step, this moves past both units.
          i += 2;
          continue;
        }
      }
    }
    text += wchar_t(u);
  }
  // The odd byte left over becomes U+FFFD.
  if (bytes.size() % 2 != 0) text += wchar_t(0xFFFD);
  return text;
}

}  // namespace tavik
