#include "lunadesk/month_view/month_layout.h"

#include <cstdio>

#include "calendar_engine/gregorian.h"
#include "calendar_engine/lunar_calendar.h"

namespace {

// "日", "一" .. "六" in GBK.
constexpr LPCSTR kWeekdayNames[kMonthColumns] = {"\xC8\xD5", "\xD2\xBB", "\xB6\xFE", "\xC8\xFD",
                                                 "\xCB\xC4", "\xCE\xE5", "\xC1\xF9"};

constexpr WORD kFirstYear = kFirstSupportedYear;
constexpr WORD kLastYear = kLastSupportedYear;

}  // namespace

LPCSTR WeekdayName(int column) {
  if (column < 0 || column >= kMonthColumns) return nullptr;
  return kWeekdayNames[column];
}

POINT WeekdayNameOrigin(int column) { return POINT{9 + kMonthCellPitchX * column, 3}; }

RECT MonthCellRect(int row, int column) {
  const LONG left = kMonthGridLeft + kMonthCellPitchX * column;
  const LONG top = kMonthGridTop + kMonthCellPitchY * row;
  return RECT{left, top, left + kMonthCellWidth, top + kMonthCellHeight};
}

POINT DayNumberOrigin(int row, int column) {
  const RECT cell = MonthCellRect(row, column);
  return POINT{cell.left + 1, cell.top + 2};
}

POINT LunarLabelOrigin(int row, int column) {
  const RECT cell = MonthCellRect(row, column);
  return POINT{cell.left + 18, cell.top + 2};
}

WORD MonthGrid::DayAt(int row, int column) const {
  if (row < 0 || row >= kMonthRows || column < 0 || column >= kMonthColumns) return 0;
  const int day = kMonthColumns * row + column - wFirstWeekday + 1;
  if (day < 1 || day > wDays) return 0;
  return static_cast<WORD>(day);
}

MonthGrid MakeMonthGrid(WORD year, WORD month) {
  return MonthGrid{GetDayOfWeek(year, month, 1), GetDaysInMonth(year, month)};
}

WORD HitTestMonthDay(const MonthGrid& grid, POINT pt) {
  // Columns are counted by their 32-pixel pitch from x = 0, so the two-pixel
  // gap right of a cell belongs to it; the strip right of the seventh column
  // and everything above the first row hit nothing. A point left of the
  // window (possible while the mouse is captured) must not fall into
  // column 0 through integer division towards zero.
  if (pt.y < kMonthGridTop || pt.x < 0 || pt.x >= kMonthColumns * kMonthCellPitchX) return 0;
  const int row = (pt.y - kMonthGridTop) / kMonthCellPitchY;
  const int column = pt.x / kMonthCellPitchX;
  if (grid.wDays == 0) return 0;
  if (row == 0 && column < grid.wFirstWeekday) return 0;
  if (row > grid.LastRow() || (row == grid.LastRow() && column > grid.LastColumn())) return 0;
  return static_cast<WORD>(kMonthColumns * row + column - grid.wFirstWeekday + 1);
}

int LunarLabelIndex(WORD lunarMonth, WORD lunarDay) {
  if (lunarDay < 1 || lunarDay > 30 || lunarMonth < 1 || lunarMonth > 12) return -1;
  if (lunarDay == 1) return 29 + lunarMonth;
  return lunarDay - 1;
}

int LunarLabelIndexOfDate(WORD year, WORD month, WORD day) {
  WORD lunarYear = 0;
  WORD lunarMonth = 0;
  WORD lunarDay = 0;
  SolarToLunar(year, month, day, &lunarYear, &lunarMonth, &lunarDay);
  return LunarLabelIndex(lunarMonth, lunarDay);
}

DayNumberText FormatDayNumber(WORD day) {
  DayNumberText text{};
  std::snprintf(text.szText, sizeof text.szText, "%2d", static_cast<int>(day % 100));
  return text;
}

void ClampToSupportedRange(WORD* year, WORD* month, WORD* day) {
  if (*year < kFirstYear) {
    *year = kFirstYear;
    *month = 1;
    *day = 1;
  } else if (*year > kLastYear) {
    *year = kLastYear;
    *month = 12;
    *day = 31;
  }
}
