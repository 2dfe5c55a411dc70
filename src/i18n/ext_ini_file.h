// An INI document held whole in memory: created empty, parsed from text or loaded from a path,
// read and changed through sections and keys, and written back only by an explicit save. The
// software cache and the language files are kept in it.
//
// Sections and keys are found through hashes of their names with ASCII letters folded, so lookups
// ignore ASCII case only. The same section name can occur twice after loading; lookups and writes
// reach the first one, and saving writes both. Within a section the first line of a name is the one
// that lookups find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik {

class TExtIniFile {
 public:
  TExtIniFile();  // an empty document

  // Replaces the document by parsing the text (lines end at CRLF, LF or CR). Lines are trimmed of
  // blanks and control characters; empty lines and lines starting with ";" are dropped; "[name]"
  // opens a section (a second section of the same name as well); "key = value" is stored as
  // "key=value"; a line without "=" is stored as it is; lines before the first section are dropped.
  void LoadFromText(std::wstring_view text);
  // For each section: "[name]", its lines, one empty line; CRLF line ends. A line break inside a
  // name or value written by the program is saved as a blank, so it cannot split the line.
  std::wstring SaveToText() const;
  void Clear();

  // The text after the first "=" of the first line named `key` in the first section named
  // `section`; `defaultValue` when either is missing.
  std::wstring ReadString(std::wstring_view section, std::wstring_view key,
                          std::wstring_view defaultValue) const;
  // Creates the section at the end when it is missing; replaces the first line named `key` with
  // key=value, or appends that line.
  void WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  // The name of every line of the section in order (empty for a line without "="); `names` is
  // cleared first.
  void ReadSection(std::wstring_view section, std::vector<std::wstring>& names) const;
  void ReadSections(std::vector<std::wstring>& sections) const;
  // Every line of the section as stored, in order; `lines` is cleared first.
  void ReadSectionValues(std::wstring_view section, std::vector<std::wstring>& lines) const;
  bool SectionExists(std::wstring_view section) const;
  // Removes the first section of that name.
  void EraseSection(std::wstring_view section);
  // Removes the first line named `key` from the section.
  void DeleteKey(std::wstring_view section, std::wstring_view key);
  // True when ReadSection of the section lists the key (ASCII case ignored).
  bool ValueExists(std::wstring_view section, std::wstring_view key) const;
  // Nothing reaches the disk except through SaveToFile.
  void UpdateFile() {}

  // Decimal, or hexadecimal after "0x"/"0X"; `defaultValue` for text that is not an integer of
  // 64 bits.
  int64_t ReadInteger(std::wstring_view section, std::wstring_view key,
                      int64_t defaultValue) const;
  void WriteInteger(std::wstring_view section, std::wstring_view key, int64_t value);
  // ReadInteger with 1 or 0 as the default, then non-zero; written as "1" or "0".
  bool ReadBool(std::wstring_view section, std::wstring_view key, bool defaultValue) const;
  void WriteBool(std::wstring_view section, std::wstring_view key, bool value);
  // Decimal numbers with the given decimal separator (an exponent is accepted); `defaultValue`
  // for empty text, text that is not a number, and numbers beyond the range of a double. Written
  // in the general format with up to 15 significant digits.
  double ReadFloat(std::wstring_view section, std::wstring_view key, double defaultValue,
                   wchar_t decimalSeparator) const;
  void WriteFloat(std::wstring_view section, std::wstring_view key, double value,
                  wchar_t decimalSeparator);
  // The same with the user's decimal separator.
  double ReadFloat(std::wstring_view section, std::wstring_view key, double defaultValue) const;
  void WriteFloat(std::wstring_view section, std::wstring_view key, double value);

  // Reads the whole file and replaces the document by parsing it. A byte-order mark selects UTF-8,
  // UTF-16 LE or UTF-16 BE; without one the file is in the system ANSI code page. The file is
  // opened for reading with others denied write access. False, with the document unchanged, when
  // the file cannot be opened or read.
  bool LoadFromFile(const std::wstring& path);
  // Writes SaveToText in the system ANSI code page (characters that it lacks become its default
  // character), without a byte-order mark, replacing the file whole (WriteFileAtomically). False
  // when it cannot be written; the old file is then untouched.
  bool SaveToFile(const std::wstring& path) const;

 private:
  struct FoldedHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view name) const noexcept;
  };
  struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::wstring_view a, std::wstring_view b) const noexcept;
  };
  // Folded name -> position of its first occurrence.
  using NameIndex = std::unordered_map<std::wstring, size_t, FoldedHash, FoldedEqual>;

  struct Section {
    std::wstring name;
    std::vector<std::wstring> lines;
    NameIndex keys;  // names of the lines that contain "="

    void IndexLine(size_t position);
    void RebuildIndex();
    const std::wstring* FindLine(std::wstring_view key) const;
  };

  const Section* FindSection(std::wstring_view name) const;
  Section* FindSection(std::wstring_view name);
  void AppendSection(std::wstring name);
  void RebuildSectionIndex();

  std::vector<Section> sections_;
  NameIndex sectionIndex_;
};

// Which encoding a text file's first bytes announce through a byte-order mark, and the mark's
// length; Ansi (length 0) when there is none.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
struct ByteOrderMark {
  TextEncoding encoding = TextEncoding::Ansi;
  size_t length = 0;
};
ByteOrderMark DetectByteOrderMark(std::string_view bytes);

// The text of UTF-8 or UTF-16 bytes that follow the mark. Malformed UTF-8 and a trailing odd
// byte of UTF-16 become U+FFFD. The ANSI code page is the system's, so Ansi bytes are converted by
// the platform code; this gives empty text for them.
std::wstring DecodeUnicodeText(std::string_view bytes, TextEncoding encoding);

}  // namespace tavik
