// What the registry-editor jump types: the key path as the editor's key tree takes it from the
// keyboard, and the value name as its value list's type-ahead search takes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// One press in the key tree: the Right arrow key, which expands the selected key, or one typed
// character, which the tree's type-ahead search uses to select the matching key.
struct TRegeditKeyPress {
  bool expand = false;
  wchar_t character = 0;  // when not `expand`

  friend bool operator==(const TRegeditKeyPress&, const TRegeditKeyPress&) = default;
};

// The presses that walk the key tree from its collapsed top node down to the key: a backslash is
// put in front of the key text unless it begins with one; every backslash becomes an expanding
// press, every other character a typed one. "HKEY_CURRENT_USER\Software" and
// "\HKEY_CURRENT_USER\Software" give the same presses.
std::vector<TRegeditKeyPress> RegeditTreePresses(std::wstring_view keyText);

// The key text as the system's registry editor shows the key. On 64-bit Windows (`wow64`: this
// 32-bit program runs under WOW64) the editor is the 64-bit one, which shows the 32-bit view of
// HKEY_LOCAL_MACHINE\SOFTWARE under its "Wow6432Node" key: a key of that view (`view64` false)
// is found there. Every other key text, and a key already below "Wow6432Node", is kept.
std::wstring RegeditKeyText(std::wstring_view keyText, bool view64, bool wow64);

// The value name as it is typed into the value list: the letters a-z in upper case, every other
// character as it is.
std::wstring RegeditValueTypedText(std::wstring_view valueName);

}  // namespace tavik
