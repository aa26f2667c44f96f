/*
 * Converts between std::tm and SYSTEMTIME field by field, and reads the local clock through the
 * first of these conversions.
 */
#include "platform/system/system_time.h"

#include <chrono>

void SystemTimeFromTm(const std::tm& tm, int nMilliseconds, SYSTEMTIME* pTime) {
  // tm counts years from 1900 and months from 0: tm_year 124 and tm_mon 1 become 2024 and 2.
  pTime->wYear = static_cast<WORD>(tm.tm_year + 1900);
  pTime->wMonth = static_cast<WORD>(tm.tm_mon + 1);
  pTime->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
  pTime->wDay = static_cast<WORD>(tm.tm_mday);
  pTime->wHour = static_cast<WORD>(tm.tm_hour);
  pTime->wMinute = static_cast<WORD>(tm.tm_min);
  pTime->wSecond = static_cast<WORD>(tm.tm_sec);
  pTime->wMilliseconds = static_cast<WORD>(nMilliseconds);
}

std::tm TmFromSystemTime(const SYSTEMTIME& time) {
  std::tm tm{};
  tm.tm_year = time.wYear - 1900;
  tm.tm_mon = time.wMonth - 1;
  tm.tm_mday = time.wDay;
  tm.tm_hour = time.wHour;
  tm.tm_min = time.wMinute;
  tm.tm_sec = time.wSecond;
  // A negative value lets mktime work out itself whether daylight saving applies.
  tm.tm_isdst = -1;
  return tm;
}

void GetRealLocalTime(SYSTEMTIME* pTime) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  // Taken from the same reading as the seconds, so the two cannot straddle a second's change.
  const auto nMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  SystemTimeFromTm(tm, static_cast<int>(nMs), pTime);
}
