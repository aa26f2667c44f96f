// The traditional festivals: which one, if any, falls on a Gregorian day.
//
// Most are lunar days of the ordinary (not leap) months; 除夕 is the last day
// of the lunar year, the eve of 春节; 清明 and 冬至 are the days of those solar
// terms. No two festivals share a day in 1901-2050.
#pragma once

#include <cstdint>

// Festival indexes in the order they come in a year; 0 = no festival.
inline constexpr std::uint16_t kNoFestival = 0;
inline constexpr std::uint16_t kSpringFestival = 1;     // 春节, 1-1
inline constexpr std::uint16_t kLanternFestival = 2;    // 元宵节, 1-15
inline constexpr std::uint16_t kDragonHeadRaising = 3;  // 龙抬头, 2-2
inline constexpr std::uint16_t kQingming = 4;           // 清明, the solar term
inline constexpr std::uint16_t kDragonBoat = 5;         // 端午节, 5-5
inline constexpr std::uint16_t kQixi = 6;               // 七夕, 7-7
inline constexpr std::uint16_t kGhostFestival = 7;      // 中元节, 7-15
inline constexpr std::uint16_t kMidAutumn = 8;          // 中秋节, 8-15
inline constexpr std::uint16_t kDoubleNinth = 9;        // 重阳节, 9-9
inline constexpr std::uint16_t kWinterSolstice = 10;    // 冬至, the solar term
inline constexpr std::uint16_t kLabaFestival = 11;      // 腊八节, 12-8
inline constexpr std::uint16_t kLittleNewYear = 12;     // 小年, 12-23
inline constexpr std::uint16_t kNewYearsEve = 13;       // 除夕, the last day of the lunar year
inline constexpr std::uint16_t kFestivalCount = 13;

// The festival of a Gregorian day between 1901-01-01 and 2050-12-31; 0 when
// none falls on it and for any other date.
std::uint16_t GetFestival(std::uint16_t year, std::uint16_t month, std::uint16_t day);

// The solar term a festival is the day of (7 for 清明, 24 for 冬至), else 0.
std::uint16_t GetFestivalSolarTerm(std::uint16_t festival);

// Names by index 1 to kFestivalCount; index 0 (and only 0) is the empty
// string. GBK like the other texts of the engine, and the same names in UTF-8
// for tools that write files or terminals.
extern const char* const FestivalNames[kFestivalCount + 1];
extern const char* const FestivalNamesUtf8[kFestivalCount + 1];
