#include "sys/path_form.h"

#include <vector>

#include "sys/text.h"

namespace tavik {

namespace {

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

}  // namespace

std::vector<std::wstring> SplitPathPieces(std::wstring_view text) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = start;
    while (end < text.size() && !IsSlash(text[end])) ++end;
    if (end > start) pieces.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool IsPossibleFileName(std::wstring_view name) {
  for (wchar_t c : name)
    if (c < 0x20 || std::wstring_view(L"<>:\"|?*").find(c) != std::wstring_view::npos)
      return false;
  return true;
}

std::wstring NormalPathText(std::wstring_view path) {
  std::wstring text(path);
  for (wchar_t& c : text)
    if (c == L'/') c = L'\\';
  std::wstring_view view = text;
  if (view.size() >= 4 && view[0] == L'\\' && view[1] == L'\\' &&
      (view[2] == L'?' || view[2] == L'.') && view[3] == L'\\') {
    view.remove_prefix(4);
    if (view.size() >= 4 && EqualsIgnoreCase(view.substr(0, 4), L"unc\\")) {
      text = L"\\\\" + std::wstring(view.substr(4));
      view = text;
    }
  }
  std::wstring root;
  std::vector<std::wstring> pieces;
  if (view.size() >= 3 && IsLetter(view[0]) && view[1] == L':' && view[2] == L'\\') {
    root = std::wstring(1, AsciiUpper(view[0])) + L":\\";
    pieces = SplitPathPieces(view.substr(3));
  } else if (view.size() >= 3 && view[0] == L'\\' && view[1] == L'\\' && view[2] != L'\\') {
    std::vector<std::wstring> all = SplitPathPieces(view.substr(2));
    if (all.size() < 2) return {};
    for (size_t i = 0; i < 2; ++i)
      if (all[i] == L"." || all[i] == L".." || !IsPossibleFileName(all[i])) return {};
    root = L"\\\\" + all[0] + L"\\" + all[1];
    pieces.assign(all.begin() + 2, all.end());
  } else {
    return {};
  }
  std::vector<std::wstring> kept;
  for (std::wstring piece : pieces) {
    if (!IsPossibleFileName(piece)) return {};
    if (piece == L".") continue;
    if (piece == L"..") {
      if (kept.empty()) return {};
      kept.pop_back();
      continue;
    }
    // The system drops trailing dots and spaces from a name.
    while (!piece.empty() && (piece.back() == L'.' || piece.back() == L' ')) piece.pop_back();
    if (!piece.empty()) kept.push_back(std::move(piece));
  }
  std::wstring result = root;
  for (const std::wstring& piece : kept) {
    if (result.back() != L'\\') result += L'\\';
    result += piece;
  }
  return result;
}

}  // namespace tavik
