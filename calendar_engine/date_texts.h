// Chinese names of lunar years, months and days, written as GBK text with a
// closing NUL into a buffer the caller provides.
#pragma once

#include <cstdint>

// Flags of FormatMonthName.
inline constexpr int kGregorianMonth = 0;
inline constexpr int kLunarMonth = 1;
inline constexpr int kLunarLeapMonth = 2;

// Stem, branch, one ASCII space, zodiac animal and "年": 9 bytes, for
// example "庚子 鼠年". The buffer holds at least 10 bytes.
void FormatGanzhiYear(std::uint16_t lunarYear, char* buffer);

// A three-character month name (6 bytes): "　一月".."十二月" for Gregorian
// months, "　正月".."十二月" for lunar months and "闰正月".."闰腊月" for a
// lunar leap month. The buffer holds at least 7 bytes; a month below 1 gives
// the empty string.
void FormatMonthName(std::uint16_t month, char* buffer, int flag);

// A two-character day name (4 bytes): "初一".."三十". The buffer holds at
// least 5 bytes; a day outside 1 to 30 gives the empty string.
void FormatLunarDay(std::uint16_t day, char* buffer);
