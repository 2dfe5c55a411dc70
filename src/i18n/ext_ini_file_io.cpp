// The INI document's file side: reading a file's bytes in the encoding they announce, saving in the
// system ANSI code page, and floats with the user's decimal separator.
#include <windows.h>

#include <climits>
#include <new>
#include <string>

#include "i18n/ext_ini_file.h"
#include "sys/atomic_file.h"
#include "sys/file_read.h"
#include "sys/handles.h"
#include "sys/locale.h"

namespace tavik {

namespace {

bool AnsiToText(std::string_view bytes, std::wstring& text) {
  text.clear();
  if (bytes.empty()) return true;
  if (bytes.size() > size_t(INT_MAX)) return false;
  int length = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
  if (length <= 0) return false;
  text.resize(size_t(length));
  return MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), text.data(), length) ==
         length;
}

// Characters that the code page lacks become its default character. Best-fit mappings are not
// used: they can turn a character into a different one that means something in a path or a
// command (a full-width quote into a quote, for example).
bool TextToAnsi(std::wstring_view text, std::string& bytes) {
  bytes.clear();
  if (text.empty()) return true;
  if (text.size() > size_t(INT_MAX)) return false;
  for (DWORD flags : {DWORD(WC_NO_BEST_FIT_CHARS), DWORD(0)}) {
    // Code pages such as UTF-8 take no flags.
    int length = WideCharToMultiByte(CP_ACP, flags, text.data(), int(text.size()), nullptr, 0,
                                     nullptr, nullptr);
    if (length <= 0) {
      if (flags != 0 && GetLastError() == ERROR_INVALID_FLAGS) continue;
      return false;
    }
    bytes.resize(size_t(length));
    return WideCharToMultiByte(CP_ACP, flags, text.data(), int(text.size()), bytes.data(), length,
                               nullptr, nullptr) == length;
  }
  return false;
}

}  // namespace

bool TExtIniFile::LoadFromFile(const std::wstring& path) {
  try {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, ReadSharing::DenyWriters, INT_MAX / 4)) return false;
    ByteOrderMark mark = DetectByteOrderMark(bytes);
    std::string_view body = std::string_view(bytes).substr(mark.length);
    std::wstring text;
    if (mark.encoding == TextEncoding::Ansi) {
      if (!AnsiToText(body, text)) return false;
    } else {
      text = DecodeUnicodeText(body, mark.encoding);
    }
    LoadFromText(text);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool TExtIniFile::SaveToFile(const std::wstring& path) const {
  try {
    std::string bytes;
    return TextToAnsi(SaveToText(), bytes) && WriteFileAtomically(path, bytes);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

double TExtIniFile::ReadFloat(std::wstring_view section, std::wstring_view key,
                              double defaultValue) const {
  return ReadFloat(section, key, defaultValue, UserDecimalSeparator());
}

void TExtIniFile::WriteFloat(std::wstring_view section, std::wstring_view key, double value) {
  WriteFloat(section, key, value, UserDecimalSeparator());
}

}  // namespace tavik
