/*
 * Implements the shared text helpers. Every case-insensitive test folds with AsciiUpper, and
 * ReplaceAllIgnoreCase searches a folded copy but copies from the original. The two UTF
 * conversions walk code points, with AppendUtf8 and AppendWide doing the encoding. Malformed input
 * never fails; it becomes U+FFFD.
 */
#include "sys/text.h"

namespace tavik {

// 32 is the distance between ASCII capitals and small letters; accented and other non-ASCII
// letters stay as they are.
wchar_t AsciiUpper(wchar_t c) { return (c >= L'a' && c <= L'z') ? wchar_t(c - 32) : c; }
wchar_t AsciiLower(wchar_t c) { return (c >= L'A' && c <= L'Z') ? wchar_t(c + 32) : c; }

std::wstring AsciiUpper(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out) c = AsciiUpper(c);
  return out;
}

std::wstring AsciiLower(std::wstring_view text) {
  std::wstring out(text);
  for (auto& c : out) c = AsciiLower(c);
  return out;
}

bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b) {
  // Equal lengths are required first, since folding never changes a length.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

bool ContainsIgnoreCase(std::wstring_view text, std::wstring_view part) {
  // An empty part is found at position 0, so it is contained in every text.
  return AsciiUpper(text).find(AsciiUpper(part)) != std::wstring::npos;
}

bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
  // substr clamps to the text, so a prefix longer than the text compares unequal.
  return text.substr(0, prefix.size()) == prefix;
}

bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix) {
  return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithIgnoreCase(std::wstring_view text, std::wstring_view suffix) {
  return text.size() >= suffix.size() &&
         EqualsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

std::wstring Trim(std::wstring_view text) {
  size_t first = 0, last = text.size();
  while (first < last && text[first] <= L' ') ++first;
  while (last > first && text[last - 1] <= L' ') --last;
  return std::wstring(text.substr(first, last - first));
}

namespace {

std::wstring ReplaceAllIn(std::wstring_view text, std::wstring_view searched,
                          std::wstring_view from, std::wstring_view to) {
  std::wstring out;
  out.reserve(text.size());
  size_t pos = 0;
  for (;;) {
    // `searched` must be as long as `text`, because each hit's position is used to copy from
    // `text`.
    size_t hit = searched.find(from, pos);
    if (hit == std::wstring_view::npos) break;
    out.append(text.substr(pos, hit - pos));
    out.append(to);
    // Moving past the whole match keeps replacements from overlapping: replacing "aa" with "b" in
    // "aaa" gives "ba".
    pos = hit + from.size();
  }
  out.append(text.substr(pos));
  return out;
}

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    // Each branch writes the fewest bytes for the code point: one below 0x80, two below 0x800,
    // three below 0x10000, otherwise four; callers pass at most 0x10FFFF.
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

void AppendWide(std::wstring& out, char32_t cp) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (cp >= 0x10000) {
      // For U+1F600, subtracting 0x10000 leaves 0xF600, which gives the high unit 0xD83D and the
      // low unit 0xDE00.
      cp -= 0x10000;
      out += wchar_t(0xD800 + (cp >> 10));
      out += wchar_t(0xDC00 + (cp & 0x3FF));
      return;
    }
  }
  out += wchar_t(cp);
}

}  // namespace

std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to) {
  return ReplaceAllIn(text, text, from, to);
}

std::wstring ReplaceAllIgnoreCase(std::wstring_view text, std::wstring_view from,
                                  std::wstring_view to) {
  // ASCII folding keeps every index, so positions found in the folded text are valid in the
  // original one.
  std::wstring folded = AsciiUpper(text);
  std::wstring foldedFrom = AsciiUpper(from);
  return ReplaceAllIn(text, folded, foldedFrom, to);
}

std::string ToUtf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = char32_t(text[i]);
    if constexpr (sizeof(wchar_t) == 2) {
      // The mask removes any sign extension of wchar_t.
      cp &= 0xFFFF;
      if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() &&
          (char32_t(text[i + 1]) & 0xFFFF) >= 0xDC00 && (char32_t(text[i + 1]) & 0xFFFF) <= 0xDFFF) {
        // A high surrogate followed by a low one forms one code point; a high one without its pair
        // falls through to the replacement below.
        cp = 0x10000 + ((cp - 0xD800) << 10) + ((char32_t(text[i + 1]) & 0xFFFF) - 0xDC00);
        ++i;
      }
    }
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
    AppendUtf8(out, cp);
  }
  return out;
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    int extra;
    char32_t cp;
    char32_t min;
    // The lead byte gives the number of continuation bytes and the smallest code point that length
    // may carry.
    if (b < 0x80) { cp = b; extra = 0; min = 0; }
    else if ((b & 0xE0) == 0xC0) { cp = b & 0x1F; extra = 1; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { cp = b & 0x0F; extra = 2; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { cp = b & 0x07; extra = 3; min = 0x10000; }
    else { AppendWide(out, kReplacement); ++i; continue; }
    size_t j = i + 1;
    bool ok = true;
    for (int k = 0; k < extra; ++k, ++j) {
      if (j >= bytes.size() || (static_cast<unsigned char>(bytes[j]) & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (static_cast<unsigned char>(bytes[j]) & 0x3F);
    }
    // min rejects overlong forms: C0 80 decodes to 0, which needs only one byte, so it becomes one
    // U+FFFD.
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      AppendWide(out, kReplacement);
      // A complete sequence with an out-of-range value is skipped whole. After a broken one,
      // decoding resumes at the next byte, so a lead whose continuation is missing costs one
      // replacement.
      i = ok ? j : i + 1;
      continue;
    }
    AppendWide(out, cp);
    i = j;
  }
  return out;
}

}  // namespace tavik
