#include "calendar_engine/lunar_calendar.h"

#include <array>

#include "calendar_engine/calendar_tables.h"
#include "calendar_engine/gregorian.h"
#include "calendar_engine/solar_terms.h"

namespace {

using calendar_tables::kFirstYear;
using calendar_tables::kLastYear;
using calendar_tables::kYears;

// Day index of lunar 1901-1-1 (1901-02-19). The days before it belong to lunar
// 1900: month 11 from day 11 (19 days), then month 12 (30 days).
constexpr std::int32_t kFirstTableDay = 49;
constexpr std::int32_t kLunar1900Month12Start = 19;

constexpr bool InTable(int lunarYear) { return lunarYear >= kFirstYear && lunarYear <= kLastYear; }

constexpr std::uint16_t LeapMonthOf(int lunarYear) {
  const int i = lunarYear - kFirstYear;
  const std::uint8_t b = calendar_tables::LeapMonthTable[i / 2];
  return static_cast<std::uint16_t>(i % 2 == 0 ? b >> 4 : b & 0x0F);
}

// Number of months (12 or 13) and the days of the whole year, from the bits of
// its word read in calendar order.
constexpr int MonthCount(int lunarYear) { return LeapMonthOf(lunarYear) != 0 ? 13 : 12; }

constexpr int YearDays(int lunarYear) {
  const std::uint16_t word = calendar_tables::LunarMonthTable[lunarYear - kFirstYear];
  int days = 0;
  for (int k = 0; k < MonthCount(lunarYear); ++k) days += 29 + ((word >> (15 - k)) & 1);
  return days;
}

// Days from lunar 1901-1-1 to the first day of each table year, and one past.
constexpr std::array<std::int32_t, kYears + 1> MakeYearStarts() {
  std::array<std::int32_t, kYears + 1> starts{};
  for (int i = 0; i < kYears; ++i) starts[i + 1] = starts[i] + YearDays(kFirstYear + i);
  return starts;
}
constexpr auto kYearStarts = MakeYearStarts();
static_assert(kFirstTableDay + kYearStarts[kYears] > kLastDayIndex, "tables must cover 2050-12-31");

void WriteDate(std::uint16_t* y, std::uint16_t* m, std::uint16_t* d, bool* leap, int year, int month, int day,
               bool inLeap) {
  *y = static_cast<std::uint16_t>(year);
  *m = static_cast<std::uint16_t>(month);
  *d = static_cast<std::uint16_t>(day);
  if (leap) *leap = inLeap;
}

}  // namespace

std::uint16_t GetLeapMonth(std::uint16_t lunarYear) { return InTable(lunarYear) ? LeapMonthOf(lunarYear) : 0; }

std::uint32_t GetLunarMonthDays(std::uint16_t lunarYear, std::uint16_t lunarMonth) {
  if (lunarYear < kFirstYear) return 30;
  if (lunarYear > kLastYear || lunarMonth < 1 || lunarMonth > 12) return 0;
  const std::uint16_t leap = LeapMonthOf(lunarYear);
  const std::uint16_t word = calendar_tables::LunarMonthTable[lunarYear - kFirstYear];
  const int bit = (leap != 0 && lunarMonth > leap) ? 15 - lunarMonth : 16 - lunarMonth;
  const std::uint32_t days = ((word >> bit) & 1) ? 30 : 29;
  std::uint32_t leapDays = 0;
  if (lunarMonth == leap) leapDays = ((word >> (bit - 1)) & 1) ? 30 : 29;
  return days | (leapDays << 16);
}

std::uint16_t GetLunarYearDays(std::uint16_t lunarYear) {
  return InTable(lunarYear) ? static_cast<std::uint16_t>(YearDays(lunarYear)) : 0;
}

void LunarFromDayIndexEx(std::uint16_t* lunarYear, std::uint16_t* lunarMonth, std::uint16_t* lunarDay,
                         bool* inLeapMonth, std::int32_t n) {
  if (n < 0 || n > kLastDayIndex) {
    WriteDate(lunarYear, lunarMonth, lunarDay, inLeapMonth, 0, 0, 0, false);
    return;
  }
  if (n < kLunar1900Month12Start) {
    WriteDate(lunarYear, lunarMonth, lunarDay, inLeapMonth, 1900, 11, n + 11, false);
    return;
  }
  if (n < kFirstTableDay) {
    WriteDate(lunarYear, lunarMonth, lunarDay, inLeapMonth, 1900, 12, n - 18, false);
    return;
  }
  n -= kFirstTableDay;

  // The year: lunar years average 365.24 days, so the estimate is at most one
  // year off; the cumulative table settles it.
  int i = static_cast<int>(static_cast<std::int64_t>(n) * 100 / 36524);
  if (i > kYears - 1) i = kYears - 1;
  while (kYearStarts[i] > n) --i;
  while (kYearStarts[i + 1] <= n) ++i;
  n -= kYearStarts[i];
  const int year = kFirstYear + i;

  // The month: walk the year's bits in calendar order; the leap month sits
  // right after the month it follows and keeps that month's number.
  const int leap = LeapMonthOf(year);
  const std::uint16_t word = calendar_tables::LunarMonthTable[i];
  int k = 0;
  for (;; ++k) {
    const int len = 29 + ((word >> (15 - k)) & 1);
    if (n < len) break;
    n -= len;
  }
  int month = k + 1;
  bool inLeap = false;
  if (leap != 0 && k >= leap) {
    month = k;
    inLeap = (k == leap);
  }
  WriteDate(lunarYear, lunarMonth, lunarDay, inLeapMonth, year, month, n + 1, inLeap);
}

void LunarFromDayIndex(std::uint16_t* lunarYear, std::uint16_t* lunarMonth, std::uint16_t* lunarDay, std::int32_t n) {
  LunarFromDayIndexEx(lunarYear, lunarMonth, lunarDay, nullptr, n);
}

std::uint16_t SolarToLunarEx(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t* lunarYear,
                             std::uint16_t* lunarMonth, std::uint16_t* lunarDay, bool* inLeapMonth) {
  if (!IsSupportedDate(year, month, day)) {
    WriteDate(lunarYear, lunarMonth, lunarDay, inLeapMonth, 0, 0, 0, false);
    return 0;
  }
  LunarFromDayIndexEx(lunarYear, lunarMonth, lunarDay, inLeapMonth, DaysBetween(year, month, day, 1901, 1, 1));
  return GetSolarTerm(year, month, day);
}

std::uint16_t SolarToLunar(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t* lunarYear,
                           std::uint16_t* lunarMonth, std::uint16_t* lunarDay) {
  return SolarToLunarEx(year, month, day, lunarYear, lunarMonth, lunarDay, nullptr);
}
