/*
 * Tests the lunar conversion against known dates, against a slow walk over the month lengths, and
 * against the rule that each day follows from the one before. The walk takes its lengths from the
 * library's own queries, so it shows that the conversion and those queries agree, while the
 * literal dates tie both to the real calendar. ForEachDay feeds the two sweeps with a date and its
 * day index counted side by side.
 */
#include "calendar_engine/lunar_calendar.h"

#include <gtest/gtest.h>

#include "calendar_engine/gregorian.h"

namespace {

// Holds no leap flag, so a day of the leap month equals the same day of the month before it:
// 2020-04-23 and 2020-05-23 are both 2020-4-1.
struct Lunar {
  int year, month, day;
  bool operator==(const Lunar&) const = default;
};

// GoogleTest prints failed comparisons with this. It is found through the namespace of Lunar and
// has to stay in it.
std::ostream& operator<<(std::ostream& os, const Lunar& l) { return os << l.year << "-" << l.month << "-" << l.day; }

Lunar Convert(int y, int m, int d) {
  // 99 is no valid result, so an output that is not written shows up, also where zeros are
  // expected.
  std::uint16_t ly = 99, lm = 99, ld = 99;
  SolarToLunar(y, m, d, &ly, &lm, &ld);
  return {ly, lm, ld};
}

// The plain walk over years and months, step by step as the conversion is
// defined; the fast conversion must agree with it on every day.
Lunar Walk(std::int32_t n) {
  // Lunar 1900 needs fixed bounds: its eleventh month ends on day 29 at index 18, but
  // GetLunarMonthDays gives 30 for years before 1901. Index 19 is 12-1, index 48 is 12-30.
  if (n <= 18) return {1900, 11, n + 11};
  if (n <= 48) return {1900, 12, n - 18};
  n -= 49;
  // Index 49 is 1901-02-19, the first day of lunar 1901. The index must not exceed kLastDayIndex,
  // since years after 2050 have length 0 and would no longer reduce n.
  int year = 1901;
  while (n >= GetLunarYearDays(year)) n -= GetLunarYearDays(year++);
  for (int month = 1;; ++month) {
    const std::uint32_t md = GetLunarMonthDays(year, month);
    const std::int32_t len = md & 0xFFFF;
    if (n < len) return {year, month, n + 1};
    n -= len;
    // The leap month comes right after the month whose number it shares. For 2020-05-23, n is 30
    // at month 4: the 30 regular days leave 0, which is below 29 and gives 4-1 again. In a year
    // without one, GetLeapMonth is 0 and matches no month.
    if (month == GetLeapMonth(year)) {
      const std::int32_t leapLen = md >> 16;
      if (n < leapLen) return {year, month, n + 1};
      n -= leapLen;
    }
  }
}

template <typename F>
void ForEachDay(F f) {
  std::int32_t n = 0;
  for (int y = 1901; y <= 2050; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= GetDaysInMonth(y, m); ++d) f(y, m, d, n++);
}

}  // namespace

TEST(LunarCalendar, TellingDates) {
  struct Case {
    int y, m, d;
    Lunar lunar;
  } cases[] = {
      {1901, 1, 1, {1900, 11, 11}},  {1901, 1, 19, {1900, 11, 29}},  {1901, 1, 20, {1900, 12, 1}},
      {1901, 2, 18, {1900, 12, 30}}, {1901, 2, 19, {1901, 1, 1}},    {2000, 2, 5, {2000, 1, 1}},
      {2050, 1, 23, {2050, 1, 1}},   {2020, 5, 22, {2020, 4, 30}},   {2020, 5, 23, {2020, 4, 1}},
      {2020, 6, 20, {2020, 4, 29}},  {2020, 6, 21, {2020, 5, 1}},    {2033, 12, 21, {2033, 11, 30}},
      {2033, 12, 22, {2033, 11, 1}}, {2034, 1, 20, {2033, 12, 1}},   {2050, 12, 31, {2050, 11, 18}},
      // Months whose first day follows the astronomical new moon.
      {1989, 8, 2, {1989, 7, 1}},    {1989, 8, 1, {1989, 6, 30}},    {2013, 6, 8, {2013, 5, 1}},
      {2013, 6, 12, {2013, 5, 5}},   {2025, 4, 28, {2025, 4, 1}},    {2025, 4, 27, {2025, 3, 30}},
  };
  for (const auto& c : cases) EXPECT_EQ(Convert(c.y, c.m, c.d), c.lunar) << c.y << "-" << c.m << "-" << c.d;
}

TEST(LunarCalendar, LeapMonthIsToldApart) {
  struct Case {
    int y, m, d;
    bool leap;
  } cases[] = {{2020, 4, 23, false}, {2020, 5, 23, true}, {2020, 6, 20, true}, {2020, 6, 21, false},
               {2033, 12, 22, true}, {2034, 1, 20, false}, {1901, 1, 1, false}};
  for (const auto& c : cases) {
    std::uint16_t ly, lm, ld;
    // Starts as the opposite of the expected value, so a flag that is never written fails.
    bool leap = !c.leap;
    SolarToLunarEx(c.y, c.m, c.d, &ly, &lm, &ld, &leap);
    EXPECT_EQ(leap, c.leap) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(LunarCalendar, YearAndMonthLengths) {
  EXPECT_EQ(GetLunarYearDays(1901), 354);
  EXPECT_EQ(GetLunarYearDays(2020), 384);
  // Regular month in the low half, leap month in the high half.
  EXPECT_EQ(GetLunarMonthDays(2020, 4), 30u | (29u << 16));
  EXPECT_EQ(GetLunarMonthDays(2050, 3), 29u | (30u << 16));
  EXPECT_EQ(GetLunarMonthDays(2020, 5), 30u);
  EXPECT_EQ(GetLeapMonth(2020), 4);
  EXPECT_EQ(GetLeapMonth(2033), 11);
  EXPECT_EQ(GetLeapMonth(1903), 5);
  EXPECT_EQ(GetLeapMonth(1902), 0);
  EXPECT_EQ(GetLeapMonth(2050), 3);
}

TEST(LunarCalendar, QueriesOutsideTheTables) {
  EXPECT_EQ(GetLunarMonthDays(1900, 11), 30u);  // guard value before 1901
  EXPECT_EQ(GetLunarMonthDays(2051, 1), 0u);
  EXPECT_EQ(GetLunarMonthDays(2020, 0), 0u);
  EXPECT_EQ(GetLunarMonthDays(2020, 13), 0u);
  EXPECT_EQ(GetLunarYearDays(1900), 0);
  EXPECT_EQ(GetLunarYearDays(2051), 0);
  EXPECT_EQ(GetLeapMonth(1900), 0);
  EXPECT_EQ(GetLeapMonth(65535), 0);
}

TEST(LunarCalendar, UnsupportedDatesAreNotConverted) {
  struct Case {
    int y, m, d;
  } cases[] = {{1900, 12, 31}, {2051, 1, 1}, {2023, 13, 1}, {2023, 0, 5}, {2023, 2, 29},
               {2023, 4, 31},  {2023, 5, 0}, {0, 1, 1},     {65535, 12, 31}};
  for (const auto& c : cases) {
    std::uint16_t ly = 9, lm = 9, ld = 9;
    EXPECT_EQ(SolarToLunar(c.y, c.m, c.d, &ly, &lm, &ld), 0);
    // The parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Convert(c.y, c.m, c.d), (Lunar{0, 0, 0})) << c.y << "-" << c.m << "-" << c.d;
  }
  std::uint16_t ly = 9, lm = 9, ld = 9;
  LunarFromDayIndex(&ly, &lm, &ld, -1);
  EXPECT_EQ((Lunar{ly, lm, ld}), (Lunar{0, 0, 0}));
  LunarFromDayIndex(&ly, &lm, &ld, kLastDayIndex + 1);
  EXPECT_EQ((Lunar{ly, lm, ld}), (Lunar{0, 0, 0}));
}

TEST(LunarCalendar, EveryDayAgreesWithTheWalk) {
  // A failed ASSERT returns only from the lambda, so the sweep goes on with the next day.
  ForEachDay([](int y, int m, int d, std::int32_t n) {
    std::uint16_t ly, lm, ld;
    LunarFromDayIndex(&ly, &lm, &ld, n);
    ASSERT_EQ((Lunar{ly, lm, ld}), Walk(n)) << "day index " << n;
    ASSERT_EQ(Convert(y, m, d), Walk(n)) << y << "-" << m << "-" << d;
  });
}

TEST(LunarCalendar, ConsecutiveDaysStepByOne) {
  Lunar prev{};
  bool prevLeap = false;
  int monthsInYear = 0;
  ForEachDay([&](int y, int m, int d, std::int32_t n) {
    std::uint16_t ly, lm, ld;
    bool leap;
    SolarToLunarEx(y, m, d, &ly, &lm, &ld, &leap);
    const Lunar cur{ly, lm, ld};
    ASSERT_GE(cur.day, 1);
    ASSERT_LE(cur.day, 30);
    if (n > 0) {
      // A day either continues its month, with year, month and leap flag unchanged, or starts a
      // new month after day 29 or 30.
      if (cur.day == prev.day + 1) {
        ASSERT_EQ(cur.year, prev.year);
        ASSERT_EQ(cur.month, prev.month);
        ASSERT_EQ(leap, prevLeap);
      } else {
        ASSERT_EQ(cur.day, 1) << y << "-" << m << "-" << d;
        ASSERT_TRUE(prev.day == 29 || prev.day == 30) << y << "-" << m << "-" << d;
        if (cur.year != prev.year) {
          ASSERT_EQ(cur.year, prev.year + 1);
          ASSERT_EQ(cur.month, 1);
          // Lunar 1900 is only partly in the range, so its month count means nothing.
          if (prev.year > 1900) {
            ASSERT_TRUE(monthsInYear == 12 || monthsInYear == 13) << prev.year;
          }
          monthsInYear = 0;
        } else if (leap) {
          ASSERT_EQ(cur.month, prev.month);
          ASSERT_EQ(GetLeapMonth(cur.year), cur.month);
        } else {
          // Also holds after a leap month: in 2020 the leap fourth is followed by the fifth.
          ASSERT_EQ(cur.month, prev.month + 1);
        }
      }
    }
    // Must come after the check and reset above, so that the first month counts towards the new
    // year.
    if (cur.day == 1) ++monthsInYear;
    prev = cur;
    prevLeap = leap;
  });
}
