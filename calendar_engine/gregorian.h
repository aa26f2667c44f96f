// Gregorian helpers: leap years, month lengths, day counts and weekdays.
#pragma once

#include <cstdint>

// True for years divisible by 4 and not by 100, or divisible by 400.
bool IsGregorianLeapYear(std::uint16_t year);

// 31, 30, 29 or 28; 0 when the month is not 1 to 12.
std::uint16_t GetDaysInMonth(std::uint16_t year, std::uint16_t month);

// Days from the second date to the first (positive when the first is later).
// A month outside 1 to 12 counts as the start of the year.
std::int32_t DaysBetween(std::uint16_t year1, std::uint16_t month1, std::uint16_t day1, std::uint16_t year2,
                         std::uint16_t month2, std::uint16_t day2);

// 0 = Sunday to 6 = Saturday.
std::uint16_t GetDayOfWeek(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// The years the calendar tables cover, 1901-01-01 to 2050-12-31; what shows
// or takes a year (Lunadesk's year field, its month grid) keeps to them.
inline constexpr std::uint16_t kFirstSupportedYear = 1901;
inline constexpr std::uint16_t kLastSupportedYear = 2050;

// True for a real date between 1901-01-01 and 2050-12-31, the range the
// calendar tables cover.
bool IsSupportedDate(std::uint16_t year, std::uint16_t month, std::uint16_t day);
