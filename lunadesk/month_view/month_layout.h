// The month view's geometry and content as plain data: where the title bar,
// the weekday names and the day cells lie, which cell holds which day, which
// day a point hits and which lunar label a day shows. No window is involved,
// so that painting and hit testing share one source of truth.
#pragma once

#include "platform/base/win_types.h"

// The client area of the month view.
inline constexpr int kMonthViewWidth = 228;
inline constexpr int kMonthViewHeight = 150;

// Title bar with the seven weekday names.
inline constexpr RECT kMonthTitleRect = {1, 1, 227, 21};

// Grid of 7 columns (Sunday first) and at most 6 rows; cells are 30 x 20 at a
// pitch of 32 x 20, the first at (1, 26).
inline constexpr int kMonthColumns = 7;
inline constexpr int kMonthRows = 6;
inline constexpr int kMonthGridLeft = 1;
inline constexpr int kMonthGridTop = 26;
inline constexpr int kMonthCellWidth = 30;
inline constexpr int kMonthCellHeight = 20;
inline constexpr int kMonthCellPitchX = 32;
inline constexpr int kMonthCellPitchY = 20;

// Lunar label pictures: 30 day labels, then 12 month labels.
inline constexpr int kLunarLabelWidth = 8;
inline constexpr int kLunarLabelHeight = 16;
inline constexpr int kLunarLabelCount = 42;

// GBK name of weekday column 0 (Sunday) to 6; null outside.
LPCSTR WeekdayName(int column);
// Top left of a weekday name's text.
POINT WeekdayNameOrigin(int column);

// The cell of row 0..5 and column 0..6, and where its number and its label
// picture start.
RECT MonthCellRect(int row, int column);
POINT DayNumberOrigin(int row, int column);
POINT LunarLabelOrigin(int row, int column);

// Where the days of one Gregorian month lie in the grid.
struct MonthGrid {
  WORD wFirstWeekday;  // column of day 1, 0 = Sunday
  WORD wDays;          // days of the month

  int RowOf(WORD day) const { return (wFirstWeekday + day - 1) / kMonthColumns; }
  int ColumnOf(WORD day) const { return (wFirstWeekday + day - 1) % kMonthColumns; }
  int LastRow() const { return RowOf(wDays); }
  int LastColumn() const { return ColumnOf(wDays); }
  // The day in a cell; 0 for the empty cells before day 1 and after the last.
  WORD DayAt(int row, int column) const;
};

MonthGrid MakeMonthGrid(WORD year, WORD month);

// The day under a client point; 0 when the point lies on no day: above the
// grid, right of the seventh column, left of the window or in an empty cell.
WORD HitTestMonthDay(const MonthGrid& grid, POINT pt);

// Label index of a lunar date: 29 + month on the first day of a lunar month,
// else day - 1; -1 for a day outside 1..30 or a month outside 1..12.
int LunarLabelIndex(WORD lunarMonth, WORD lunarDay);
// Label index of a Gregorian day (converted with SolarToLunar); -1 for a date
// the calendar tables do not cover.
int LunarLabelIndexOfDate(WORD year, WORD month, WORD day);

// The day number as "%2d": two characters, right-aligned.
struct DayNumberText {
  char szText[4];
};
DayNumberText FormatDayNumber(WORD day);

// Moves a date outside 1901-01-01..2050-12-31 to the nearest end of that
// range; a date inside stays as it is.
void ClampToSupportedRange(WORD* year, WORD* month, WORD* day);
