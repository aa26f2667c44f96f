#include "calendar_engine/festivals.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/system/gbk_codec.h"
#include "calendar_engine/gregorian.h"
#include "calendar_engine/lunar_calendar.h"
#include "calendar_engine/solar_terms.h"

namespace {

template <typename F>
void ForEachDay(F f) {
  for (int y = 1901; y <= 2050; ++y)
    for (int m = 1; m <= 12; ++m)
      for (int d = 1; d <= GetDaysInMonth(y, m); ++d) f(y, m, d);
}

}  // namespace

TEST(Festivals, KnownDates) {
  struct Case {
    int y, m, d;
    std::uint16_t festival;
  } cases[] = {
      // The first days of the range still belong to lunar 1900.
      {1901, 1, 27, kLabaFestival},
      {1901, 2, 11, kLittleNewYear},
      {1901, 2, 18, kNewYearsEve},  // 十二月三十
      {1901, 2, 19, kSpringFestival},
      {1901, 1, 1, kNoFestival},
      // The eve on a 30-day and on a 29-day twelfth month.
      {2020, 1, 24, kNewYearsEve},
      {2020, 1, 23, kNoFestival},
      {2025, 1, 28, kNewYearsEve},  // 十二月廿九
      {2025, 1, 29, kSpringFestival},
      {2020, 1, 25, kSpringFestival},
      {2020, 2, 8, kLanternFestival},
      {2020, 2, 24, kDragonHeadRaising},
      {2020, 4, 4, kQingming},
      {2020, 6, 25, kDragonBoat},
      {2020, 8, 25, kQixi},
      {2020, 9, 2, kGhostFestival},
      {2020, 10, 1, kMidAutumn},
      {2020, 9, 30, kNoFestival},
      {2020, 10, 25, kDoubleNinth},
      {2020, 12, 21, kWinterSolstice},
      {2020, 1, 2, kLabaFestival},
      {2020, 1, 17, kLittleNewYear},
      // A day of a leap month is no festival: leap fifth, seventh and second months.
      {2009, 5, 28, kDragonBoat},
      {2009, 6, 27, kNoFestival},
      {2006, 7, 31, kQixi},
      {2006, 8, 8, kGhostFestival},
      {2006, 8, 30, kNoFestival},
      {2006, 9, 7, kNoFestival},
      {2023, 2, 21, kDragonHeadRaising},
      {2023, 3, 23, kNoFestival},
      // A solar-term festival counts in a leap month too (闰二月十五).
      {2023, 4, 5, kQingming},
      // 冬至 on the last day of 十一月, right before a leap 冬月.
      {2033, 12, 21, kWinterSolstice},
      {2033, 12, 22, kNoFestival},
      // The last lunar year of the range ends before its twelfth month.
      {2050, 1, 22, kNewYearsEve},
      {2050, 1, 23, kSpringFestival},
      {2050, 10, 24, kDoubleNinth},
      {2050, 12, 22, kWinterSolstice},
      {2050, 12, 31, kNoFestival},
      // Outside the range or not a date.
      {1900, 12, 31, kNoFestival},
      {2051, 1, 1, kNoFestival},
      {2021, 2, 29, kNoFestival},
      {2020, 13, 1, kNoFestival},
      {2020, 1, 0, kNoFestival},
  };
  for (const auto& c : cases)
    EXPECT_EQ(GetFestival(c.y, c.m, c.d), c.festival) << c.y << "-" << c.m << "-" << c.d;
}

// Every festival once in each lunar year in which its day lies in the range:
// lunar 1900 shows only its last month's three, lunar 2050 ends on 冬月十八,
// after 冬至 and before 腊八. Each falls on its own lunar day or term.
TEST(Festivals, OncePerLunarYearOverTheWholeRange) {
  std::map<int, std::map<int, int>> counts;  // lunar year -> festival -> days
  ForEachDay([&](int y, int m, int d) {
    const std::uint16_t festival = GetFestival(y, m, d);
    if (festival == kNoFestival) return;
    std::uint16_t ly, lm, ld;
    bool leap = false;
    const std::uint16_t term = SolarToLunarEx(y, m, d, &ly, &lm, &ld, &leap);
    ++counts[ly][festival];
    const std::string where = std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
    if (GetFestivalSolarTerm(festival) != 0) {
      EXPECT_EQ(term, GetFestivalSolarTerm(festival)) << where;
    } else if (festival == kNewYearsEve) {
      std::uint16_t ny, nm, nd;
      LunarFromDayIndex(&ny, &nm, &nd, DaysBetween(y, m, d, 1901, 1, 1) + 1);
      EXPECT_EQ(ny, ly + 1) << where;
      EXPECT_EQ(nm, 1) << where;
      EXPECT_EQ(nd, 1) << where;
      EXPECT_TRUE(ld == 29 || ld == 30) << where;
    } else {
      EXPECT_FALSE(leap) << where;
    }
  });
  ASSERT_EQ(counts.size(), 151u);
  for (const auto& [lunarYear, festivals] : counts) {
    for (std::uint16_t f = 1; f <= kFestivalCount; ++f) {
      int expected = 1;
      if (lunarYear == 1900) expected = f >= kLabaFestival ? 1 : 0;
      if (lunarYear == 2050) expected = f <= kWinterSolstice ? 1 : 0;
      const auto it = festivals.find(f);
      EXPECT_EQ(it == festivals.end() ? 0 : it->second, expected) << "lunar year " << lunarYear << " festival " << f;
    }
  }
}

TEST(Festivals, NamesInGbkAndUtf8Agree) {
  EXPECT_STREQ(FestivalNames[0], "");
  EXPECT_STREQ(FestivalNamesUtf8[0], "");
  const char* const expected[] = {"", "春节", "元宵节", "龙抬头", "清明", "端午节", "七夕", "中元节",
                                  "中秋节", "重阳节", "冬至", "腊八节", "小年", "除夕"};
  for (std::uint16_t f = 1; f <= kFestivalCount; ++f) {
    EXPECT_EQ(GbkToUtf8(FestivalNames[f]), expected[f]) << f;
    EXPECT_STREQ(FestivalNamesUtf8[f], expected[f]) << f;
  }
  // The two term festivals carry the terms' own names.
  EXPECT_STREQ(FestivalNames[kQingming], SolarTermNames[GetFestivalSolarTerm(kQingming)]);
  EXPECT_STREQ(FestivalNames[kWinterSolstice], SolarTermNames[GetFestivalSolarTerm(kWinterSolstice)]);
  EXPECT_EQ(GetFestivalSolarTerm(kMidAutumn), 0);
}
