// Plain-text table for the console: columns as wide as their widest cell up to a limit, longer
// cells cut with "...", two blanks between columns.
#pragma once

#include <string>
#include <vector>

namespace tavik::cli {

enum class Align { Left, Right };

struct TextColumn {
  std::wstring title;
  size_t maxWidth;
  Align align;
};

class TextTable {
 public:
  explicit TextTable(std::vector<TextColumn> columns) : columns_(std::move(columns)) {}
  void AddRow(std::vector<std::wstring> cells) { rows_.push_back(std::move(cells)); }
  // Header, a rule of dashes, then the rows; each line ends with "\n".
  std::wstring Render() const;

 private:
  std::vector<TextColumn> columns_;
  std::vector<std::vector<std::wstring>> rows_;
};

// The text cut to `width` characters, ending in "..." when it was longer; line breaks and other
// control characters become blanks.
std::wstring FitCell(const std::wstring& text, size_t width);

}  // namespace tavik::cli
