/*
 * Checks the panel's texts, their positions and the clamping of days without opening a window. The
 * text functions return GBK, so content is converted to UTF-8 before comparing, while widths are
 * counted in GBK bytes, two for a Chinese or full-width character. The selected day and the
 * current time are separate inputs to ComposePanelTexts, and the tests vary them independently.
 */
#include "lunadesk/shell/panel_layout.h"

#include <gtest/gtest.h>

#include "calendar_engine/gregorian.h"
#include "platform/system/gbk_codec.h"

namespace {

// Weekday and milliseconds stay 0, so this suits only code that does not read them.
SYSTEMTIME At(WORD wYear, WORD wMonth, WORD wDay, WORD wHour = 12, WORD wMinute = 0, WORD wSecond = 0) {
  SYSTEMTIME t{};
  t.wYear = wYear;
  t.wMonth = wMonth;
  t.wDay = wDay;
  t.wHour = wHour;
  t.wMinute = wMinute;
  t.wSecond = wSecond;
  return t;
}

struct DayCase {
  WORD wYear, wMonth, wDay;
  const char* pszGanzhi;
  const char* pszLunar;
  const char* pszZodiac;
  const char* pszTerm;
};

TEST(PanelLayoutTest, SelectedDayTexts) {
  // A full-width blank takes the place of 闰 in ordinary months. On 4 February 2024 the year is
  // still 癸卯, because it turns with the lunar new year and not with 立春.
  const DayCase aCases[] = {
      // A leap month is marked; the day before is the fourth month's last.
      {2020, 5, 23, "庚子", "闰四月初一", "鼠", "节气：      "},
      {2020, 5, 22, "庚子", "　四月三十", "鼠", "节气：      "},
      // Rabbit years read 兔.
      {2023, 6, 1, "癸卯", "　四月十四", "兔", "节气：      "},
      // A solar-term day, and the next day with the name gone.
      {2024, 2, 4, "癸卯", "十二月廿五", "兔", "节气： 立春"},
      {2024, 2, 5, "癸卯", "十二月廿六", "兔", "节气：      "},
      // The supported range's ends: the first day still lies in lunar 1900.
      {1901, 1, 1, "庚子", "十一月十一", "鼠", "节气：      "},
      {2050, 12, 31, "庚午", "十一月十八", "马", "节气：      "},
  };
  for (const DayCase& c : aCases) {
    SCOPED_TRACE(testing::Message() << c.wYear << "-" << c.wMonth << "-" << c.wDay);
    // The current time is a fixed other day, so the expected texts can come only from the selected
    // date.
    const PanelTexts t = ComposePanelTexts(c.wYear, c.wMonth, c.wDay, At(2026, 1, 1));
    EXPECT_EQ(GbkToUtf8(t.m_ganzhi.m_strText), c.pszGanzhi);
    EXPECT_EQ(GbkToUtf8(t.m_yearSign.m_strText), "年");
    EXPECT_EQ(GbkToUtf8(t.m_lunar.m_strText), c.pszLunar);
    EXPECT_EQ(GbkToUtf8(t.m_zodiacLabel.m_strText), "生肖：");
    EXPECT_EQ(GbkToUtf8(t.m_zodiac.m_strText), c.pszZodiac);
    EXPECT_EQ(GbkToUtf8(t.m_term.m_strText), c.pszTerm);
  }
}

TEST(PanelLayoutTest, TextPositions) {
  const PanelTexts t = ComposePanelTexts(2020, 5, 23, At(2020, 5, 23));
  // The year sign follows four GBK bytes at 6 pixels each: 15 + 24 = 39.
  const std::pair<const PanelText*, POINT> aWhere[] = {
      {&t.m_ganzhi, {15, 60}},  {&t.m_yearSign, {39, 60}}, {&t.m_lunar, {64, 60}},  {&t.m_zodiacLabel, {15, 85}},
      {&t.m_zodiac, {60, 85}},  {&t.m_term, {15, 128}},    {&t.m_today, {285, 245}}, {&t.m_clock, {420, 245}},
  };
  for (const auto& [pText, pt] : aWhere) {
    EXPECT_EQ(pText->m_x, pt.x);
    EXPECT_EQ(pText->m_y, pt.y);
  }
}

TEST(PanelLayoutTest, ClockPadsWithBlanksAndAZero) {
  // Hours and minutes are padded with a blank, seconds with a zero.
  EXPECT_EQ(GbkToUtf8(FormatClockText(9, 5, 7)), " 9： 5：07");
  EXPECT_EQ(GbkToUtf8(FormatClockText(23, 59, 10)), "23：59：10");
  EXPECT_EQ(GbkToUtf8(FormatClockText(0, 0, 0)), " 0： 0：00");
  EXPECT_EQ(GbkToUtf8(FormatTodayText(2026, 3, 7)), "今天：2026年 3月 7日");
  EXPECT_EQ(GbkToUtf8(ComposePanelTexts(2020, 5, 23, At(2021, 12, 31, 9, 5, 7)).m_clock.m_strText), " 9： 5：07");
}

// Each redraw must cover the last one on the unerased background.
TEST(PanelLayoutTest, TextsKeepTheirWidthAllYearRound) {
  const size_t nBlankTerm = FormatTermText(0).size();
  const size_t nClock = FormatClockText(0, 0, 0).size();
  for (WORD wMonth = 1; wMonth <= 12; ++wMonth) {
    for (WORD wDay = 1; wDay <= GetDaysInMonth(2020, wMonth); ++wDay) {
      // Using the day as minute and second brings in values of one and two digits.
      const PanelTexts t = ComposePanelTexts(2020, wMonth, wDay, At(2020, wMonth, wDay, wDay % 24, wDay, wDay));
      // Five characters of two bytes each, whether or not the month is a leap month.
      EXPECT_EQ(t.m_lunar.m_strText.size(), 10u);
      EXPECT_LE(t.m_term.m_strText.size(), nBlankTerm);
      EXPECT_EQ(t.m_clock.m_strText.size(), nClock);
    }
  }
  // The blank text has 12 bytes, a label of 6 and 6 blanks; one with a name has 11, as in "节气：
  // 立春".
  EXPECT_GT(nBlankTerm, FormatTermText(1).size());
}

TEST(PanelLayoutTest, ClampDayKeepsTheDayInsideTheMonth) {
  // A day that fits is kept, like 15 April; 2000 is a leap year, so its 29 February stays.
  const struct {
    WORD wYear, wMonth, wDay, wExpected;
  } aCases[] = {
      {2021, 2, 31, 28}, {2024, 2, 31, 29}, {2013, 2, 29, 28}, {2030, 4, 31, 30}, {2030, 4, 15, 15}, {2000, 2, 29, 29},
  };
  for (const auto& c : aCases) EXPECT_EQ(ClampDay(c.wYear, c.wMonth, c.wDay), c.wExpected);
}

}  // namespace
