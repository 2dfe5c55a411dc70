/*
 * Reads each default key's text from a language section, keeping the English default when the key
 * is missing, and looks texts up by key.
 */
#include "i18n/message_texts.h"

#include "i18n/language.h"

namespace tavik {

void TMessageTexts::Read(const TLanguage& language, const std::wstring& section,
                         const wchar_t* const (*defaults)[2], size_t count) {
  for (size_t i = 0; i < count; ++i)
    texts_.emplace_back(defaults[i][0], language.ReadText(section, defaults[i][0], defaults[i][1]));
}

const std::wstring& TMessageTexts::Text(std::wstring_view key) const {
  static const std::wstring empty;
  // A linear scan, so a key read twice gives its first text.
  for (const auto& [name, text] : texts_)
    if (name == key) return text;
  return empty;
}

}  // namespace tavik
