/*
 * Plain functions over indexes and strings that the note controls call; none of them touches a
 * window.
 */
#include "controls/note_rules.h"

#include <cstddef>

namespace tavik {

int ImageIndexAfterSet(int current, int requested, int count) {
  // -1 is checked before the range, so clearing works even with no pictures.
  if (requested == -1) return -1;
  if (requested >= 0 && requested < count) return requested;
  return current;
}

int ButtonImageFor(const ButtonImages& images, bool hover, bool pressed) {
  if (pressed && images.pressed >= 0) return images.pressed;
  // With {normal 0, hover 1, pressed -1}, a pressed button shows 1.
  if ((hover || pressed) && images.hover >= 0) return images.hover;
  return images.normal;
}

int NewPagePosition(int active, int count) {
  if (count <= 0) return 0;
  // A stale active index that lies outside the pages puts the new page at the end.
  if (active < 0 || active >= count) return count;
  return active + 1;
}

int ActivePageAfterRemoval(int active, int removed, int countBefore) {
  const int left = countBefore - 1;
  if (left <= 0) return -1;
  // Example: three pages, active 2 removed, so two are left and 2 % 2 = 0; the selection wraps to
  // the first page.
  if (removed == active) return removed % left;
  if (active > removed) return active - 1;
  return active;
}

std::wstring CutAtLastBlank(const std::wstring& text) {
  const auto at = text.find_last_of(L" \t");
  if (at == std::wstring::npos) return std::wstring();
  return text.substr(0, at);
}

std::wstring MeasuredCaption(const std::wstring& caption, bool showAccelChar) {
  if (caption.empty() || (showAccelChar && caption == L"&")) return L" ";
  return caption;
}

wchar_t AcceleratorOf(const std::wstring& caption) {
  // The bound i + 1 < size ignores a trailing "&"; a "&&" pair is stepped over as a whole.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != L'&') continue;
    if (caption[i + 1] == L'&') {
      ++i;
      continue;
    }
    const wchar_t key = caption[i + 1];
    // Only ASCII a–z are raised; other characters come back as they are.
    return key >= L'a' && key <= L'z' ? static_cast<wchar_t>(key - L'a' + L'A') : key;
  }
  return 0;
}

}  // namespace tavik
