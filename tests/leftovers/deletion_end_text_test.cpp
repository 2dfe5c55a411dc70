// The deletion's end text: the four counts in their places, in any language's wording.
#include "leftovers/deletion_end_text.h"

#include <gtest/gtest.h>

#include <iterator>

namespace tavik {
namespace {

// The counts fill the %d places in order: deleted, at next start, kept, failed. Places beyond the
// fourth, any %s and a lone % stay as text, and an empty format gives an empty text.
TEST(DeletionEndText, PutsEachCountInItsPlace) {
  const TDeletionCounts counts{12, 1, 3, 2};
  const struct {
    const wchar_t* format;
    const wchar_t* expected;
  } cases[] = {
      {L"Deleted: %d. At next start: %d. Kept: %d. Failed: %d.",
       L"Deleted: 12. At next start: 1. Kept: 3. Failed: 2."},
      {L"Gel\u00f6scht: %d. Beim n\u00e4chsten Start: %d. Behalten: %d. Fehlgeschlagen: %d.",
       L"Gel\u00f6scht: 12. Beim n\u00e4chsten Start: 1. Behalten: 3. Fehlgeschlagen: 2."},
      {L"%d/%d", L"12/1"},
      {L"%d %d %d %d %d %s 100%", L"12 1 3 2 %d %s 100%"},
      {L"", L""},
  };
  // The case index goes into the message to show which format failed.
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(DeletionEndText(cases[i].format, counts), std::wstring(cases[i].expected))
        << "case " << i;
}

// WithText replaces only the first %s, and a text without %s comes back unchanged.
TEST(DeletionEndText, NamesTheLogOnce) {
  EXPECT_EQ(WithText(L"See %s, not %s.", L"C:\\Log\\2026-12-13.log"),
            L"See C:\\Log\\2026-12-13.log, not %s.");
  EXPECT_EQ(WithText(L"No place", L"x"), L"No place");
}

}  // namespace
}  // namespace tavik
