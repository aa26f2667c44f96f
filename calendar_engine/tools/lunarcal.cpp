// lunarcal: the calendar engine in a terminal.
//
//   lunarcal                    today's line
//   lunarcal YYYY-MM-DD         that day's line
//   lunarcal YYYY-MM            the month as a grid with lunar day names
//   lunarcal --dump FROM TO     one line per day: YYYY-MM-DD LY LM LD LEAP TERM
#include <cstdio>
#include <ctime>
#include <string>

#include "calendar_engine.h"
#include "gbk_to_utf8.h"

namespace {

struct Date {
  std::uint16_t year = 0, month = 0, day = 0;
};

constexpr const char* kRange = "supported dates are 1901-01-01 to 2050-12-31";
const char* const kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

bool ParseNumber(const std::string& s, std::size_t pos, std::size_t len, int* out) {
  if (pos + len > s.size()) return false;
  int v = 0;
  for (std::size_t i = pos; i < pos + len; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  *out = v;
  return true;
}

// "YYYY-MM-DD" (wantDay) or "YYYY-MM"; false when malformed or unsupported.
bool ParseDate(const std::string& s, bool wantDay, Date* d) {
  int y = 0, m = 0, day = 1;
  if (s.size() != (wantDay ? 10u : 7u) || s[4] != '-' || !ParseNumber(s, 0, 4, &y) || !ParseNumber(s, 5, 2, &m))
    return false;
  if (wantDay && (s[7] != '-' || !ParseNumber(s, 8, 2, &day))) return false;
  if (m < 1 || m > 12) return false;
  d->year = static_cast<std::uint16_t>(y);
  d->month = static_cast<std::uint16_t>(m);
  d->day = static_cast<std::uint16_t>(day);
  return IsSupportedDate(d->year, d->month, d->day);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "lunarcal: %s: %s\n", what.c_str(), kRange);
  return 2;
}

// The lunar month name without the padding full-width space.
std::string LunarMonthText(std::uint16_t month, bool leap) {
  char buf[8];
  FormatMonthName(month, buf, leap ? kLunarLeapMonth : kLunarMonth);
  std::string s = GbkToUtf8(buf);
  const std::string pad = "\xE3\x80\x80";  // U+3000
  if (s.compare(0, pad.size(), pad) == 0) s.erase(0, pad.size());
  return s;
}

std::string LunarDayText(std::uint16_t day) {
  char buf[8];
  FormatLunarDay(day, buf);
  return GbkToUtf8(buf);
}

void PrintDay(const Date& d) {
  std::uint16_t ly, lm, ld;
  bool leap = false;
  const std::uint16_t term = SolarToLunarEx(d.year, d.month, d.day, &ly, &lm, &ld, &leap);
  char year[16];
  FormatGanzhiYear(ly, year);
  std::printf("%04d-%02d-%02d %s  %s  %s%s", d.year, d.month, d.day, kWeekdays[GetDayOfWeek(d.year, d.month, d.day)],
              GbkToUtf8(year).c_str(), LunarMonthText(lm, leap).c_str(), LunarDayText(ld).c_str());
  if (term != 0) std::printf("  %s", GbkToUtf8(SolarTermNames[term]).c_str());
  std::printf("\n");
}

// Each cell is 8 terminal columns; a Chinese character takes two.
void PrintMonth(const Date& d) {
  std::printf("%20s%04d-%02d\n", "", d.year, d.month);
  std::printf("  日      一      二      三      四      五      六\n");
  const int first = GetDayOfWeek(d.year, d.month, 1);
  const int days = GetDaysInMonth(d.year, d.month);
  for (int start = 1 - first; start <= days; start += 7) {
    std::string numbers, names;
    for (int i = 0; i < 7; ++i) {
      const int day = start + i;
      if (day < 1 || day > days) {
        numbers += "        ";
        names += "        ";
        continue;
      }
      char num[16];
      std::snprintf(num, sizeof num, "  %2d    ", day);
      numbers += num;
      std::uint16_t ly, lm, ld;
      bool leap = false;
      SolarToLunarEx(d.year, d.month, static_cast<std::uint16_t>(day), &ly, &lm, &ld, &leap);
      const std::string name = ld == 1 ? LunarMonthText(lm, leap) : LunarDayText(ld);
      const int width = static_cast<int>(name.size() / 3) * 2;
      names += " " + name + std::string(static_cast<std::size_t>(7 - width), ' ');
    }
    std::printf("%s\n%s\n", numbers.c_str(), names.c_str());
  }
}

int Dump(const Date& from, const Date& to) {
  const std::int32_t a = DaysBetween(from.year, from.month, from.day, 1901, 1, 1);
  const std::int32_t b = DaysBetween(to.year, to.month, to.day, 1901, 1, 1);
  Date d = from;
  for (std::int32_t n = a; n <= b; ++n) {
    std::uint16_t ly, lm, ld;
    bool leap = false;
    const std::uint16_t term = SolarToLunarEx(d.year, d.month, d.day, &ly, &lm, &ld, &leap);
    std::printf("%04d-%02d-%02d %d %d %d %d %d\n", d.year, d.month, d.day, ly, lm, ld, leap ? 1 : 0, term);
    if (++d.day > GetDaysInMonth(d.year, d.month)) {
      d.day = 1;
      if (++d.month > 12) {
        d.month = 1;
        ++d.year;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    Date today{static_cast<std::uint16_t>(tm.tm_year + 1900), static_cast<std::uint16_t>(tm.tm_mon + 1),
               static_cast<std::uint16_t>(tm.tm_mday)};
    if (!IsSupportedDate(today.year, today.month, today.day)) return Fail("today lies outside the tables");
    PrintDay(today);
    return 0;
  }
  const std::string first = argv[1];
  if (first == "--dump") {
    Date from, to;
    if (argc != 4) return Fail("usage: lunarcal --dump YYYY-MM-DD YYYY-MM-DD");
    if (!ParseDate(argv[2], true, &from)) return Fail(std::string("invalid date '") + argv[2] + "'");
    if (!ParseDate(argv[3], true, &to)) return Fail(std::string("invalid date '") + argv[3] + "'");
    return Dump(from, to);
  }
  if (argc != 2) return Fail("usage: lunarcal [YYYY-MM-DD | YYYY-MM | --dump FROM TO]");
  Date d;
  if (ParseDate(first, true, &d)) {
    PrintDay(d);
    return 0;
  }
  if (ParseDate(first, false, &d)) {
    PrintMonth(d);
    return 0;
  }
  return Fail("invalid date '" + first + "'");
}
