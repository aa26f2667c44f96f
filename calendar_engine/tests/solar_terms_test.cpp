/*
 * Tests the solar-term lookup with single days, with input outside the tables and with a sweep
 * over 1901 to 2050. Terms are numbered by month, 2 * month - 1 and then 2 * month, so the sweep
 * can predict each number with a plain counter.
 */
#include "calendar_engine/solar_terms.h"

#include <gtest/gtest.h>

#include "platform/system/gbk_codec.h"
#include "calendar_engine/gregorian.h"

TEST(SolarTerms, TellingDays) {
  struct Case {
    int y, m, d, term;
  } cases[] = {
      {1901, 2, 19, 4}, {1901, 2, 4, 3},  {1901, 2, 5, 0},   {2020, 6, 21, 12}, {2020, 12, 21, 24},
      {2020, 1, 6, 1},  {2050, 2, 3, 3},  {2050, 2, 18, 4},  {2020, 3, 15, 0},  {2020, 1, 15, 0},
      // Days that follow the astronomical dates.
      {1995, 8, 23, 16}, {1995, 8, 21, 0}, {2050, 9, 7, 17}, {2050, 9, 8, 0},   {1977, 5, 5, 9},
      {2049, 4, 4, 7},   {1962, 1, 6, 1},  {2033, 7, 7, 13}, {1929, 11, 23, 22},
  };
  for (const auto& c : cases) EXPECT_EQ(GetSolarTerm(c.y, c.m, c.d), c.term) << c.y << "-" << c.m << "-" << c.d;
}

TEST(SolarTerms, InvalidInputReadsNoTable) {
  EXPECT_EQ(GetSolarTerm(1900, 1, 6), 0);
  EXPECT_EQ(GetSolarTerm(2051, 1, 5), 0);
  EXPECT_EQ(GetSolarTerm(2020, 0, 6), 0);
  EXPECT_EQ(GetSolarTerm(2020, 13, 6), 0);
  // The lookup does not check the month's length, but 31 cannot match: the second term falls at
  // most 15 days after the 15th.
  EXPECT_EQ(GetSolarTerm(2020, 4, 31), 0);
}

TEST(SolarTerms, EveryYearHasTwoTermsAMonthInOrder) {
  for (int y = 1901; y <= 2050; ++y) {
    // The next term due. It advances only on a match, so 25 at the end of the year means that 1 to
    // 24 came once each and in order.
    int expected = 1;
    for (int m = 1; m <= 12; ++m) {
      int inMonth = 0;
      for (int d = 1; d <= GetDaysInMonth(y, m); ++d) {
        const int t = GetSolarTerm(y, m, d);
        if (t == 0) continue;
        ASSERT_EQ(t, expected) << y << "-" << m << "-" << d;
        ASSERT_TRUE(d >= 3 && d <= 24) << y << "-" << m << "-" << d;
        ++expected;
        ++inMonth;
      }
      ASSERT_EQ(inMonth, 2) << y << "-" << m;
    }
    ASSERT_EQ(expected, 25) << y;
  }
}

TEST(SolarTerms, Names) {
  EXPECT_STREQ(SolarTermNames[0], "");
  // The names are GBK, the literals here UTF-8.
  EXPECT_EQ(GbkToUtf8(SolarTermNames[1]), "小寒");
  EXPECT_EQ(GbkToUtf8(SolarTermNames[3]), "立春");
  EXPECT_EQ(GbkToUtf8(SolarTermNames[12]), "夏至");
  EXPECT_EQ(GbkToUtf8(SolarTermNames[16]), "处暑");
  EXPECT_EQ(GbkToUtf8(SolarTermNames[24]), "冬至");
}
