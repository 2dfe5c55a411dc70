/*
 * Text helpers for the scan rules: making and matching search keys, and cutting and joining key
 * paths.
 */
#include "leftovers/scan_rules.h"

#include <vector>

#include "sys/text.h"

namespace tavik {

std::wstring SearchKeyText(std::wstring_view folder) {
  std::wstring key = AsciiLower(folder);
  // The trailing backslash keeps "c:\app\" from matching inside "c:\apps\x"; an empty folder stays
  // empty and so matches nothing.
  if (!key.empty() && key.back() != L'\\') key += L'\\';
  return key;
}

bool MatchesSearchKey(std::wstring_view text, std::wstring_view searchKey) {
  // A text shorter than the key cannot contain it, so lowering is skipped.
  if (searchKey.empty() || text.size() < searchKey.size()) return false;
  return AsciiLower(text).find(searchKey) != std::wstring::npos;
}

bool MatchesSearchKeyAsFolder(std::wstring_view text, std::wstring_view searchKey) {
  // "C:\App" becomes "c:\app\" and matches the key "c:\app\".
  if (text.empty() || text.back() == L'\\') return MatchesSearchKey(text, searchKey);
  std::wstring folder(text);
  folder += L'\\';
  return MatchesSearchKey(folder, searchKey);
}

std::wstring LastPathComponent(std::wstring_view path) {
  size_t slash = path.rfind(L'\\');
  if (slash == std::wstring_view::npos) return {};
  return std::wstring(path.substr(slash + 1));
}

std::wstring ClassesRootTwin(std::wstring_view machinePath) {
  constexpr size_t kPrefix = 17;  // "\SOFTWARE\Classes"
  // The prefix is cut by length, not compared.
  if (machinePath.size() <= kPrefix) return {};
  return std::wstring(machinePath.substr(kPrefix));
}

std::wstring JoinKeyPath(std::wstring_view base, std::wstring_view name) {
  while (!base.empty() && base.front() == L'\\') base.remove_prefix(1);
  while (!base.empty() && base.back() == L'\\') base.remove_suffix(1);
  while (!name.empty() && name.front() == L'\\') name.remove_prefix(1);
  while (!name.empty() && name.back() == L'\\') name.remove_suffix(1);
  std::wstring path(base);
  // Base "\A\" and name "B\" give "A\B"; an empty side adds no separator.
  if (!path.empty() && !name.empty()) path += L'\\';
  path += name;
  return path;
}

DeviceKey DeviceEnumKey(std::wstring_view devicePath) {
  std::vector<std::wstring_view> pieces;
  size_t start = 0;
  for (;;) {
    size_t slash = devicePath.find(L'\\', start);
    pieces.push_back(devicePath.substr(start, slash == std::wstring_view::npos
                                                  ? std::wstring_view::npos
                                                  : slash - start));
    if (slash == std::wstring_view::npos) break;
    start = slash + 1;
  }
  // "Root\LEGACY_ACME\0000" splits into three pieces and keeps two; a single piece is kept whole.
  if (pieces.size() > 1) pieces.pop_back();
  DeviceKey key;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) key.Path += L'\\';
    key.Path += pieces[i];
  }
  // The loop pushes at least one piece, so back() always exists.
  key.Name = std::wstring(pieces.back());
  return key;
}

}  // namespace tavik
