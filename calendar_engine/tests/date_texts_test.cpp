/*
 * Checks the GBK texts for years, months and days. Each helper formats into a small stack buffer,
 * checks the byte length and returns UTF-8, so the tests can compare with readable literals. The
 * length is taken before the conversion, because a Chinese character has two bytes in GBK but
 * three in UTF-8.
 */
#include "calendar_engine/date_texts.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/system/gbk_codec.h"

namespace {

std::string Year(int y) {
  char buf[16];
  // The fill keeps a missing terminator from being hidden by a zero byte that happens to be in the
  // buffer.
  std::memset(buf, 'x', sizeof buf);
  FormatGanzhiYear(y, buf);
  // Four characters of two bytes and one space.
  EXPECT_EQ(std::strlen(buf), 9u);
  return GbkToUtf8(buf);
}

std::string Month(int m, int flag) {
  char buf[16];
  FormatMonthName(m, buf, flag);
  // Shorter names carry a full-width space in front, so a non-empty name has three characters.
  EXPECT_TRUE(std::strlen(buf) == 6 || std::strlen(buf) == 0);
  return GbkToUtf8(buf);
}

std::string Day(int d) {
  char buf[16];
  FormatLunarDay(d, buf);
  EXPECT_TRUE(std::strlen(buf) == 4 || std::strlen(buf) == 0);
  return GbkToUtf8(buf);
}

}  // namespace

TEST(DateTexts, GanzhiYear) {
  EXPECT_EQ(Year(1900), "庚子 鼠年");
  EXPECT_EQ(Year(2020), "庚子 鼠年");
  EXPECT_EQ(Year(2050), "庚午 马年");
  EXPECT_EQ(Year(1984), "甲子 鼠年");
  EXPECT_EQ(Year(1985), "乙丑 牛年");
  EXPECT_EQ(Year(1987), "丁卯 兔年");
  EXPECT_EQ(Year(2023), "癸卯 兔年");
}

TEST(DateTexts, MonthNames) {
  struct Case {
    int month, flag;
    const char* text;
  } cases[] = {
      {1, kLunarMonth, "　正月"},     {1, kGregorianMonth, "　一月"}, {2, kGregorianMonth, "　二月"},
      {10, kLunarMonth, "　十月"},    {10, kGregorianMonth, "　十月"}, {11, kLunarMonth, "十一月"},
      {12, kGregorianMonth, "十二月"}, {13, kLunarMonth, "十二月"},    {4, kLunarLeapMonth, "闰四月"},
      {1, kLunarLeapMonth, "闰正月"},  {11, kLunarLeapMonth, "闰冬月"}, {12, kLunarLeapMonth, "闰腊月"},
      {0, kLunarMonth, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Month(c.month, c.flag), c.text) << c.month << " flag " << c.flag;
}

TEST(DateTexts, LunarDays) {
  struct Case {
    int day;
    const char* text;
  } cases[] = {{1, "初一"},  {10, "初十"}, {11, "十一"}, {19, "十九"}, {20, "二十"},
               {21, "廿一"}, {29, "廿九"}, {30, "三十"}, {0, ""},     {31, ""}};
  for (const auto& c : cases) EXPECT_EQ(Day(c.day), c.text) << c.day;
}
