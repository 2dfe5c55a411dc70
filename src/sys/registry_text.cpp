/*
 * Turns registry roots and paths into text and back. One table of the five root names serves both
 * lookups, and RegPathText builds display lines from it. The key-path helpers trim and split paths
 * before they reach the registry functions. PackedProductCode rearranges the characters of a
 * braced product code without checking that they are hex digits.
 */
#include "sys/registry_text.h"

#include "sys/text.h"

namespace tavik {

namespace {

struct RootNameEntry {
  RegistryRoot root;
  std::wstring_view name;
};

// Both lookups search this table in order; a root missing from it maps to Invalid by name and to
// the empty name by root.
constexpr RootNameEntry kRootNames[] = {
    {RegistryRoot::ClassesRoot, L"HKEY_CLASSES_ROOT"},
    {RegistryRoot::CurrentUser, L"HKEY_CURRENT_USER"},
    {RegistryRoot::LocalMachine, L"HKEY_LOCAL_MACHINE"},
    {RegistryRoot::Users, L"HKEY_USERS"},
    {RegistryRoot::CurrentConfig, L"HKEY_CURRENT_CONFIG"},
};

}  // namespace

RegistryRoot RegistryRootFromName(std::wstring_view name) {
  for (const auto& entry : kRootNames)
    if (EqualsIgnoreCase(name, entry.name)) return entry.root;
  return RegistryRoot::Invalid;
}

std::wstring_view RegistryRootName(RegistryRoot root) {
  for (const auto& entry : kRootNames)
    if (entry.root == root) return entry.name;
  return {};
}

std::wstring RegPathText(RegistryRoot root, std::wstring_view keyPath, std::wstring_view valueName,
                         std::wstring_view data) {
  // For Invalid the root name is empty, so the text starts with the backslash; CurrentUser,
  // "Software\X", "" and "1" give "HKEY_CURRENT_USER\Software\X | Default - 1".
  std::wstring text(RegistryRootName(root));
  text += L'\\';
  text += keyPath;
  if (!valueName.empty() || !data.empty()) {
    text += L" | ";
    text += valueName.empty() ? std::wstring_view(L"Default") : valueName;
    text += L" - ";
    text += data;
  }
  return text;
}

std::wstring PackedProductCode(std::wstring_view code) {
  // 38 is two braces plus 36 characters; positions 9, 14, 19 and 24 are the dashes between the
  // 8-4-4-4-12 groups.
  if (code.size() != 38 || code.front() != L'{' || code.back() != L'}') return {};
  for (size_t i : {9u, 14u, 19u, 24u})
    if (code[i] != L'-') return {};
  std::wstring packed;
  packed.reserve(32);
  auto reversed = [&](size_t first, size_t count) {
    for (size_t i = 0; i < count; ++i) packed += code[first + count - 1 - i];
  };
  auto swappedPairs = [&](size_t first, size_t count) {
    for (size_t i = 0; i < count; i += 2) {
      packed += code[first + i + 1];
      packed += code[first + i];
    }
  };
  // The first three groups are reversed whole, so "12345678" becomes "87654321". The last two are
  // swapped pair by pair, skipping the dashes at 19 and 24. That gives 8+4+4+4+12 = 32 characters.
  reversed(1, 8);
  reversed(10, 4);
  reversed(15, 4);
  swappedPairs(20, 4);
  swappedPairs(25, 12);
  return packed;
}

std::wstring_view RelativeKeyPath(std::wstring_view keyPath) {
  while (!keyPath.empty() && keyPath.front() == L'\\') keyPath.remove_prefix(1);
  while (!keyPath.empty() && keyPath.back() == L'\\') keyPath.remove_suffix(1);
  return keyPath;
}

bool SplitKeyPath(std::wstring_view keyPath, std::wstring& parent, std::wstring& name) {
  std::wstring_view path = RelativeKeyPath(keyPath);
  if (path.empty()) return false;
  size_t cut = path.rfind(L'\\');
  if (cut == std::wstring_view::npos) {
    parent.clear();
    name.assign(path);
  } else {
    // Trimming the parent again drops a backslash left before the cut by doubled separators:
    // "A\\B" gives parent "A" and name "B".
    parent.assign(RelativeKeyPath(path.substr(0, cut)));
    name.assign(path.substr(cut + 1));
  }
  return true;
}

}  // namespace tavik
