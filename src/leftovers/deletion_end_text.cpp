/*
 * Fills the end-of-deletion message formats: DeletionEndText puts the four counts into the "%d"
 * markers in order, and WithText puts a text into the first "%s".
 */
#include "leftovers/deletion_end_text.h"

namespace tavik {

std::wstring DeletionEndText(std::wstring_view format, const TDeletionCounts& counts) {
  const size_t values[] = {counts.deleted, counts.atNextStart, counts.kept, counts.failed};
  std::wstring text;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // A fifth "%d", or a '%' that ends the format, is copied as plain text.
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L'd' && next < 4) {
      text += std::to_wstring(values[next++]);
      ++i;
    } else {
      text += format[i];
    }
  }
  return text;
}

std::wstring WithText(std::wstring_view format, std::wstring_view text) {
  const size_t at = format.find(L"%s");
  if (at == std::wstring_view::npos) return std::wstring(format);
  // Skips the two characters of "%s"; any later "%s" stays as it is.
  return std::wstring(format.substr(0, at)) + std::wstring(text) +
         std::wstring(format.substr(at + 2));
}

}  // namespace tavik
