// Fuzz target: INI text (the software cache and the language files are outside input). Checks that
// parsing never crashes, that saving a loaded document is stable, and that the hashed look-ups
// agree with a plain walk over the listed lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "i18n/ext_ini_file.h"
#include "sys/text.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Every listed section and key reads what a walk over the section's lines finds first.
void CheckLookups(const tavik::TExtIniFile& ini) {
  std::vector<std::wstring> sections, names, lines;
  ini.ReadSections(sections);
  for (const auto& section : sections) {
    Check(ini.SectionExists(section));
    ini.ReadSection(section, names);
    ini.ReadSectionValues(section, lines);
    Check(names.size() == lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::wstring& name = names[i];
      Check(ini.ValueExists(section, name));
      size_t equals = lines[i].find(L'=');
      if (equals == std::wstring::npos) {
        Check(name.empty());
        continue;
      }
      Check(lines[i].compare(0, equals, name) == 0);
      size_t first = 0;
      while (lines[first].find(L'=') == std::wstring::npos ||
             !tavik::EqualsIgnoreCase(names[first], name))
        ++first;
      const std::wstring expected = lines[first].substr(lines[first].find(L'=') + 1);
      Check(ini.ReadString(section, tavik::AsciiLower(name), L"\uFFFF<none>") == expected);
      ini.ReadInteger(section, name, 0);
      ini.ReadFloat(section, name, 0, L'.');
      ini.ReadFloat(section, name, 0, L',');
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::wstring text = tavik::FromUtf8(bytes);

  tavik::TExtIniFile ini;
  ini.LoadFromText(text);
  const std::wstring saved = ini.SaveToText();
  tavik::TExtIniFile again;
  again.LoadFromText(saved);
  Check(again.SaveToText() == saved);
  CheckLookups(ini);

  // Changes keep the indexes right: remove the first key and the first section of each name,
  // write a key, and compare again.
  std::vector<std::wstring> sections, names;
  ini.ReadSections(sections);
  for (const auto& section : sections) {
    ini.ReadSection(section, names);
    if (!names.empty()) ini.DeleteKey(section, names.front());
    ini.WriteString(section, L"Fuzz", section);
    Check(ini.ReadString(section, L"FUZZ", L"") == section);
  }
  if (!sections.empty()) ini.EraseSection(sections.front());
  CheckLookups(ini);

  // The decoders of the file encodings take any bytes.
  tavik::ByteOrderMark mark = tavik::DetectByteOrderMark(bytes);
  Check(mark.length <= size);
  for (auto encoding : {tavik::TextEncoding::Utf8, tavik::TextEncoding::Utf16LE,
                        tavik::TextEncoding::Utf16BE})
    tavik::DecodeUnicodeText(bytes.substr(mark.length), encoding);
  return 0;
}
