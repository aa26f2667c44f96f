/*
 * Sends calendar times through TmFromSystemTime, timegm, gmtime_r and SystemTimeFromTm, and
 * expects each field back unchanged. Both C library calls work in UTC, so the result does not
 * depend on the machine's time zone.
 */
#include "platform/system/system_time.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  int nYear, nMonth, nDay, nHour, nMinute, nSecond, nMs, nDayOfWeek;
};

// Leap day, the first and last moments of years, a date before 1970.
const Case kCases[] = {
    {2024, 2, 29, 13, 5, 9, 250, 4},
    {2000, 1, 1, 0, 0, 0, 0, 6},
    {2049, 12, 31, 23, 59, 59, 999, 5},
    {1901, 3, 1, 12, 0, 0, 1, 5},
};

TEST(SystemTime, FromTheBrokenDownTimeOfAMomentAndBack) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.nYear << "-" << c.nMonth << "-" << c.nDay);
    // The day of the week goes in as 0, so the value checked at the end must come from the
    // conversion. std::tm has no milliseconds, which is why nMs is handed separately to
    // SystemTimeFromTm.
    SYSTEMTIME st{static_cast<WORD>(c.nYear),   static_cast<WORD>(c.nMonth),  0,
                  static_cast<WORD>(c.nDay),    static_cast<WORD>(c.nHour),   static_cast<WORD>(c.nMinute),
                  static_cast<WORD>(c.nSecond), static_cast<WORD>(c.nMs)};
    std::tm tm = TmFromSystemTime(st);
    const std::time_t t = timegm(&tm);  // also fills in the day of the week
    std::tm back{};
    ASSERT_NE(gmtime_r(&t, &back), nullptr);
    SYSTEMTIME got{};
    SystemTimeFromTm(back, c.nMs, &got);
    EXPECT_EQ(got.wYear, c.nYear);
    EXPECT_EQ(got.wMonth, c.nMonth);
    EXPECT_EQ(got.wDay, c.nDay);
    EXPECT_EQ(got.wHour, c.nHour);
    EXPECT_EQ(got.wMinute, c.nMinute);
    EXPECT_EQ(got.wSecond, c.nSecond);
    EXPECT_EQ(got.wMilliseconds, c.nMs);
    EXPECT_EQ(got.wDayOfWeek, c.nDayOfWeek);
  }
}

}  // namespace
