// Conversions between the C library's broken-down time and SYSTEMTIME, and
// the local wall-clock time now, for the drivers' clocks.
#pragma once

#include <ctime>

#include "platform/base/win_types.h"

// *pTime from a broken-down time (as localtime_r or gmtime_r give it) and
// the milliseconds of its second.
void SystemTimeFromTm(const std::tm& tm, int nMilliseconds, SYSTEMTIME* pTime);
// The broken-down time of *pTime (day of the week and of the year unset),
// as timegm and mktime take it.
std::tm TmFromSystemTime(const SYSTEMTIME& time);
// The computer's local time now.
void GetRealLocalTime(SYSTEMTIME* pTime);
