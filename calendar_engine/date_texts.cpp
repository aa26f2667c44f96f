/*
 * Builds the Chinese names of years, months and days by copying two-byte GBK characters from
 * constant tables into the caller's buffer. Each formatter moves a write pointer along: PutChar
 * adds one character picked by index, PutText adds a whole constant, and both return the position
 * after what they wrote. The formatter then adds the closing NUL itself. Neither helper checks the
 * buffer's size or the index, so the formatters must keep indexes in range.
 */
#include "calendar_engine/date_texts.h"

#include <cstring>

namespace {

// Character tables; every character is two GBK bytes.
constexpr const char kStems[] = "\xBC\xD7\xD2\xD2\xB1\xFB\xB6\xA1\xCE\xEC\xBC\xBA\xB8\xFD\xD0\xC1\xC8\xC9\xB9\xEF";  // 甲乙丙丁戊己庚辛壬癸
constexpr const char kBranches[] =
    "\xD7\xD3\xB3\xF3\xD2\xFA\xC3\xAE\xB3\xBD\xCB\xC8\xCE\xE7\xCE\xB4\xC9\xEA\xD3\xCF\xD0\xE7\xBA\xA5";  // 子丑寅卯辰巳午未申酉戌亥
constexpr const char kAnimals[] =
    "\xCA\xF3\xC5\xA3\xBB\xA2\xCD\xC3\xC1\xFA\xC9\xDF\xC2\xED\xD1\xF2\xBA\xEF\xBC\xA6\xB9\xB7\xD6\xED";  // 鼠牛虎兔龙蛇马羊猴鸡狗猪
constexpr const char kMonthNumerals[] =
    "\xD5\xFD\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE";  // 正二三四五六七八九十
constexpr const char kDayNumerals[] =
    "\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5\xC1\xF9\xC6\xDF\xB0\xCB\xBE\xC5\xCA\xAE";  // 一二三四五六七八九十
constexpr const char kDayPrefixes[] = "\xB3\xF5\xCA\xAE\xD8\xA5";                    // 初十廿

constexpr const char kYear[] = "\xC4\xEA";             // 年
constexpr const char kMonth[] = "\xD4\xC2";            // 月
constexpr const char kFullWidthSpace[] = "\xA1\xA1";   // 　
constexpr const char kLeap[] = "\xC8\xF2";             // 闰
constexpr const char kFirstMonth[] = "\xA1\xA1\xD2\xBB\xD4\xC2";  // 　一月
constexpr const char kEleven[] = "\xCA\xAE\xD2\xBB";   // 十一
constexpr const char kTwelve[] = "\xCA\xAE\xB6\xFE";   // 十二
constexpr const char kWinter[] = "\xB6\xAC";           // 冬, the eleventh month
constexpr const char kLa[] = "\xC0\xB0";               // 腊, the twelfth month
constexpr const char kTwenty[] = "\xB6\xFE\xCA\xAE";   // 二十
constexpr const char kThirty[] = "\xC8\xFD\xCA\xAE";   // 三十

// Appends character `index` of a character table.
char* PutChar(char* out, const char* table, int index) {
  // Character 3, for example, is bytes 6 and 7 of the table.
  out[0] = table[2 * index];
  out[1] = table[2 * index + 1];
  return out + 2;
}

char* PutText(char* out, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n);
  return out + n;
}

}  // namespace

void FormatGanzhiYear(std::uint16_t lunarYear, char* buffer) {
  // Year 4 began a sixty-year cycle, so it maps to stem 0 and branch 0. For 2020, k is 2016, which
  // gives stem 6 and branch 0: "庚子 鼠年".
  const int k = static_cast<int>(lunarYear) - 4;
  // k is negative for years 0 to 3, and so is its remainder; adding 10 and reducing again brings
  // the index back to 0 to 9.
  const int stem = ((k % 10) + 10) % 10;
  const int branch = ((k % 12) + 12) % 12;
  char* p = PutChar(buffer, kStems, stem);
  p = PutChar(p, kBranches, branch);
  *p++ = ' ';
  p = PutChar(p, kAnimals, branch);
  p = PutText(p, kYear);
  *p = '\0';
}

void FormatMonthName(std::uint16_t month, char* buffer, int flag) {
  char* p = buffer;
  if (month < 1) {
    *p = '\0';
    return;
  }
  if (flag == kLunarLeapMonth) {
    p = PutText(p, kLeap);
    if (month <= 10) {
      p = PutChar(p, kMonthNumerals, month - 1);
    } else {
      // One character each, so that with 闰 and 月 the name stays at three characters.
      p = PutText(p, month == 11 ? kWinter : kLa);
    }
    p = PutText(p, kMonth);
  } else if (flag == kGregorianMonth && month == 1) {
    // The numeral table starts with 正, which only lunar months use, so Gregorian January has its
    // own text.
    p = PutText(p, kFirstMonth);
  } else if (month <= 10) {
    // The wide space pads these names to the 6 bytes of 十一月 and 十二月.
    p = PutText(p, kFullWidthSpace);
    p = PutChar(p, kMonthNumerals, month - 1);
    p = PutText(p, kMonth);
  } else {
    p = PutText(p, month == 11 ? kEleven : kTwelve);
    p = PutText(p, kMonth);
  }
  *p = '\0';
}

void FormatLunarDay(std::uint16_t day, char* buffer) {
  char* p = buffer;
  // The general rule below would turn 20 into 十十 and 30 into 廿十.
  if (day == 20) {
    p = PutText(p, kTwenty);
  } else if (day == 30) {
    p = PutText(p, kThirty);
  } else if (day >= 1 && day <= 29) {
    // Day 10 gives prefix 0 and numeral 9, 初十; day 15 gives 1 and 4, 十五.
    p = PutChar(p, kDayPrefixes, (day - 1) / 10);
    p = PutChar(p, kDayNumerals, (day - 1) % 10);
  }
  *p = '\0';
}
