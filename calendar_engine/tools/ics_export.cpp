/*
 * Builds an iCalendar text in memory, walking a range of days once and appending up to three
 * events for each. WriteLunarIcs checks its arguments, writes the calendar header, then asks the
 * engine for each day's lunar date, term and festival. Each event is put together by BeginEvent, a
 * key written by the caller, EventDates and EndEvent, in that order, since each call continues the
 * text the last one left. The engine's GBK names come from a table converted on first use. The
 * parsing, timestamp, folding and escaping helpers hold no state.
 */
#include "calendar_engine/tools/ics_export.h"

#include <ctime>

#include "calendar_engine/calendar_engine.h"
#include "calendar_engine/festivals.h"
#include "platform/system/gbk_codec.h"

namespace {

constexpr std::size_t kMaxLineOctets = 75;

constexpr std::string_view kDaysCategory = "农历";
constexpr std::string_view kTermsCategory = "节气";
constexpr std::string_view kFestivalsCategory = "节日";

// The engine's names in UTF-8, converted once: lunar months (ordinary and
// leap, without the full-width padding), lunar days and solar terms.
struct Utf8Names {
  // The first index is 1 for a leap month. Slot 0 of the month, day and term arrays stays empty,
  // so the engine's numbers, which start at 1, index them directly.
  std::string months[2][13];
  std::string days[31];
  std::string terms[25];

  Utf8Names() {
    const std::string pad = "\xE3\x80\x80";  // U+3000, the padding of one-numeral months
    char buf[16];
    for (int leap = 0; leap < 2; ++leap) {
      for (std::uint16_t m = 1; m <= 12; ++m) {
        FormatMonthName(m, buf, leap ? kLunarLeapMonth : kLunarMonth);
        std::string s = GbkToUtf8(buf);
        if (s.compare(0, pad.size(), pad) == 0) s.erase(0, pad.size());
        months[leap][m] = s;
      }
    }
    for (std::uint16_t d = 1; d <= 30; ++d) {
      FormatLunarDay(d, buf);
      days[d] = GbkToUtf8(buf);
    }
    for (int t = 1; t <= 24; ++t) terms[t] = GbkToUtf8(SolarTermNames[t]);
  }
};

const Utf8Names& Names() {
  // Built on the first call and shared by later ones, so the conversions run once per process.
  static const Utf8Names names;
  return names;
}

// Fills buf from the right, so short values get leading zeros: 7 at width 2 gives "07". The width
// must not pass the 8 bytes of buf, and digits beyond the width are dropped.
void PutDigits(std::string* out, unsigned value, int width) {
  char buf[8];
  for (int i = width - 1; i >= 0; --i) {
    buf[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out->append(buf, static_cast<std::size_t>(width));
}

void PutDate(std::string* out, const CivilDate& d) {
  PutDigits(out, d.year, 4);
  PutDigits(out, d.month, 2);
  PutDigits(out, d.day, 2);
}

// Every event: its UID (the caller writes the key between the two calls),
// stamp and day, summary and categories. The lines are short and the texts
// hold no character that needs escaping, so none is folded or escaped.
void BeginEvent(std::string* out) { out->append("BEGIN:VEVENT\r\nUID:"); }

// Ends the UID line the caller left open, so it must follow the key directly. DTEND is exclusive
// in iCalendar, which is why a one-day event ends on the next day. The stamp line brings its own
// CRLF.
void EventDates(std::string* out, const CivilDate& day, const CivilDate& next, std::string_view stampLine) {
  out->append("@lunarcal\r\n");
  out->append(stampLine);
  out->append("DTSTART;VALUE=DATE:");
  PutDate(out, day);
  out->append("\r\nDTEND;VALUE=DATE:");
  PutDate(out, next);
  out->append("\r\n");
}

void EndEvent(std::string* out, std::string_view summary, std::string_view categories) {
  out->append("SUMMARY:");
  out->append(summary);
  out->append("\r\nCATEGORIES:");
  out->append(categories);
  out->append("\r\nTRANSP:TRANSPARENT\r\nEND:VEVENT\r\n");
}

std::string CalendarName(const IcsContent& content) {
  std::string name;
  auto add = [&name](std::string_view part) {
    if (!name.empty()) name += " · ";
    name += part;
  };
  if (content.days) add("农历");
  if (content.terms) add("二十四节气");
  if (content.festivals) add("传统节日");
  return name;
}

bool InRange(const CivilDate& d) { return IsSupportedDate(d.year, d.month, d.day); }

// Days since 1901-01-01, which itself is 0; lets a range be compared and counted as plain
// integers.
std::int32_t DayIndex(const CivilDate& d) { return DaysBetween(d.year, d.month, d.day, 1901, 1, 1); }

}  // namespace

bool ParseIcsContent(std::string_view list, IcsContent* content, std::string* badWord) {
  // Words are collected in a local copy, so *content keeps its old value when a later word is
  // unknown. A repeated word changes nothing.
  IcsContent parsed;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view word =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (word == "days") {
      parsed.days = true;
    } else if (word == "terms") {
      parsed.terms = true;
    } else if (word == "festivals") {
      parsed.festivals = true;
    } else {
      if (badWord) *badWord = std::string(word);
      return false;
    }
    if (comma == std::string_view::npos) break;
    // After a trailing comma start equals the list's size, so "days," yields an empty last word
    // and is refused.
    start = comma + 1;
  }
  *content = parsed;
  return true;
}

bool FormatIcsTimestamp(std::int64_t seconds, std::string* out) {
  constexpr std::int64_t kLastSecond = 253402300799;  // 9999-12-31T23:59:59Z
  // The bounds keep the year within the four digits written below.
  if (seconds < 0 || seconds > kLastSecond) return false;
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  if (!gmtime_r(&t, &tm)) return false;
  std::string s;
  // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
  PutDigits(&s, static_cast<unsigned>(tm.tm_year + 1900), 4);
  PutDigits(&s, static_cast<unsigned>(tm.tm_mon + 1), 2);
  PutDigits(&s, static_cast<unsigned>(tm.tm_mday), 2);
  s += 'T';
  PutDigits(&s, static_cast<unsigned>(tm.tm_hour), 2);
  PutDigits(&s, static_cast<unsigned>(tm.tm_min), 2);
  PutDigits(&s, static_cast<unsigned>(tm.tm_sec), 2);
  s += 'Z';
  *out = s;
  return true;
}

// The first piece may hold 75 octets and later ones 74. A line of 160 ASCII characters becomes
// pieces of 75, 74 and 11, the last two behind a space.
void AppendFoldedLine(std::string* out, std::string_view line) {
  std::size_t room = kMaxLineOctets;
  while (line.size() > room) {
    // Step back from the limit to the start of a character: UTF-8
    // continuation bytes are 10xxxxxx.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
    if (cut == 0) cut = room;  // not UTF-8: cut where the limit is
    out->append(line.substr(0, cut));
    out->append("\r\n ");
    line.remove_prefix(cut);
    room = kMaxLineOctets - 1;  // the leading space counts
  }
  out->append(line);
  out->append("\r\n");
}

std::string EscapeIcsText(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\': s += "\\\\"; break;
      case ';': s += "\\;"; break;
      case ',': s += "\\,"; break;
      case '\n': s += "\\n"; break;
      // Dropping the carriage return turns a CRLF into a single escaped newline.
      case '\r': break;
      default: s += c;
    }
  }
  return s;
}

bool WriteLunarIcs(const CivilDate& from, const CivilDate& to, const IcsContent& content, std::string_view dtstamp,
                   std::string* out) {
  if (!InRange(from) || !InRange(to)) return false;
  const std::int32_t first = DayIndex(from);
  const std::int32_t last = DayIndex(to);
  // All refusals come before the first append, so *out is untouched when the result is false.
  if (first > last || !(content.days || content.terms || content.festivals)) return false;

  const Utf8Names& names = Names();
  const std::int32_t count = last - first + 1;
  // About 200 bytes an event: one a day, and a term or festival on one day in ten.
  out->reserve(out->size() + 1024 + static_cast<std::size_t>(count) * (content.days ? 200 : 0) +
               static_cast<std::size_t>(count) / 10 * 200);

  out->append("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Photoloom tools//lunarcal//ZH\r\n"
              "CALSCALE:GREGORIAN\r\nMETHOD:PUBLISH\r\n");
  AppendFoldedLine(out, "X-WR-CALNAME:" + EscapeIcsText(CalendarName(content)));

  const std::string stampLine = "DTSTAMP:" + std::string(dtstamp) + "\r\n";
  // This comma separates two category values, so it must stay unescaped.
  const std::string termAndFestival = std::string(kTermsCategory) + "," + std::string(kFestivalsCategory);
  std::string summary;
  CivilDate day = from;
  for (std::int32_t n = first; n <= last; ++n) {
    // Also computed for the last day: for 2050-12-31 it gives 2051-01-01, which serves only as
    // DTEND and is never looked up in the tables.
    const CivilDate next = NextDay(day);
    std::uint16_t ly, lm, ld;
    bool leap = false;
    const std::uint16_t term = SolarToLunarEx(day.year, day.month, day.day, &ly, &lm, &ld, &leap);
    // Without festivals in the content this stays kNoFestival, which also makes festivalIsTerm
    // false and leaves a term with its own category alone.
    const std::uint16_t festival = content.festivals ? GetFestival(day.year, day.month, day.day) : kNoFestival;

    if (content.days) {
      BeginEvent(out);
      PutDate(out, day);
      // Completes a key such as 20240210-lunar-day; there is one such event per civil day, so the
      // date is enough.
      out->append("-lunar-day");
      EventDates(out, day, next, stampLine);
      summary = names.months[leap ? 1 : 0][lm];
      summary += names.days[ld];
      EndEvent(out, summary, kDaysCategory);
    }
    // A festival that is a solar term (清明, 冬至) shares the term's event
    // when both are exported, rather than showing the same name twice.
    const bool festivalIsTerm = festival != kNoFestival && GetFestivalSolarTerm(festival) != 0;
    if (content.terms && term != 0) {
      BeginEvent(out);
      // Terms are keyed by civil year and term number, unlike festivals, which take the lunar
      // year.
      PutDigits(out, day.year, 4);
      out->append("-term-");
      PutDigits(out, term, 2);
      EventDates(out, day, next, stampLine);
      EndEvent(out, names.terms[term], festivalIsTerm ? std::string_view(termAndFestival) : kTermsCategory);
    }
    // With festivals but no terms exported, a festival that is a term still gets its own event
    // here; with both, the branch above has already written it.
    if (festival != kNoFestival && !(festivalIsTerm && content.terms)) {
      BeginEvent(out);
      // The lunar year is used because its last weeks reach into the next civil year: a festival
      // falling there could come twice in one civil year, and the two would then share a UID.
      PutDigits(out, ly, 4);
      out->append("-festival-");
      PutDigits(out, festival, 2);
      EventDates(out, day, next, stampLine);
      EndEvent(out, FestivalNamesUtf8[festival], kFestivalsCategory);
    }
    day = next;
  }
  out->append("END:VCALENDAR\r\n");
  return true;
}

CivilDate NextDay(CivilDate d) {
  // The day is raised first and then checked against the month it came from: 2023-12-31 becomes
  // day 32, then month 13, then 2024-01-01.
  if (++d.day > GetDaysInMonth(d.year, d.month)) {
    d.day = 1;
    if (++d.month > 12) {
      d.month = 1;
      ++d.year;
    }
  }
  return d;
}
