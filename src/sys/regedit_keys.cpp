#include "sys/regedit_keys.h"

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

}  // namespace tavik
