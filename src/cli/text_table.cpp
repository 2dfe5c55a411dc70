/*
 * Lays out a TextTable as text: Render sizes each column to its widest title or cell, capped at
 * the column's maxWidth, then writes the header, a dash rule and the rows through one line builder
 * that fits each cell with FitCell. Missing cells print empty, and cells beyond the last column
 * are ignored.
 */
#include "cli/text_table.h"

#include <algorithm>

namespace tavik::cli {

std::wstring FitCell(const std::wstring& text, size_t width) {
  std::wstring cell = text;
  for (auto& c : cell)
    if (c < L' ') c = L' ';
  if (cell.size() <= width) return cell;
  // Below four characters there is no room for "...", so the text is only cut; "abcdef" at width 5
  // gives "ab...".
  if (width <= 3) return cell.substr(0, width);
  return cell.substr(0, width - 3) + L"...";
}

std::wstring TextTable::Render() const {
  std::vector<size_t> widths;
  for (const auto& column : columns_) widths.push_back(std::min(column.title.size(), column.maxWidth));
  for (const auto& row : rows_)
    for (size_t c = 0; c < columns_.size() && c < row.size(); ++c)
      widths[c] = std::max(widths[c], std::min(row[c].size(), columns_[c].maxWidth));

  auto line = [&](const std::vector<std::wstring>& cells) {
    std::wstring out;
    for (size_t c = 0; c < columns_.size(); ++c) {
      std::wstring cell = FitCell(c < cells.size() ? cells[c] : std::wstring(), widths[c]);
      std::wstring pad(widths[c] - cell.size(), L' ');
      bool last = c + 1 == columns_.size();
      if (columns_[c].align == Align::Right) out += pad + cell;
      else out += last ? cell : cell + pad;
      if (!last) out += L"  ";
    }
    while (!out.empty() && out.back() == L' ') out.pop_back();
    return out + L"\n";
  };

  std::vector<std::wstring> titles;
  for (const auto& column : columns_) titles.push_back(column.title);
  std::wstring text = line(titles);
  std::wstring rule;
  for (size_t c = 0; c < columns_.size(); ++c) {
    rule.append(widths[c], L'-');
    if (c + 1 < columns_.size()) rule += L"  ";
  }
  text += rule + L"\n";
  for (const auto& row : rows_) text += line(row);
  return text;
}

}  // namespace tavik::cli
