#include "sys/regedit_keys.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

// The presses written as text: ">" for an expanding press, any other character as typed.
std::wstring Spelled(const std::vector<TRegeditKeyPress>& presses) {
  std::wstring text;
  for (const auto& press : presses) {
    if (press.expand) {
      EXPECT_EQ(press.character, L'\0');
      text += L'>';
    } else {
      EXPECT_NE(press.character, L'>') << "no test key holds '>'";
      text += press.character;
    }
  }
  return text;
}

TEST(RegeditKeys, TreePressesStartWithOneExpandingPress) {
  struct Case { std::wstring keyText; std::wstring presses; } cases[] = {
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall\\{A1}",
       L">HKEY_LOCAL_MACHINE>SOFTWARE>Uninstall>{A1}"},
      // A key text that begins with a backslash gets no second one.
      {L"\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Uninstall\\{A1}",
       L">HKEY_LOCAL_MACHINE>SOFTWARE>Uninstall>{A1}"},
      {L"\\\\HKEY_CURRENT_USER", L">>HKEY_CURRENT_USER"},
      {L"HKEY_CURRENT_USER\\", L">HKEY_CURRENT_USER>"},
      {L"HKEY_USERS\\.DEFAULT\\Pr\u00fcfung Tool 2", L">HKEY_USERS>.DEFAULT>Pr\u00fcfung Tool 2"},
      {L"", L">"},
      {L"\\", L">"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Spelled(RegeditTreePresses(c.keyText)), c.presses) << ToUtf8(c.keyText);
}

TEST(RegeditKeys, ValueNamesAreTypedWithAsciiLettersInUpperCase) {
  struct Case { std::wstring name; std::wstring typed; } cases[] = {
      {L"DisplayName", L"DISPLAYNAME"},
      {L"azAZ09 _-.{}", L"AZAZ09 _-.{}"},
      {L"gr\u00f6\u00dfe \u00e9t\u00e9", L"GR\u00f6\u00dfE \u00e9T\u00e9"},
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RegeditValueTypedText(c.name), c.typed) << ToUtf8(c.name);
}

}  // namespace
}  // namespace tavik
