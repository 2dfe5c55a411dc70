// The file operations that the system carries out at its next start: the pairs of the value
// PendingFileRenameOperations of the session manager (in the 64-bit view), which the tests save
// with SavedValue and put back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sys/saved_value.h"
#include "sys/text.h"

namespace tavik::test {

constexpr wchar_t kSessionManager[] = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr wchar_t kPendingRenames[] = L"PendingFileRenameOperations";

// The pairs: source and target ("" to delete, "!" in front to replace).
inline std::vector<std::wstring> PendingRenames(const SavedValue& value) {
  DWORD type = 0;
  std::vector<BYTE> data;
  std::vector<std::wstring> strings;
  if (!value.Read(type, data) || type != REG_MULTI_SZ) return strings;
  const auto* text = reinterpret_cast<const wchar_t*>(data.data());
  const size_t count = data.size() / sizeof(wchar_t);
  size_t start = 0;
  for (size_t i = 0; i < count; ++i) {
    if (text[i] == L'\0') {
      strings.emplace_back(text + start, i - start);
      start = i + 1;
    }
  }
  // A REG_MULTI_SZ ends with an empty string; the pairs before it may hold empty targets.
  if (strings.size() % 2 == 1 && strings.back().empty()) strings.pop_back();
  return strings;
}

inline bool HasPair(const std::vector<std::wstring>& pending, const std::wstring& source,
                    const std::wstring& target) {
  for (size_t i = 0; i + 1 < pending.size(); i += 2)
    if (EqualsIgnoreCase(pending[i], source) && EqualsIgnoreCase(pending[i + 1], target))
      return true;
  return false;
}

}  // namespace tavik::test
