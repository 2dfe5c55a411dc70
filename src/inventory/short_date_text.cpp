#include "inventory/short_date_text.h"

#include <string>
#include <vector>

namespace tavik {

namespace {

struct DateToken {
  wchar_t field = 0;  // 'd', 'M' or 'y'; 0 for literal text
  size_t width = 0;   // letters of the field in the pattern
  std::wstring literal;
};

bool IsBlank(wchar_t c) { return c <= L' ' || c == 0x00A0 || c == 0x202F; }

// The pattern as fields and literal runs (blanks left out); nothing when it names something other
// than day, month and year numbers.
std::optional<std::vector<DateToken>> Tokenize(std::wstring_view pattern) {
  std::vector<DateToken> tokens;
  auto addLiteral = [&](wchar_t c) {
    if (IsBlank(c)) return;
    if (tokens.empty() || tokens.back().field != 0) tokens.emplace_back();
    tokens.back().literal += c;
  };
  for (size_t i = 0; i < pattern.size();) {
    wchar_t c = pattern[i];
    if (c == L'\'' && i + 1 < pattern.size() && pattern[i + 1] == L'\'') {
      addLiteral(L'\'');  // two quotes stand for one quote character
      i += 2;
      continue;
    }
    if (c == L'\'') {
      // A quoted literal, in which two quotes stand for one as well.
      for (++i; i < pattern.size(); ++i) {
        if (pattern[i] == L'\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == L'\'') {
            addLiteral(L'\'');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        addLiteral(pattern[i]);
      }
      continue;
    }
    if (c == L'd' || c == L'M' || c == L'y' || c == L'g') {
      size_t width = 0;
      while (i + width < pattern.size() && pattern[i + width] == c) ++width;
      i += width;
      if (c == L'g' || (c != L'y' && width > 2)) return std::nullopt;  // names are not read
      DateToken token;
      token.field = c;
      token.width = width;
      tokens.push_back(token);
      continue;
    }
    addLiteral(c);
    ++i;
  }
  return tokens;
}

int NearestYear(int twoDigits, int currentYear) {
  int year = currentYear / 100 * 100 + twoDigits;
  if (year - currentYear >= 50) year -= 100;
  else if (currentYear - year > 50) year += 100;
  return year;
}

}  // namespace

std::optional<TDateTime> ParseShortDate(std::wstring_view text, std::wstring_view pattern,
                                        int currentYear) {
  auto tokens = Tokenize(pattern);
  if (!tokens) return std::nullopt;
  std::wstring compact;
  for (wchar_t c : text)
    if (!IsBlank(c)) compact += c;
  if (compact.empty()) return std::nullopt;

  int day = -1, month = -1, year = -1;
  size_t position = 0;
  for (size_t t = 0; t < tokens->size(); ++t) {
    const DateToken& token = (*tokens)[t];
    if (token.field == 0) {
      if (compact.compare(position, token.literal.size(), token.literal) != 0) return std::nullopt;
      position += token.literal.size();
      continue;
    }
    // Next to another field the width is fixed ("yyyyMMdd"); otherwise the digits run to the
    // next literal.
    const bool fixedWidth = t + 1 < tokens->size() && (*tokens)[t + 1].field != 0;
    size_t limit = token.field == L'y' ? 4 : 2;
    if (fixedWidth && token.width >= 2) limit = token.width;
    size_t digits = 0;
    int value = 0;
    while (digits < limit && position < compact.size() && compact[position] >= L'0' &&
           compact[position] <= L'9') {
      value = value * 10 + (compact[position] - L'0');
      ++position;
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    int& target = token.field == L'd' ? day : token.field == L'M' ? month : year;
    if (target != -1) return std::nullopt;  // the same field twice
    target = token.field == L'y' && digits <= 2 ? NearestYear(value, currentYear) : value;
  }
  if (position != compact.size() || day == -1 || month == -1) return std::nullopt;
  if (year == -1) year = currentYear;
  return TDateTime::FromDate(year, month, day);
}

}  // namespace tavik
