// The lunar calendar as an iCalendar file (RFC 5545) for desktop calendars:
// all-day events for the lunar date of each day, the solar terms and the
// traditional festivals. The output depends only on its arguments, so the
// same export always gives the same bytes and a re-import updates events
// (their UIDs are keyed by date, or by year and term or festival).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct CivilDate {
  std::uint16_t year = 0, month = 0, day = 0;
};

// The day after d (the month and year roll over).
CivilDate NextDay(CivilDate d);

// Which kinds of event an export holds.
struct IcsContent {
  bool days = false;
  bool terms = false;
  bool festivals = false;
};

// A comma-separated list of "days", "terms" and "festivals". On an unknown
// or empty word returns false and names the word in *badWord.
bool ParseIcsContent(std::string_view list, IcsContent* content, std::string* badWord);

// Seconds since 1970-01-01 UTC as an iCalendar UTC date-time,
// "YYYYMMDDTHHMMSSZ". False for a time before 1970 or after 9999.
bool FormatIcsTimestamp(std::int64_t seconds, std::string* out);

// Appends one content line and its CRLF, folded so that no physical line
// passes 75 octets: a continuation line starts with one space, and a fold
// never falls inside a UTF-8 character.
void AppendFoldedLine(std::string* out, std::string_view line);

// Escapes a TEXT value: backslash, semicolon, comma and newline.
std::string EscapeIcsText(std::string_view text);

// Appends the calendar of the days from..to (both between 1901-01-01 and
// 2050-12-31, from not after to) to *out; dtstamp is the DTSTAMP value
// (see FormatIcsTimestamp). Returns false, writing nothing, for a range
// outside the tables, a reversed range or an empty content.
bool WriteLunarIcs(const CivilDate& from, const CivilDate& to, const IcsContent& content, std::string_view dtstamp,
                   std::string* out);
