// The message texts of a window: keys of a message section of the language file, each read
// with its English default, and looked up by key when shown.
//   messages_.Clear();
//   messages_.Read(language, language.MessageSection(L"PowerScan_Form"), kMessageDefaults);
//   MessageBoxW(..., messages_.Text(L"M_SureDeleteItems").c_str(), ...);
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

class TLanguage;

class TMessageTexts {
 public:
  void Clear() { texts_.clear(); }
  // Adds the keys of `defaults` ({key, English text} pairs) as `section` of the language gives
  // them; a key the file lacks keeps its English text.
  template <size_t N>
  void Read(const TLanguage& language, const std::wstring& section,
            const wchar_t* const (&defaults)[N][2]) {
    Read(language, section, defaults, N);
  }
  void Read(const TLanguage& language, const std::wstring& section,
            const wchar_t* const (*defaults)[2], size_t count);
  // The text of `key`; empty for a key that was never read.
  const std::wstring& Text(std::wstring_view key) const;

 private:
  std::vector<std::pair<std::wstring, std::wstring>> texts_;
};

}  // namespace tavik
