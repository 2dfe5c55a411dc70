#include "sys/date_time.h"

#include <gtest/gtest.h>

namespace tavik {
namespace {

TEST(DateTime, DayNumbersCountFromTheEpoch) {
  struct Case { int y, m, d; double days; } cases[] = {
      {1899, 12, 30, 0},      {1900, 1, 1, 2},         {2000, 1, 1, 36526},
      {2024, 2, 29, 45351},   {2026, 12, 13, 46369},   {1, 1, 1, -693593},
      {9999, 12, 31, 2958465},
  };
  for (const auto& c : cases) {
    auto date = TDateTime::FromDate(c.y, c.m, c.d);
    ASSERT_TRUE(date) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(date->Days(), c.days) << c.y << "-" << c.m << "-" << c.d;
    CivilDateTime back = date->ToCivil();
    EXPECT_EQ(back.year * 10000 + back.month * 100 + back.day, c.y * 10000 + c.m * 100 + c.d);
  }
}

TEST(DateTime, DatesThatDoNotExistAreRefused) {
  struct Case { int y, m, d; } cases[] = {
      {2023, 2, 29}, {1900, 2, 29}, {2023, 13, 1}, {2023, 0, 1},
      {2023, 4, 31}, {2023, 1, 0},  {0, 1, 1},     {10000, 1, 1},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(TDateTime::FromDate(c.y, c.m, c.d)) << c.y << "-" << c.m << "-" << c.d;
  EXPECT_TRUE(TDateTime::FromDate(2000, 2, 29));
}

TEST(DateTime, TimeOfDayIsTheFraction) {
  auto noon = TDateTime::FromCivil({2026, 12, 13, 12, 0, 0, 0});
  ASSERT_TRUE(noon);
  EXPECT_DOUBLE_EQ(noon->Days(), 46369.5);
  auto late = TDateTime::FromCivil({2026, 12, 13, 23, 59, 59, 999});
  ASSERT_TRUE(late);
  CivilDateTime back = late->ToCivil();
  EXPECT_EQ(back.day, 13);
  EXPECT_EQ(back.hour, 23);
  EXPECT_EQ(back.minute, 59);
  EXPECT_EQ(back.second, 59);
  EXPECT_EQ(back.millisecond, 999);
  EXPECT_FALSE(TDateTime::FromCivil({2026, 12, 13, 24, 0, 0, 0}));
}

}  // namespace
}  // namespace tavik
