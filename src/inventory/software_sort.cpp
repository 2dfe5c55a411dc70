/*
 * Comparison rules for the program list's sort. Names compare in ASCII case-insensitive order;
 * size texts by unit letter, then length, then name order; install dates by parsed day value, with
 * empty dates first. Each compare returns -1, 0 or 1.
 */
#include "inventory/software_sort.h"

#include <algorithm>

#include "sys/text.h"

namespace tavik {

int CompareNames(std::wstring_view a, std::wstring_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const wchar_t x = AsciiUpper(a[i]), y = AsciiUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // When one name is a prefix of the other, the shorter sorts first, so "Ab" comes before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int SizeRank(std::wstring_view text) {
  // Letters are checked in the order K, M, G, so a text holding several takes the first found.
  if (text.find(L'K') != std::wstring_view::npos) return 10;
  if (text.find(L'M') != std::wstring_view::npos) return 100;
  if (text.find(L'G') != std::wstring_view::npos) return 1000;
  return 1;
}

int CompareSizeTexts(std::wstring_view a, std::wstring_view b) {
  const int rankA = SizeRank(a), rankB = SizeRank(b);
  if (rankA != rankB) return rankA < rankB ? -1 : 1;
  // Within one unit the shorter text sorts first: "9 KB" comes before "10 KB" before any text
  // comparison.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return CompareNames(a, b);
}

InstallDateKey InstallDateKeyOf(
    std::wstring_view text, const std::function<std::optional<TDateTime>(std::wstring_view)>& parse,
    const std::function<void(const std::wstring&)>& unreadable) {
  InstallDateKey key;
  const std::wstring trimmed = Trim(text);
  if (trimmed.empty()) return key;
  key.empty = false;
  // The untrimmed text goes to the parser; trimming only decides emptiness.
  const std::optional<TDateTime> date = parse ? parse(text) : std::nullopt;
  if (date) {
    key.days = date->Days();
  } else if (unreadable) {
    unreadable(L"except date1 : " + std::wstring(text));
  }
  return key;
}

int CompareInstallDates(const InstallDateKey& a, const InstallDateKey& b) {
  // Empty dates sort before every non-empty date.
  if (a.empty || b.empty) return a.empty == b.empty ? 0 : (a.empty ? -1 : 1);
  if (a.days == b.days) return 0;
  return a.days < b.days ? -1 : 1;
}

}  // namespace tavik
