#include "lunadesk/month_view/month_layout.h"

#include <gtest/gtest.h>

#include <cstring>

#include "calendar_engine/gregorian.h"
#include "calendar_engine/lunar_calendar.h"
#include "platform/testing/gbk_text.h"

namespace {

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MonthLayoutTest, GeometryOfTitleNamesAndCells) {
  EXPECT_TRUE(SameRect(kMonthTitleRect, RECT{1, 1, 227, 21}));
  EXPECT_EQ(WeekdayNameOrigin(0).x, 9);
  EXPECT_EQ(WeekdayNameOrigin(6).x, 201);
  EXPECT_EQ(WeekdayNameOrigin(3).y, 3);
  EXPECT_EQ(std::string(WeekdayName(0)), Gbk(u8"日"));
  EXPECT_EQ(std::string(WeekdayName(6)), Gbk(u8"六"));
  EXPECT_EQ(WeekdayName(7), nullptr);

  EXPECT_TRUE(SameRect(MonthCellRect(0, 0), RECT{1, 26, 31, 46}));
  EXPECT_TRUE(SameRect(MonthCellRect(5, 6), RECT{193, 126, 223, 146}));
  const POINT number = DayNumberOrigin(2, 3);
  EXPECT_EQ(number.x, 2 + 96);
  EXPECT_EQ(number.y, 28 + 40);
  const POINT label = LunarLabelOrigin(2, 3);
  EXPECT_EQ(label.x, 19 + 96);
  EXPECT_EQ(label.y, 28 + 40);
  // The label (8 x 16) stays inside its cell.
  EXPECT_LE(LunarLabelOrigin(5, 6).x + kLunarLabelWidth, MonthCellRect(5, 6).right);
  EXPECT_LE(LunarLabelOrigin(5, 6).y + kLunarLabelHeight, MonthCellRect(5, 6).bottom);
  // The last row ends inside the window.
  EXPECT_LE(MonthCellRect(5, 6).bottom, kMonthViewHeight);
}

TEST(MonthLayoutTest, PlacesMonthsThatNeedSixOrFourRows) {
  const MonthGrid jan2021 = MakeMonthGrid(2021, 1);
  EXPECT_EQ(jan2021.wFirstWeekday, 5);  // Friday
  EXPECT_EQ(jan2021.LastRow(), 5);
  EXPECT_EQ(jan2021.RowOf(31), 5);
  EXPECT_EQ(jan2021.ColumnOf(31), 0);
  EXPECT_EQ(jan2021.DayAt(0, 4), 0);
  EXPECT_EQ(jan2021.DayAt(0, 5), 1);
  EXPECT_EQ(jan2021.DayAt(5, 1), 0);

  const MonthGrid feb2015 = MakeMonthGrid(2015, 2);
  EXPECT_EQ(feb2015.wFirstWeekday, 0);  // Sunday
  EXPECT_EQ(feb2015.LastRow(), 3);
  EXPECT_EQ(feb2015.LastColumn(), 6);
  EXPECT_EQ(feb2015.DayAt(0, 0), 1);
  EXPECT_EQ(feb2015.DayAt(3, 6), 28);
  EXPECT_EQ(feb2015.DayAt(4, 0), 0);
}

TEST(MonthLayoutTest, EveryDayOfEverySupportedMonthFitsAndIsHitInItsCell) {
  for (WORD year = 1901; year <= 2050; ++year) {
    for (WORD month = 1; month <= 12; ++month) {
      const MonthGrid grid = MakeMonthGrid(year, month);
      ASSERT_LE(grid.LastRow(), kMonthRows - 1) << year << "-" << month;
      for (WORD day = 1; day <= grid.wDays; ++day) {
        const int row = grid.RowOf(day);
        const int column = grid.ColumnOf(day);
        ASSERT_EQ(grid.DayAt(row, column), day);
        const RECT cell = MonthCellRect(row, column);
        ASSERT_EQ(HitTestMonthDay(grid, POINT{cell.left, cell.top}), day);
        ASSERT_EQ(HitTestMonthDay(grid, POINT{cell.right - 1, cell.bottom - 1}), day);
      }
    }
  }
}

struct HitCase {
  LONG x;
  LONG y;
  WORD wDay;
};

TEST(MonthLayoutTest, HitTestsMarch2024) {
  const MonthGrid grid = MakeMonthGrid(2024, 3);
  ASSERT_EQ(grid.wFirstWeekday, 5);
  ASSERT_EQ(grid.LastRow(), 5);
  ASSERT_EQ(grid.LastColumn(), 0);
  const HitCase cases[] = {
      {170, 30, 1},   // first day, Friday of row 0
      {10, 30, 0},    // empty cell before day 1
      {10, 130, 31},  // last day, row 5 column 0
      {40, 130, 0},   // empty cell after the last day
      {223, 45, 2},   // last pixel of column 6 (gap included)
      {100, 5, 0},    // title bar
      {100, 21, 0},   // gap between title bar and grid
      {100, 25, 0},
      {170, 26, 1},   // first grid line
      {100, 46, 6},   // first line of row 1
      {224, 50, 0},   // strip right of the seventh column
      {227, 50, 0},
      {-1, 50, 0},    // left of the window
      {-31, 50, 0},
      {100, 146, 0},  // below the sixth row
      {100, 149, 0},
  };
  for (const HitCase& c : cases) {
    EXPECT_EQ(HitTestMonthDay(grid, POINT{c.x, c.y}), c.wDay) << "(" << c.x << ", " << c.y << ")";
  }
}

struct LabelCase {
  WORD wYear;
  WORD wMonth;
  WORD wDay;
  int nIndex;
};

TEST(MonthLayoutTest, LabelsFollowLeapMonthsAndTheTurnOfTheYear) {
  const LabelCase cases[] = {
      {2020, 6, 21, 29 + 5},   // first day of lunar month 5
      {2020, 6, 20, 28},       // 廿九, last day of the leap fourth month
      {2020, 5, 23, 29 + 4},   // first day of the leap fourth month
      {2020, 5, 22, 29},       // 三十 of month 4
      {1901, 1, 19, 28},       // 廿九 of month 11 of 1900
      {1901, 1, 20, 29 + 12},  // month 12 of 1900
      {1901, 1, 1, 10},        // 十一
      {2034, 1, 20, 29 + 12},
      {2033, 12, 22, 29 + 11},
      {2050, 12, 31, -2},      // last supported day: any valid index
  };
  for (const LabelCase& c : cases) {
    const int index = LunarLabelIndexOfDate(c.wYear, c.wMonth, c.wDay);
    if (c.nIndex == -2) {
      EXPECT_GE(index, 0);
      continue;
    }
    EXPECT_EQ(index, c.nIndex) << c.wYear << "-" << c.wMonth << "-" << c.wDay;
  }
  EXPECT_EQ(LunarLabelIndexOfDate(1900, 12, 31), -1);
  EXPECT_EQ(LunarLabelIndexOfDate(2051, 1, 1), -1);
}

TEST(MonthLayoutTest, LabelIndexOfLunarDates) {
  EXPECT_EQ(LunarLabelIndex(1, 1), 30);   // 正月
  EXPECT_EQ(LunarLabelIndex(12, 1), 41);  // 十二月
  EXPECT_EQ(LunarLabelIndex(7, 2), 1);    // 初二
  EXPECT_EQ(LunarLabelIndex(7, 20), 19);  // 二十
  EXPECT_EQ(LunarLabelIndex(7, 30), 29);  // 三十
  EXPECT_EQ(LunarLabelIndex(0, 0), -1);
  EXPECT_EQ(LunarLabelIndex(7, 31), -1);
  EXPECT_EQ(LunarLabelIndex(13, 1), -1);
}

TEST(MonthLayoutTest, LabelsOfEverySupportedDayAreValid) {
  // Every day from 1901-01-01 to 2050-12-31 converts to a label, and the
  // month labels appear exactly on the first days of lunar months.
  for (WORD year = 1901; year <= 2050; ++year) {
    for (WORD month = 1; month <= 12; ++month) {
      for (WORD day = 1; day <= GetDaysInMonth(year, month); ++day) {
        WORD ly = 0, lm = 0, ld = 0;
        SolarToLunar(year, month, day, &ly, &lm, &ld);
        const int index = LunarLabelIndexOfDate(year, month, day);
        ASSERT_GE(index, 0) << year << "-" << month << "-" << day;
        ASSERT_LT(index, kLunarLabelCount);
        ASSERT_EQ(index >= 30, ld == 1);
      }
    }
  }
}

TEST(MonthLayoutTest, DayNumbersAreTwoCharactersRightAligned) {
  EXPECT_STREQ(FormatDayNumber(1).szText, " 1");
  EXPECT_STREQ(FormatDayNumber(9).szText, " 9");
  EXPECT_STREQ(FormatDayNumber(10).szText, "10");
  EXPECT_STREQ(FormatDayNumber(31).szText, "31");
}

struct ClampCase {
  WORD wYear, wMonth, wDay;
  WORD wWantYear, wWantMonth, wWantDay;
};

TEST(MonthLayoutTest, StartDateOutsideTheTablesMovesToTheNearestEnd) {
  const ClampCase cases[] = {
      {1900, 12, 31, 1901, 1, 1},   {1601, 6, 15, 1901, 1, 1},     {2051, 1, 1, 2050, 12, 31},
      {2107, 3, 4, 2050, 12, 31},   {1901, 1, 1, 1901, 1, 1},      {2050, 12, 31, 2050, 12, 31},
      {2024, 2, 29, 2024, 2, 29},
  };
  for (const ClampCase& c : cases) {
    WORD year = c.wYear, month = c.wMonth, day = c.wDay;
    ClampToSupportedRange(&year, &month, &day);
    EXPECT_EQ(year, c.wWantYear);
    EXPECT_EQ(month, c.wWantMonth);
    EXPECT_EQ(day, c.wWantDay);
    EXPECT_TRUE(IsSupportedDate(year, month, day));
  }
}

}  // namespace
