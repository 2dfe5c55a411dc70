// The text of a registry backup file in the form regedit imports ("Windows Registry Editor Version
// 5.00"): UTF-16 LE with a byte-order mark, CR LF line ends, one "[HKEY_...\path]" section per
// key followed by its values.
//
// A value is written as regedit writes it: "name" (with \ and " escaped) or @ for the default
// value, then "=" and its data: a plain string in quotes, dword:xxxxxxxx for a 4-byte REG_DWORD,
// and hex bytes for everything else, "hex:" for REG_BINARY and "hex(n):" with the type number
// in lower-case hexadecimal for any other type (hex(2) expandable string, hex(7) multi-string,
// hex(b) qword, hex(0), hex(4) for a dword of another length, hex(100) ...). Hex lines are
// wrapped as regedit wraps them: "," "\" at the end of a line once it reaches 77 columns, the
// next line indented by two blanks.
//
// A string goes in quotes only when it reads back as the same bytes: an even byte count, one
// terminating null and no other, and no control character (regedit has no escape for those that
// both Windows and Wine read). Any other REG_SZ is written as hex(1), so every value round-trips
// byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct TRegValueData {
  std::wstring name;  // empty for the key's default value
  uint32_t type = 0;
  std::vector<uint8_t> data;
};

struct TRegSection {
  std::wstring path;  // "HKEY_CURRENT_USER\Software\Acme", as the section line names it
  std::vector<TRegValueData> values;
};

// The file's first line with its byte-order mark, as UTF-16 code units: BOM, the version line,
// CR LF.
std::u16string RegFileHeader();

// An empty line, "[path]" and one line (or wrapped lines) per value, each ended by CR LF.
std::u16string RegSectionText(const TRegSection& section);

// The value's line(s) without the final CR LF.
std::u16string RegValueText(const TRegValueData& value);

// The code units as little-endian bytes.
std::string Utf16LeBytes(std::u16string_view units);

// A wide text as UTF-16 code units (wide characters above U+FFFF, where wchar_t is 32 bits,
// become surrogate pairs).
std::u16string ToUtf16(std::wstring_view text);

}  // namespace tavik
