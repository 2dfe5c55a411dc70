// Text rules shared by every subsystem: ASCII-only case folding, trimming, and conversions
// between the UTF-16 text used inside the program and the byte encodings of files and pipes.
#pragma once

#include <string>
#include <string_view>

namespace tavik {

// Folds only the ASCII letters; every other character is left as it is.
wchar_t AsciiUpper(wchar_t c);
wchar_t AsciiLower(wchar_t c);
std::wstring AsciiUpper(std::wstring_view text);
std::wstring AsciiLower(std::wstring_view text);
bool EqualsIgnoreCase(std::wstring_view a, std::wstring_view b);
bool ContainsIgnoreCase(std::wstring_view text, std::wstring_view part);
bool StartsWith(std::wstring_view text, std::wstring_view prefix);
bool StartsWithIgnoreCase(std::wstring_view text, std::wstring_view prefix);
bool EndsWithIgnoreCase(std::wstring_view text, std::wstring_view suffix);

// Removes leading and trailing characters with codes up to the blank (blanks and control
// characters).
std::wstring Trim(std::wstring_view text);

// Replaces every occurrence of `from` (non-overlapping, left to right); `from` must not be empty.
std::wstring ReplaceAll(std::wstring_view text, std::wstring_view from, std::wstring_view to);
// The same, matching `from` with ASCII letters folded.
std::wstring ReplaceAllIgnoreCase(std::wstring_view text, std::wstring_view from,
                                  std::wstring_view to);

// UTF-8 of the text; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::wstring_view text);
// Text of UTF-8 bytes; malformed sequences become U+FFFD.
std::wstring FromUtf8(std::string_view bytes);

}  // namespace tavik
