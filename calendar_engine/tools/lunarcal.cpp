// lunarcal: the calendar engine in a terminal.
//
//   lunarcal                          today's line
//   lunarcal YYYY-MM-DD               that day's line
//   lunarcal YYYY-MM                  the month as a grid with lunar day names
//   lunarcal MONTH YEAR               the same, as cal takes it (lunarcal 2 2026)
//   lunarcal YEAR                     the twelve months of the year, as cal takes it
//   lunarcal --dump FROM TO           one line per day: YYYY-MM-DD LY LM LD LEAP TERM FESTIVAL
//   lunarcal --ics FROM TO [--what L] an iCalendar file on standard output
//   lunarcal --help                   the usage
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/festivals.h"
#include "platform/system/gbk_codec.h"
#include "calendar_engine/tools/ics_export.h"

namespace {

using Date = CivilDate;

constexpr const char* kRange = "supported dates are 1901-01-01 to 2050-12-31";
const char* const kWeekdays[7] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};

constexpr const char* kUsage =
    "usage: lunarcal [YYYY-MM-DD | YYYY-MM | MONTH YEAR | YEAR | --dump FROM TO | --ics FROM TO [--what LIST] |\n"
    "                 --help]\n"
    "\n"
    "  lunarcal                  today's line\n"
    "  lunarcal 2020-05-23       one day: weekday, lunar year, month and day, solar term, festival\n"
    "  lunarcal 2020-05          the month as a grid with lunar day names; * marks a festival\n"
    "  lunarcal 5 2020           the same month, as cal takes it\n"
    "  lunarcal 2020             the twelve months of the year, as cal takes it\n"
    "  lunarcal --dump 2020-05-01 2020-05-31\n"
    "                            one line per day: YYYY-MM-DD LY LM LD LEAP TERM FESTIVAL\n"
    "  lunarcal --ics 2024-01-01 2024-12-31 --what days,terms,festivals > lunar.ics\n"
    "                            an iCalendar file of all-day events for desktop calendars;\n"
    "                            --what takes any of days, terms, festivals (all by default);\n"
    "                            SOURCE_DATE_EPOCH, when set, gives the DTSTAMP of every event\n"
    "\n"
    "Dates run from 1901-01-01 to 2050-12-31.\n";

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

// A number as cal takes it: one to four digits, nothing else.
bool ParseCalNumber(const std::string& s, int* out) {
  return !s.empty() && s.size() <= 4 && ParseNumber(s, 0, s.size(), out);
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "lunarcal: %s\n", what.c_str());
  return 2;
}

int FailDate(const std::string& what) { return Fail(what + ": " + kRange); }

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

// "庚子年": the stem and branch of the year text, without the animal.
std::string GanzhiYearText(std::uint16_t lunarYear) {
  char buf[16];
  FormatGanzhiYear(lunarYear, buf);
  return GbkToUtf8(std::string(buf, 4)) + "年";
}

// Terminal columns of UTF-8 text: East Asian characters (three bytes and
// more) take two, the rest one.
int DisplayWidth(const std::string& s) {
  int width = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    width += len >= 3 ? 2 : 1;
    i += len;
  }
  return width;
}

void PrintDay(const Date& d) {
  std::uint16_t ly, lm, ld;
  bool leap = false;
  const std::uint16_t term = SolarToLunarEx(d.year, d.month, d.day, &ly, &lm, &ld, &leap);
  const std::uint16_t festival = GetFestival(d.year, d.month, d.day);
  char year[16];
  FormatGanzhiYear(ly, year);
  std::printf("%04d-%02d-%02d %s  %s  %s%s", d.year, d.month, d.day, kWeekdays[GetDayOfWeek(d.year, d.month, d.day)],
              GbkToUtf8(year).c_str(), LunarMonthText(lm, leap).c_str(), LunarDayText(ld).c_str());
  if (term != 0) std::printf("  %s", GbkToUtf8(SolarTermNames[term]).c_str());
  // 清明 and 冬至 are already there as the term.
  if (festival != kNoFestival && GetFestivalSolarTerm(festival) == 0) std::printf("  %s", FestivalNamesUtf8[festival]);
  std::printf("\n");
}

// "2020年5月  庚子年 四月 · 闰四月": the month and the lunar months it spans,
// each lunar year named where it begins.
std::string MonthHeading(const Date& d) {
  std::string heading = std::to_string(d.year) + "年" + std::to_string(d.month) + "月 ";
  const int days = GetDaysInMonth(d.year, d.month);
  std::uint16_t lastYear = 0, lastMonth = 0;
  bool lastLeap = false;
  for (int day = 1; day <= days; ++day) {
    std::uint16_t ly, lm, ld;
    bool leap = false;
    SolarToLunarEx(d.year, d.month, static_cast<std::uint16_t>(day), &ly, &lm, &ld, &leap);
    if (day > 1 && ly == lastYear && lm == lastMonth && leap == lastLeap) continue;
    heading += day == 1 ? " " : " · ";
    if (ly != lastYear) heading += GanzhiYearText(ly) + " ";
    heading += LunarMonthText(lm, leap);
    lastYear = ly;
    lastMonth = lm;
    lastLeap = leap;
  }
  return heading;
}

// Each cell is 8 terminal columns; a Chinese character takes two. A festival
// day carries a * after its number and is named under the grid.
void PrintMonth(const Date& d) {
  constexpr int kGridWidth = 56;
  const std::string heading = MonthHeading(d);
  const int indent = (kGridWidth - DisplayWidth(heading)) / 2;
  std::printf("%*s%s\n", indent > 0 ? indent : 0, "", heading.c_str());
  std::printf("  日      一      二      三      四      五      六\n");
  const int first = GetDayOfWeek(d.year, d.month, 1);
  const int days = GetDaysInMonth(d.year, d.month);
  std::vector<std::string> legend;
  for (int start = 1 - first; start <= days; start += 7) {
    std::string numbers, names;
    for (int i = 0; i < 7; ++i) {
      const int day = start + i;
      if (day < 1 || day > days) {
        numbers += "        ";
        names += "        ";
        continue;
      }
      const std::uint16_t festival = GetFestival(d.year, d.month, static_cast<std::uint16_t>(day));
      char num[16];
      std::snprintf(num, sizeof num, "  %2d%c   ", day, festival != kNoFestival ? '*' : ' ');
      numbers += num;
      if (festival != kNoFestival) legend.push_back(std::to_string(day) + "日 " + FestivalNamesUtf8[festival]);
      std::uint16_t ly, lm, ld;
      bool leap = false;
      SolarToLunarEx(d.year, d.month, static_cast<std::uint16_t>(day), &ly, &lm, &ld, &leap);
      const std::string name = ld == 1 ? LunarMonthText(lm, leap) : LunarDayText(ld);
      const int width = DisplayWidth(name);
      names += " " + name + std::string(static_cast<std::size_t>(7 - width), ' ');
    }
    std::printf("%s\n%s\n", numbers.c_str(), names.c_str());
  }
  if (!legend.empty()) {
    std::printf("\n");
    for (const std::string& line : legend) std::printf("  * %s\n", line.c_str());
  }
}

// cal's order of arguments: "MONTH YEAR", or "YEAR" (month 0) for the
// whole year. False, with the reason, when malformed or unsupported.
bool ParseCalArguments(int count, char** args, int* year, int* month, std::string* why) {
  *month = 0;
  if (count == 2 && !ParseCalNumber(args[0], month)) {
    *why = std::string("invalid month '") + args[0] + "'";
    return false;
  }
  if (count == 2 && (*month < 1 || *month > 12)) {
    *why = std::string("invalid month '") + args[0] + "': months are 1 to 12";
    return false;
  }
  const char* yearText = args[count - 1];
  if (!ParseCalNumber(yearText, year) || !IsSupportedDate(static_cast<std::uint16_t>(*year), 1, 1)) {
    *why = std::string("invalid year '") + yearText + "': " + kRange;
    return false;
  }
  return true;
}

int PrintCalForm(int count, char** args) {
  int year = 0, month = 0;
  std::string why;
  if (!ParseCalArguments(count, args, &year, &month, &why)) return Fail(why);
  const int first = month != 0 ? month : 1;
  const int last = month != 0 ? month : 12;
  for (int m = first; m <= last; ++m) {
    if (m != first) std::printf("\n");
    PrintMonth(Date{static_cast<std::uint16_t>(year), static_cast<std::uint16_t>(m), 1});
  }
  return 0;
}

int Dump(const Date& from, const Date& to) {
  const std::int32_t a = DaysBetween(from.year, from.month, from.day, 1901, 1, 1);
  const std::int32_t b = DaysBetween(to.year, to.month, to.day, 1901, 1, 1);
  Date d = from;
  for (std::int32_t n = a; n <= b; ++n, d = NextDay(d)) {
    std::uint16_t ly, lm, ld;
    bool leap = false;
    const std::uint16_t term = SolarToLunarEx(d.year, d.month, d.day, &ly, &lm, &ld, &leap);
    std::printf("%04d-%02d-%02d %d %d %d %d %d %d\n", d.year, d.month, d.day, ly, lm, ld, leap ? 1 : 0, term,
                GetFestival(d.year, d.month, d.day));
  }
  return 0;
}

// DTSTAMP from SOURCE_DATE_EPOCH (seconds since 1970, for reproducible
// files), else from the clock. False when the variable is malformed.
bool IcsStamp(std::string* stamp) {
  const char* env = std::getenv("SOURCE_DATE_EPOCH");
  std::int64_t seconds = 0;
  if (env && *env) {
    if (std::strlen(env) > 12) return false;
    for (const char* p = env; *p; ++p) {
      if (*p < '0' || *p > '9') return false;
      seconds = seconds * 10 + (*p - '0');
    }
  } else {
    seconds = static_cast<std::int64_t>(std::time(nullptr));
  }
  return FormatIcsTimestamp(seconds, stamp);
}

int Ics(int argc, char** argv) {
  constexpr const char* kIcsUsage = "usage: lunarcal --ics YYYY-MM-DD YYYY-MM-DD [--what days,terms,festivals]";
  if (argc != 4 && argc != 6) return Fail(kIcsUsage);
  IcsContent content{true, true, true};
  if (argc == 6) {
    if (std::strcmp(argv[4], "--what") != 0) return Fail(kIcsUsage);
    std::string bad;
    if (!ParseIcsContent(argv[5], &content, &bad))
      return Fail("unknown --what word '" + bad + "': the words are days, terms, festivals");
  }
  Date from, to;
  if (!ParseDate(argv[2], true, &from)) return FailDate(std::string("invalid date '") + argv[2] + "'");
  if (!ParseDate(argv[3], true, &to)) return FailDate(std::string("invalid date '") + argv[3] + "'");
  if (DaysBetween(to.year, to.month, to.day, from.year, from.month, from.day) < 0)
    return Fail(std::string("reversed range: ") + argv[3] + " is before " + argv[2]);
  std::string stamp;
  if (!IcsStamp(&stamp)) return Fail("SOURCE_DATE_EPOCH is not a number of seconds between 1970 and 9999");
  std::string file;
  if (!WriteLunarIcs(from, to, content, stamp, &file)) return Fail("nothing to export");
  // One write, so that a failure leaves the exit status to say so.
  if (std::fwrite(file.data(), 1, file.size(), stdout) != file.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "lunarcal: cannot write the calendar: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

int Run(int argc, char** argv) {
  if (argc == 1) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    Date today{static_cast<std::uint16_t>(tm.tm_year + 1900), static_cast<std::uint16_t>(tm.tm_mon + 1),
               static_cast<std::uint16_t>(tm.tm_mday)};
    if (!IsSupportedDate(today.year, today.month, today.day)) return FailDate("today lies outside the tables");
    PrintDay(today);
    return 0;
  }
  const std::string first = argv[1];
  if (first == "--help" || first == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--ics") return Ics(argc, argv);
  if (first == "--dump") {
    Date from, to;
    if (argc != 4) return Fail("usage: lunarcal --dump YYYY-MM-DD YYYY-MM-DD");
    if (!ParseDate(argv[2], true, &from)) return FailDate(std::string("invalid date '") + argv[2] + "'");
    if (!ParseDate(argv[3], true, &to)) return FailDate(std::string("invalid date '") + argv[3] + "'");
    return Dump(from, to);
  }
  if (argc == 3 || (argc == 2 && first.find('-') == std::string::npos)) return PrintCalForm(argc - 1, argv + 1);
  if (argc != 2)
    return Fail("usage: lunarcal [YYYY-MM-DD | YYYY-MM | MONTH YEAR | YEAR | --dump FROM TO | --ics FROM TO | --help]");
  Date d;
  if (ParseDate(first, true, &d)) {
    PrintDay(d);
    return 0;
  }
  if (ParseDate(first, false, &d)) {
    PrintMonth(d);
    return 0;
  }
  return FailDate("invalid date '" + first + "'");
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe is an error to report, not a signal that ends the
  // program without a word.
  std::signal(SIGPIPE, SIG_IGN);
  const int nStatus = Run(argc, argv);
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    if (nStatus == 0) std::fprintf(stderr, "lunarcal: cannot write the output: %s\n", std::strerror(errno));
    return nStatus == 0 ? 1 : nStatus;
  }
  return nStatus;
}
