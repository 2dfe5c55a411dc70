/*
 * Tests the text helpers used to drive the registry editor: the tree presses that walk to a key,
 * the text typed to reach a value, and the rewrite of a key path for the 32-bit view. Each test
 * runs a table of cases and prints the input on failure. Spelled turns a list of presses into one
 * string, so a whole press sequence is compared in a single expectation.
 */
#include "sys/regedit_keys.h"

#include <gtest/gtest.h>

#include "sys/text.h"

namespace tavik {
namespace {

// The presses written as text: ">" for an expanding press, any other character as typed.
std::wstring Spelled(const std::vector<TRegeditKeyPress>& presses) {
  // '>' stands for an expanding press, so it is only unambiguous while an expanding press carries
  // no character and no typed character is '>'; both rules are checked while the text is built.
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

// Traced from the cases: the list always opens with one expanding press, and each backslash after
// that becomes another one. A single leading backslash is dropped, so both forms of the first key
// spell the same. Of "\\\\HKEY_CURRENT_USER" one backslash stays, giving ">>". A trailing
// backslash leaves a trailing '>'. Both "" and "\\" give just ">". Non-ASCII letters such as ü
// pass through as typed.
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

// Only a to z are raised; digits, spaces, punctuation and non-ASCII letters such as ö, ß and é
// stay as they are, and an empty name types nothing.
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

// Wow6432Node is inserted after SOFTWARE only for HKEY_LOCAL_MACHINE\SOFTWARE, seen from the
// 32-bit view on a WOW64 system. Root and SOFTWARE match in any case, and their spelling and a
// leading backslash are kept. A path already below Wow6432Node is not changed, SOFTWARE2 is not
// taken for SOFTWARE, and the bare SOFTWARE key gets the node appended.
TEST(RegeditKeys, KeysOfThe32BitViewAreShownBelowWow6432Node) {
  const std::wstring uninstall = L"\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lumen";
  struct Case {
    std::wstring keyText;
    bool view64, wow64;
    std::wstring shown;
  } cases[] = {
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE" + uninstall, false, true,
       L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node" + uninstall},
      {L"\\hkey_local_machine\\Software" + uninstall, false, true,
       L"\\hkey_local_machine\\Software\\Wow6432Node" + uninstall},
      // The 64-bit view, a 32-bit system, other roots and other keys are kept.
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE" + uninstall, true, true,
       L"HKEY_LOCAL_MACHINE\\SOFTWARE" + uninstall},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE" + uninstall, false, false,
       L"HKEY_LOCAL_MACHINE\\SOFTWARE" + uninstall},
      {L"HKEY_CURRENT_USER\\Software" + uninstall, false, true,
       L"HKEY_CURRENT_USER\\Software" + uninstall},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE2\\Lumen", false, true, L"HKEY_LOCAL_MACHINE\\SOFTWARE2\\Lumen"},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node" + uninstall, false, true,
       L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node" + uninstall},
      {L"HKEY_LOCAL_MACHINE\\SOFTWARE", false, true, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ToUtf8(RegeditKeyText(c.keyText, c.view64, c.wow64)), ToUtf8(c.shown))
        << ToUtf8(c.keyText);
}

}  // namespace
}  // namespace tavik
