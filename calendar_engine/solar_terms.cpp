#include "calendar_engine/solar_terms.h"

#include "calendar_engine/calendar_tables.h"

// clang-format off
const char* const SolarTermNames[25] = {
    "",
    "\xD0\xA1\xBA\xAE", "\xB4\xF3\xBA\xAE",  // 小寒 大寒
    "\xC1\xA2\xB4\xBA", "\xD3\xEA\xCB\xAE",  // 立春 雨水
    "\xBE\xAA\xD5\xDD", "\xB4\xBA\xB7\xD6",  // 惊蛰 春分
    "\xC7\xE5\xC3\xF7", "\xB9\xC8\xD3\xEA",  // 清明 谷雨
    "\xC1\xA2\xCF\xC4", "\xD0\xA1\xC2\xFA",  // 立夏 小满
    "\xC3\xA2\xD6\xD6", "\xCF\xC4\xD6\xC1",  // 芒种 夏至
    "\xD0\xA1\xCA\xEE", "\xB4\xF3\xCA\xEE",  // 小暑 大暑
    "\xC1\xA2\xC7\xEF", "\xB4\xA6\xCA\xEE",  // 立秋 处暑
    "\xB0\xD7\xC2\xB6", "\xC7\xEF\xB7\xD6",  // 白露 秋分
    "\xBA\xAE\xC2\xB6", "\xCB\xAA\xBD\xB5",  // 寒露 霜降
    "\xC1\xA2\xB6\xAC", "\xD0\xA1\xD1\xA9",  // 立冬 小雪
    "\xB4\xF3\xD1\xA9", "\xB6\xAC\xD6\xC1",  // 大雪 冬至
};
// clang-format on

std::uint16_t GetSolarTerm(std::uint16_t year, std::uint16_t month, std::uint16_t day) {
  if (year < calendar_tables::kFirstYear || year > calendar_tables::kLastYear || month < 1 || month > 12) return 0;
  const std::uint8_t b = calendar_tables::SolarTermTable[(year - calendar_tables::kFirstYear) * 12 + (month - 1)];
  if (day < 15) return day == 15 - (b >> 4) ? static_cast<std::uint16_t>(2 * month - 1) : 0;
  return day == 15 + (b & 0x0F) ? static_cast<std::uint16_t>(2 * month) : 0;
}
