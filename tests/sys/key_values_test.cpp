// TKeyValues against the real registry: whichever way it reads a key (every value at once, or
// each name when asked), it answers exactly as the one-name reads ReadStringValue and
// ReadIntegerValue do.
#include "sys/key_values.h"

#include <gtest/gtest.h>

#include "sys/registry.h"
#include "sys/text.h"
#include "test_support/registry_fixture.h"

namespace tavik {
namespace {

using test::ScratchKey;

constexpr wchar_t kScratch[] = L"Software\\TavikTest\\KeyValues";

// What a read gives: whether it succeeded and the value (a sentinel when it left it untouched).
struct Answer {
  bool found;
  std::wstring text;
  int64_t number;
  bool operator==(const Answer&) const = default;
};

Answer StringAnswer(bool found, const std::wstring& text) { return {found, text, 0}; }
Answer NumberAnswer(bool found, int64_t number) { return {found, L"", number}; }

// The names asked: every value, other letter cases, and names that are not there.
const wchar_t* const kAsked[] = {
    L"Sz",       L"sZ",        L"Expand",      L"",        L"Long",     L"Dword",
    L"Negative", L"Multi",     L"Embedded",    L"Unterminated", L"Odd", L"Empty",
    L"Short",    L"Qword",     L"Binary",      L"Missing", L"DisplayName", L"Key",
};

void FillKey(const ScratchKey& key) {
  key.SetString(L"", L"Sz", L"plain");
  key.SetString(L"", L"Expand", L"%WINDIR%\\x", REG_EXPAND_SZ);
  key.SetString(L"", L"", L"default value");
  key.SetString(L"", L"Long", std::wstring(3000, L'w'));  // beyond any small read buffer
  key.SetDword(L"", L"Dword", 7);
  key.SetDword(L"", L"Negative", 0xFFFFFFFE);
  const wchar_t multi[] = L"a\0b\0";
  key.SetBytes(L"", L"Multi", REG_MULTI_SZ, multi, sizeof(multi));
  const wchar_t embedded[] = L"cut\0here";
  key.SetBytes(L"", L"Embedded", REG_SZ, embedded, sizeof(embedded));
  const wchar_t unterminated[] = {L'n', L'o', L'n', L'u', L'l'};
  key.SetBytes(L"", L"Unterminated", REG_SZ, unterminated, sizeof(unterminated));
  key.SetBytes(L"", L"Odd", REG_SZ, "a\0b", 3);  // half a character at the end
  key.SetBytes(L"", L"Empty", REG_SZ, "", 0);
  key.SetBytes(L"", L"Short", REG_DWORD, "\x01\x02", 2);
  const unsigned long long qword = 5;
  key.SetBytes(L"", L"Qword", REG_QWORD, &qword, sizeof(qword));
  key.SetBytes(L"", L"Binary", REG_BINARY, "ab", 2);
  // Names that the registry's own case rules may take for an asked name although they differ
  // outside ASCII: a dotless i, and the Kelvin sign for K. (Wine's registry takes neither for
  // the ASCII letter; whatever it says, the answers must agree.)
  key.SetString(L"", L"D\u0131splayName", L"dotless");
  key.SetString(L"", L"\u212Aey", L"kelvin");
}

TEST(KeyValues, AnswerAsTheOneNameReadsDo) {
  ScratchKey scratch(HKEY_CURRENT_USER, kScratch, false);
  FillKey(scratch);
  scratch.CreateSubkey(L"Child A");
  scratch.CreateSubkey(L"Child B");
  UniqueKey key = OpenRegKey(HKEY_CURRENT_USER, std::wstring(L"\\") + kScratch, false);
  ASSERT_TRUE(key);

  // 100 names asked: every value read at once; none: each name asked of the registry.
  for (size_t asked : {size_t(100), size_t(0)}) {
    const TKeyValues values(key.get(), asked);
    EXPECT_EQ(values.SubkeyCount(), 2) << asked;
    for (const wchar_t* name : kAsked) {
      std::wstring text = L"sentinel", expectedText = L"sentinel";
      int64_t number = 0x5E, expectedNumber = 0x5E;
      const bool foundText = values.String(name, text);
      const bool expectedFoundText = ReadStringValue(key.get(), name, expectedText);
      EXPECT_EQ(StringAnswer(foundText, text), StringAnswer(expectedFoundText, expectedText))
          << "String " << ToUtf8(name) << ", " << asked << " names asked";
      const bool foundNumber = values.Integer(name, number);
      const bool expectedFoundNumber = ReadIntegerValue(key.get(), name, expectedNumber);
      EXPECT_EQ(NumberAnswer(foundNumber, number),
                NumberAnswer(expectedFoundNumber, expectedNumber))
          << "Integer " << ToUtf8(name) << ", " << asked << " names asked";
    }
  }

  // And what those reads give, for the record.
  const TKeyValues values(key.get(), 100);
  struct Case { const wchar_t* name; bool found; std::wstring text; } strings[] = {
      {L"SZ", true, L"plain"},         {L"", true, L"default value"},
      {L"Expand", true, L"%WINDIR%\\x"}, {L"Long", true, std::wstring(3000, L'w')},
      {L"Embedded", true, L"cut"},     {L"Unterminated", true, L"nonul"},
      {L"Odd", true, L"a"},            {L"Empty", true, L""},
      {L"Multi", false, L"sentinel"},  {L"Dword", false, L"sentinel"},
      {L"Missing", false, L"sentinel"},
  };
  for (const auto& c : strings) {
    std::wstring text = L"sentinel";
    EXPECT_EQ(values.String(c.name, text), c.found) << ToUtf8(c.name);
    EXPECT_EQ(text, c.text) << ToUtf8(c.name);
  }
  int64_t number = 0x5E;
  EXPECT_TRUE(values.Integer(L"negative", number));
  EXPECT_EQ(number, -2);
  for (const wchar_t* name : {L"Short", L"Qword", L"Sz"}) {
    number = 0x5E;
    EXPECT_FALSE(values.Integer(name, number)) << ToUtf8(name);
    EXPECT_EQ(number, 0x5E) << ToUtf8(name);
  }
}

TEST(KeyValues, AKeyWithoutValuesOrSubkeys) {
  ScratchKey scratch(HKEY_CURRENT_USER, kScratch, false);
  UniqueKey key = OpenRegKey(HKEY_CURRENT_USER, std::wstring(L"\\") + kScratch, false);
  ASSERT_TRUE(key);
  const TKeyValues values(key.get(), 14);
  EXPECT_EQ(values.SubkeyCount(), 0);
  std::wstring text = L"sentinel";
  EXPECT_FALSE(values.String(L"", text));
  EXPECT_EQ(text, L"sentinel");
}

}  // namespace
}  // namespace tavik
