// The 24 solar terms: which term, if any, falls on a Gregorian day.
#pragma once

#include <cstdint>

// 1 to 24 ("小寒" to "冬至") for the day a term falls on, 0 for other days and
// for dates outside 1901-2050 or months outside 1 to 12.
std::uint16_t GetSolarTerm(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// GBK names by index 1 to 24; index 0 is the empty string.
extern const char* const SolarTermNames[25];
