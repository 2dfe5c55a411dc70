#include "sys/regedit_keys.h"

#include "sys/text.h"

namespace tavik {

std::vector<TRegeditKeyPress> RegeditTreePresses(std::wstring_view keyText) {
  std::vector<TRegeditKeyPress> presses;
  presses.reserve(keyText.size() + 1);
  // The first press expands the tree's top node, under which the root keys hang.
  if (keyText.empty() || keyText.front() != L'\\') presses.push_back({true, 0});
  for (wchar_t c : keyText) presses.push_back(c == L'\\' ? TRegeditKeyPress{true, 0}
                                                         : TRegeditKeyPress{false, c});
  return presses;
}

std::wstring RegeditValueTypedText(std::wstring_view valueName) {
  std::wstring typed(valueName);
  for (wchar_t& c : typed)
    if (c >= L'a' && c <= L'z') c = wchar_t(c - L'a' + L'A');
  return typed;
}

std::wstring RegeditKeyText(std::wstring_view keyText, bool view64, bool wow64) {
  std::wstring text(keyText);
  if (view64 || !wow64) return text;
  const bool leading = !text.empty() && text[0] == L'\\';
  const std::wstring_view rest = std::wstring_view(text).substr(leading ? 1 : 0);
  static constexpr std::wstring_view kSoftware = L"HKEY_LOCAL_MACHINE\\SOFTWARE";
  if (rest.size() < kSoftware.size() || !EqualsIgnoreCase(rest.substr(0, kSoftware.size()), kSoftware))
    return text;
  const std::wstring_view after = rest.substr(kSoftware.size());
  if (!after.empty() && after[0] != L'\\') return text;  // SOFTWARE2 is another key
  static constexpr std::wstring_view kNode = L"\\Wow6432Node";
  if (after.size() >= kNode.size() && EqualsIgnoreCase(after.substr(0, kNode.size()), kNode) &&
      (after.size() == kNode.size() || after[kNode.size()] == L'\\'))
    return text;
  const size_t at = (leading ? 1 : 0) + kSoftware.size();
  text.insert(at, kNode);
  return text;
}

}  // namespace tavik
