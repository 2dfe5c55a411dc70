// Version information of executable files.
#pragma once

#include <string>

namespace tavik {

// Kinds of FileVersionString; other numbers give the empty string.
enum FileVersionKind : int {
  kVersionComments = 0,
  kVersionCompanyName = 1,
  kVersionFileDescription = 2,
  kVersionFileVersion = 3,
  kVersionInternalName = 4,
  kVersionLegalCopyright = 5,
  kVersionLegalTrademarks = 6,
  kVersionOriginalFileName = 7,
  kVersionProductName = 8,
  kVersionProductVersion = 9,
  kVersionWowVersion = 10,  // the string value "WOW Version"
};

// One version string of the file, from the string table of the first language and code page
// that "\VarFileInfo\Translation" names; empty when the file lacks that string or the kind is
// unknown. "Unknown" when the file has no version information, names no language, or cannot be
// read.
std::wstring FileVersionString(const std::wstring& file, int kind);

}  // namespace tavik
