/*
 * Does Gregorian date arithmetic in closed form, without looping over years. DaysBetween subtracts
 * two day numbers, GetDayOfWeek applies the same leap-day count modulo 7, and IsSupportedDate
 * relies on GetDaysInMonth to reject bad months.
 */
#include "calendar_engine/gregorian.h"

#include "calendar_engine/calendar_tables.h"

namespace {

bool ValidMonth(std::uint16_t month) { return month >= 1 && month <= 12; }

// Day number of a date counted from a fixed epoch; only differences matter.
std::int32_t DayNumber(std::uint16_t y, std::uint16_t m, std::uint16_t d) {
  const std::int32_t y1 = static_cast<std::int32_t>(y) - 1;
  // The three quotients count the leap days of the years before y; the leap day of y itself is
  // added below, only for dates after February.
  std::int32_t n = 365 * static_cast<std::int32_t>(y) + y1 / 4 - y1 / 100 + y1 / 400 + d;
  if (ValidMonth(m)) {
    n += calendar_tables::DaysBeforeMonth[m];
    if (IsGregorianLeapYear(y) && m > 2) n += 1;
  }
  return n;
}

}  // namespace

bool IsGregorianLeapYear(std::uint16_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::uint16_t GetDaysInMonth(std::uint16_t year, std::uint16_t month) {
  switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
      return 31;
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:
      return IsGregorianLeapYear(year) ? 29 : 28;
    default:
      return 0;
  }
}

std::int32_t DaysBetween(std::uint16_t year1, std::uint16_t month1, std::uint16_t day1, std::uint16_t year2,
                         std::uint16_t month2, std::uint16_t day2) {
  return DayNumber(year1, month1, day1) - DayNumber(year2, month2, day2);
}

std::uint16_t GetDayOfWeek(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  const std::int32_t y1 = static_cast<std::int32_t>(year) - 1;
  // 365 leaves remainder 1 when divided by 7, so each past year shifts the weekday by one.
  std::int32_t w = y1 % 7 + y1 / 4 - y1 / 100 + y1 / 400 + day;
  if (ValidMonth(month)) {
    w += calendar_tables::WeekdayShift[month];
    if (IsGregorianLeapYear(year) && month > 2) w += 1;
  }
  return static_cast<std::uint16_t>(((w % 7) + 7) % 7);
}

bool IsSupportedDate(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  // A bad month has 0 days, so no day passes both tests.
  return year >= calendar_tables::kFirstYear && year <= calendar_tables::kLastYear && day >= 1 &&
         day <= GetDaysInMonth(year, month);
}
