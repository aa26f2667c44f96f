/*
 * Pins the Gregorian arithmetic: month lengths, signed day differences, weekdays and the bounds of
 * the supported range. Single dates cover the leap-year rule and the edges, and one sweep steps
 * through the days from 1901 to 2050.
 */
#include "calendar_engine/gregorian.h"

#include <gtest/gtest.h>

TEST(Gregorian, DaysInMonth) {
  // 2000 is divisible by 400 and has a leap day; 1900 is divisible by 100 but not by 400 and has
  // none.
  EXPECT_EQ(GetDaysInMonth(2000, 2), 29);
  EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
  EXPECT_EQ(GetDaysInMonth(2024, 2), 29);
  EXPECT_EQ(GetDaysInMonth(2023, 4), 30);
  EXPECT_EQ(GetDaysInMonth(2023, 12), 31);
  EXPECT_EQ(GetDaysInMonth(2023, 13), 0);
  EXPECT_EQ(GetDaysInMonth(2023, 0), 0);
}

TEST(Gregorian, DaysBetween) {
  // The result is the first date minus the second, so the leap day makes this 2 and swapped
  // arguments change the sign.
  EXPECT_EQ(DaysBetween(2000, 3, 1, 2000, 2, 28), 2);
  EXPECT_EQ(DaysBetween(1900, 3, 1, 1900, 2, 28), 1);
  EXPECT_EQ(DaysBetween(2050, 12, 31, 1901, 1, 1), 54786);
  EXPECT_EQ(DaysBetween(1901, 1, 1, 2050, 12, 31), -54786);
  EXPECT_EQ(DaysBetween(2024, 1, 1, 2023, 1, 1), 365);
  // A month outside 1-12 reads no table.
  EXPECT_EQ(DaysBetween(2023, 13, 1, 2023, 1, 1), 0);
}

TEST(Gregorian, DayOfWeek) {
  struct Case {
    int y, m, d, weekday;
  } cases[] = {
      {1901, 1, 1, 2}, {2050, 12, 31, 6}, {2000, 2, 29, 2}, {2000, 3, 1, 3}, {2026, 12, 16, 3}, {1970, 1, 1, 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetDayOfWeek(c.y, c.m, c.d), c.weekday) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(Gregorian, WeekdayAdvancesEveryDayOfTheRange) {
  // The last day is 54786 steps on: 54786 % 7 = 4 and 2 + 4 = 6, the weekday expected above for
  // 2050-12-31.
  int expected = 2;  // 1901-01-01 is a Tuesday
  for (int y = 1901; y <= 2050; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= GetDaysInMonth(y, m); ++d) {
        ASSERT_EQ(GetDayOfWeek(y, m, d), expected) << y << "-" << m << "-" << d;
        expected = (expected + 1) % 7;
      }
}

TEST(Gregorian, SupportedDates) {
  EXPECT_EQ(kFirstSupportedYear, 1901);
  EXPECT_EQ(kLastSupportedYear, 2050);
  EXPECT_TRUE(IsSupportedDate(1901, 1, 1));
  EXPECT_TRUE(IsSupportedDate(2050, 12, 31));
  EXPECT_TRUE(IsSupportedDate(2024, 2, 29));
  EXPECT_FALSE(IsSupportedDate(1900, 12, 31));
  EXPECT_FALSE(IsSupportedDate(2051, 1, 1));
  EXPECT_FALSE(IsSupportedDate(2023, 2, 29));
  EXPECT_FALSE(IsSupportedDate(2023, 4, 31));
  EXPECT_FALSE(IsSupportedDate(2023, 13, 1));
  EXPECT_FALSE(IsSupportedDate(2023, 1, 0));
}
