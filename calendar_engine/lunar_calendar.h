// Gregorian to Chinese lunar dates for 1901-01-01 to 2050-12-31.
//
// A lunar date is three unsigned 16-bit numbers: the lunar year (1900-2050),
// the lunar month (1-12; a leap month carries the number of the month it
// follows) and the lunar day (1-30). Dates outside the supported range are not
// converted: the out-parameters get 0 and the functions return 0.
#pragma once

#include <cstdint>

// Day index of the last supported day, 2050-12-31 (0 = 1901-01-01).
inline constexpr std::int32_t kLastDayIndex = 54786;

// The month after which the lunar year has its leap month; 0 = none (and for
// years outside 1901-2050).
std::uint16_t GetLeapMonth(std::uint16_t lunarYear);

// Low 16 bits: days of the month (29 or 30). High 16 bits: days of the leap
// month that follows it when the month is the year's leap-month number, else 0.
// Years before 1901 give 30 with no leap part; years after 2050 and months
// outside 1 to 12 give 0.
std::uint32_t GetLunarMonthDays(std::uint16_t lunarYear, std::uint16_t lunarMonth);

// Days of the lunar year, leap month included; 0 outside 1901-2050.
std::uint16_t GetLunarYearDays(std::uint16_t lunarYear);

// The lunar date of day n (0 = 1901-01-01).
void LunarFromDayIndex(std::uint16_t* lunarYear, std::uint16_t* lunarMonth, std::uint16_t* lunarDay, std::int32_t n);

// The lunar date of a Gregorian day; returns its solar-term index (0 = none).
std::uint16_t SolarToLunar(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t* lunarYear,
                           std::uint16_t* lunarMonth, std::uint16_t* lunarDay);

// As LunarFromDayIndex and SolarToLunar, and also tells whether the day lies
// in the year's leap month, which the plain date cannot show.
void LunarFromDayIndexEx(std::uint16_t* lunarYear, std::uint16_t* lunarMonth, std::uint16_t* lunarDay,
                         bool* inLeapMonth, std::int32_t n);
std::uint16_t SolarToLunarEx(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t* lunarYear,
                             std::uint16_t* lunarMonth, std::uint16_t* lunarDay, bool* inLeapMonth);
