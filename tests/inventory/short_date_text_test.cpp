/*
 * Checks ParseShortDate, which reads a date text against a locale short-date picture of d, M and y
 * fields with quoted literals, takes the current year as a parameter, and gives back a date at
 * midnight or nothing.
 */
#include "inventory/short_date_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "sys/text.h"

namespace tavik {
namespace {

struct Ymd {
  int year, month, day;
};

TEST(ParseShortDate, PicturesOfTheUsersLocale) {
  // With 2026 as the current year, two-digit years fall in the hundred years ending with 2075: 75
  // becomes 2075, 76 becomes 1976. A missing year is the current one, and four digits pass even
  // under yy. Month names, weekdays, repeated fields and impossible days are refused.
  struct Case { const wchar_t* text; const wchar_t* pattern; std::optional<Ymd> date; } cases[] = {
      {L"12/13/2025", L"M/d/yyyy", Ymd{2025, 12, 13}},
      {L"1/2/2026", L"M/d/yyyy", Ymd{2026, 1, 2}},
      {L" 01/02/2026 ", L"MM/dd/yyyy", Ymd{2026, 1, 2}},
      {L"13.12.2025", L"dd.MM.yyyy", Ymd{2025, 12, 13}},
      {L"2025-12-13", L"yyyy-MM-dd", Ymd{2025, 12, 13}},
      {L"2025. 12. 13.", L"yyyy. M. d.", Ymd{2025, 12, 13}},
      {L"20251213", L"yyyyMMdd", Ymd{2025, 12, 13}},
      {L"13 de 12 de 2025", L"d 'de' M 'de' yyyy", Ymd{2025, 12, 13}},
      {L"13'12'2025", L"d''M''yyyy", Ymd{2025, 12, 13}},
      {L"13/12/25", L"dd/MM/yy", Ymd{2025, 12, 13}},
      {L"13/12/75", L"dd/MM/yy", Ymd{2075, 12, 13}},
      {L"13/12/76", L"dd/MM/yy", Ymd{1976, 12, 13}},
      {L"13/12/1976", L"dd/MM/yy", Ymd{1976, 12, 13}},
      {L"2/29/2024", L"M/d/yyyy", Ymd{2024, 2, 29}},
      {L"13/12", L"d/M", Ymd{2026, 12, 13}},
      {L"", L"M/d/yyyy", std::nullopt},
      {L"13/12/2025", L"M/d/yyyy", std::nullopt},
      {L"2/29/2025", L"M/d/yyyy", std::nullopt},
      {L"12/13", L"M/d/yyyy", std::nullopt},
      {L"12/13/2025x", L"M/d/yyyy", std::nullopt},
      {L"12-13-2025", L"M/d/yyyy", std::nullopt},
      {L"12//13/2025", L"M/d/yyyy", std::nullopt},
      {L"123/13/2025", L"M/d/yyyy", std::nullopt},
      {L"12/13/20255", L"M/d/yyyy", std::nullopt},
      {L"13-Dec-25", L"dd-MMM-yy", std::nullopt},
      {L"Sat 12/13/2025", L"ddd M/d/yyyy", std::nullopt},
      {L"12/13/2025", L"", std::nullopt},
      {L"12/13/2025", L"M/M/yyyy", std::nullopt},
  };
  for (const auto& c : cases) {
    auto date = ParseShortDate(c.text, c.pattern, 2026);
    std::string input = ToUtf8(c.text) + " as " + ToUtf8(c.pattern);
    // ASSERT rather than EXPECT, so that a missing date is never dereferenced below.
    ASSERT_EQ(date.has_value(), c.date.has_value()) << input;
    if (!date) continue;
    CivilDateTime civil = date->ToCivil();
    EXPECT_EQ(civil.year, c.date->year) << input;
    EXPECT_EQ(civil.month, c.date->month) << input;
    EXPECT_EQ(civil.day, c.date->day) << input;
    // A whole day count means the time of day is zero.
    EXPECT_EQ(date->Days(), std::trunc(date->Days())) << input << ": midnight";
  }
}

}  // namespace
}  // namespace tavik
