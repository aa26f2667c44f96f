/*
 * Turns a selected date and the current time into positioned GBK texts. ComposePanelTexts converts
 * the date once, hands the lunar results to the calendar engine's formatters, and takes the today
 * and clock lines from `now` alone. Nothing here draws or keeps state, so equal arguments give
 * equal texts.
 */
#include "lunadesk/shell/panel_layout.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "calendar_engine/date_texts.h"
#include "calendar_engine/gregorian.h"
#include "calendar_engine/lunar_calendar.h"
#include "calendar_engine/solar_terms.h"

namespace {

constexpr const char kYearSign[] = "\xC4\xEA";                      // 年
constexpr const char kZodiacLabel[] = "\xC9\xFA\xD0\xA4\xA3\xBA";   // 生肖：
constexpr const char kTermLabel[] = "\xBD\xDA\xC6\xF8\xA3\xBA";     // 节气：
constexpr const char kColon[] = "\xA3\xBA";                          // ：

}  // namespace

// 9:05:07 gives " 9： 5：07": hours and minutes are padded with a blank.
std::string FormatClockText(WORD wHour, WORD wMinute, WORD wSecond) {
  char sz[64];
  if (wSecond >= 10) {
    std::snprintf(sz, sizeof(sz), "%2d%s%2d%s%2d", wHour, kColon, wMinute, kColon, wSecond);
  } else {
    std::snprintf(sz, sizeof(sz), "%2d%s%2d%s0%d", wHour, kColon, wMinute, kColon, wSecond);
  }
  return sz;
}

std::string FormatTodayText(WORD wYear, WORD wMonth, WORD wDay) {
  char sz[64];
  // 今天：%4d年%2d月%2d日
  std::snprintf(sz, sizeof(sz), "\xBD\xF1\xCC\xEC\xA3\xBA%4d\xC4\xEA%2d\xD4\xC2%2d\xC8\xD5", wYear, wMonth, wDay);
  return sz;
}

std::string FormatTermText(WORD wTerm) {
  std::string str = kTermLabel;
  // Names are looked up for 1 to 24 only; 0 or a larger index must not reach the table.
  if (wTerm >= 1 && wTerm <= 24) {
    str += ' ';
    str += SolarTermNames[wTerm];
  } else {
    // Wider than a blank and a two-character name, so it covers one.
    str += "      ";
  }
  return str;
}

UINT MsToNextSecond(const SYSTEMTIME& now) {
  // 250 ms gives 750 and 0 ms gives 1000, so the delay is 1 to 1000 and never zero.
  return now.wMilliseconds < 1000 ? 1000u - now.wMilliseconds : 1000u;
}

WORD ClampDay(WORD wYear, WORD wMonth, WORD wDay) {
  // Day 31 moved into April gives 30; a day that fits is returned unchanged.
  const WORD wLength = GetDaysInMonth(wYear, wMonth);
  return wDay > wLength ? wLength : wDay;
}

PanelTexts ComposePanelTexts(WORD wYear, WORD wMonth, WORD wDay, const SYSTEMTIME& now) {
  std::uint16_t nLunarYear = 0;
  std::uint16_t nLunarMonth = 0;
  std::uint16_t nLunarDay = 0;
  bool bLeap = false;
  const WORD wTerm = SolarToLunarEx(wYear, wMonth, wDay, &nLunarYear, &nLunarMonth, &nLunarDay, &bLeap);

  char szGanzhi[16] = {};
  FormatGanzhiYear(nLunarYear, szGanzhi);
  // The text is cut at its blank: the first 4 bytes, two GBK characters, are stem and branch, and
  // the 2 bytes after the blank are the animal. The std::min calls keep a shorter text in bounds,
  // and without a blank the animal is empty.
  const char* pBlank = std::strchr(szGanzhi, ' ');
  char szMonth[16] = {};
  FormatMonthName(nLunarMonth, szMonth, bLeap ? kLunarLeapMonth : kLunarMonth);
  char szDay[16] = {};
  FormatLunarDay(nLunarDay, szDay);

  PanelTexts t;
  t.m_ganzhi = {15, 60, std::string(szGanzhi, std::min<size_t>(4, std::strlen(szGanzhi)))};
  t.m_yearSign = {39, 60, kYearSign};
  t.m_lunar = {64, 60, std::string(szMonth) + szDay};
  t.m_zodiacLabel = {15, 85, kZodiacLabel};
  t.m_zodiac = {60, 85, pBlank != nullptr ? std::string(pBlank + 1, std::min<size_t>(2, std::strlen(pBlank + 1))) : ""};
  t.m_term = {15, 128, FormatTermText(wTerm)};
  t.m_today = {285, 245, FormatTodayText(now.wYear, now.wMonth, now.wDay)};
  t.m_clock = {420, 245, FormatClockText(now.wHour, now.wMinute, now.wSecond)};
  return t;
}
