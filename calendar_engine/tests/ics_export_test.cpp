/*
 * Tests the iCalendar export from its parts up to the whole file: parsing the content words,
 * timestamps, line folding and escaping, then complete exports. The helpers split an export into
 * physical lines and undo folding, so the tests can check line limits and text separately. Small
 * exports are compared literally, while the export of the full range is checked by counts that
 * follow from the calendar. Functions that refuse their input must also leave the output as it
 * was.
 */
#include "calendar_engine/tools/ics_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The stamp is passed in rather than read from a clock, which keeps the exported text the same on
// each run and lets it be compared literally.
constexpr const char* kStamp = "20231114T221320Z";

std::string Export(CivilDate from, CivilDate to, IcsContent content) {
  std::string out;
  // A range without matching events still has to succeed; only refused input returns false, and
  // that is tested without this helper.
  EXPECT_TRUE(WriteLunarIcs(from, to, content, kStamp, &out));
  return out;
}

// Physical lines, each without its CRLF; fails on a bare CR or LF.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    // Text after the last CRLF is reported and dropped; without the break, npos + 2 would wrap
    // round to 1 and the loop would start over.
    if (end == std::string::npos) {
      ADD_FAILURE() << "text does not end with CRLF";
      break;
    }
    const std::string line = text.substr(start, end - start);
    EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
    lines.push_back(line);
    start = end + 2;
  }
  return lines;
}

// A fold inserts CR, LF and one space, so removing those three octets restores the logical line. A
// CRLF that is not followed by a space is a real line end and stays.
std::string Unfold(const std::string& text) {
  std::string s = text;
  for (std::size_t p; (p = s.find("\r\n ")) != std::string::npos;) s.erase(p, 3);
  return s;
}

// UTF-8 continuation bytes have the form 10xxxxxx. ASCII and lead bytes do not, so a character can
// only start where this is false.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

TEST(IcsExport, ContentWords) {
  struct Case {
    const char* list;
    bool ok;
    IcsContent content;
    const char* bad;
  } cases[] = {
      {"days", true, {true, false, false}, ""},
      {"terms,festivals", true, {false, true, true}, ""},
      {"festivals,days,terms", true, {true, true, true}, ""},
      {"days,days", true, {true, false, false}, ""},
      {"", false, {}, ""},
      {"days,", false, {}, ""},
      {"days,,terms", false, {}, ""},
      {"Days", false, {}, "Days"},
      {"days,holidays", false, {}, "holidays"},
      {"days terms", false, {}, "days terms"},
  };
  for (const auto& c : cases) {
    // Starting with all three set shows two things: a successful parse must clear the kinds that
    // are not listed, and a failed one must change nothing.
    IcsContent content{true, true, true};
    // For an empty item the reported word is the empty string, so a value left at "unset" fails
    // the comparison.
    std::string bad = "unset";
    EXPECT_EQ(ParseIcsContent(c.list, &content, &bad), c.ok) << c.list;
    if (c.ok) {
      EXPECT_EQ(content.days, c.content.days) << c.list;
      EXPECT_EQ(content.terms, c.content.terms) << c.list;
      EXPECT_EQ(content.festivals, c.content.festivals) << c.list;
    } else {
      EXPECT_EQ(bad, c.bad) << c.list;
      EXPECT_TRUE(content.days && content.terms && content.festivals) << "left untouched: " << c.list;
    }
  }
}

TEST(IcsExport, Timestamps) {
  std::string s;
  ASSERT_TRUE(FormatIcsTimestamp(0, &s));
  EXPECT_EQ(s, "19700101T000000Z");
  ASSERT_TRUE(FormatIcsTimestamp(1700000000, &s));
  EXPECT_EQ(s, "20231114T221320Z");
  // 11016 days after the epoch: 10957 up to 2000-01-01, then 31 + 28.
  ASSERT_TRUE(FormatIcsTimestamp(951782400, &s));  // a leap day
  EXPECT_EQ(s, "20000229T000000Z");
  // The last second that still has a four-digit year. One second later is refused, as is a time
  // before the epoch, and the string keeps its value.
  ASSERT_TRUE(FormatIcsTimestamp(253402300799, &s));
  EXPECT_EQ(s, "99991231T235959Z");
  s = "kept";
  EXPECT_FALSE(FormatIcsTimestamp(-1, &s));
  EXPECT_FALSE(FormatIcsTimestamp(253402300800, &s));
  EXPECT_EQ(s, "kept");
}

TEST(IcsExport, FoldsAt75OctetsBetweenCharacters) {
  const std::string cjk = "节";   // three octets
  const std::string emoji = "\xF0\x9F\x8F\xAE";  // four octets
  // The prefixes move the character boundaries against the limit. "X-WR-CALNAME:" has 13 octets,
  // so 20 three-octet characters reach 73 and one more would make 76; with one or two extra
  // letters the same 20 reach 74 and exactly 75. "SUMMARY:" and 16 four-octet characters reach 72,
  // the shortest line that the lower bound below has to allow.
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"short", "SUMMARY:春节"},
      {"exactly 75", std::string(75, 'a')},
      {"76", std::string(76, 'a')},
      {"long ASCII", std::string(300, 'x')},
      {"three-octet characters across the limit", "X-WR-CALNAME:" + [&] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += cjk;
         return s;
       }()},
      {"shifted by one", "X-WR-CALNAME:a" + [&] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += cjk;
         return s;
       }()},
      {"shifted by two", "X-WR-CALNAME:ab" + [&] {
         std::string s;
         for (int i = 0; i < 60; ++i) s += cjk;
         return s;
       }()},
      {"four-octet characters", "SUMMARY:" + [&] {
         std::string s;
         for (int i = 0; i < 40; ++i) s += emoji;
         return s;
       }()},
  };
  for (const auto& c : cases) {
    // Text already present shows that the function appends. It also takes index 0 of the split
    // lines, so the checks start at 1 and an unfolded line gives a total of two.
    std::string out = "BEFORE\r\n";
    AppendFoldedLine(&out, c.line);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_GE(lines.size(), 2u) << c.what;
    EXPECT_EQ(lines[0], "BEFORE");
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // Lines() has removed the CRLF, so the limit counts the content and, on a continuation line,
      // its leading space.
      EXPECT_LE(lines[i].size(), 75u) << c.what << " line " << i;
      if (i > 1) {
        // An empty line has to stop the test before its first octet is examined. Index 1 needs no
        // such stop: on a one-character std::string it reads the terminating zero.
        ASSERT_FALSE(lines[i].empty());
        EXPECT_EQ(lines[i][0], ' ') << c.what;
        EXPECT_GT(lines[i].size(), 1u) << c.what;
        EXPECT_FALSE(IsContinuationByte(lines[i][1])) << c.what << " line " << i << " starts inside a character";
      }
    }
    // A fold takes no more than a character's worth of room from a line.
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) EXPECT_GE(lines[i].size(), 72u) << c.what << " line " << i;
    // The function adds the final CRLF itself, and unfolding must give back the line octet for
    // octet.
    EXPECT_EQ(Unfold(out), "BEFORE\r\n" + c.line + "\r\n") << c.what;
    if (c.line.size() <= 75) {
      EXPECT_EQ(lines.size(), 2u) << c.what;
    } else {
      EXPECT_GT(lines.size(), 2u) << c.what;
    }
  }
}

TEST(IcsExport, EscapesText) {
  EXPECT_EQ(EscapeIcsText("春节"), "春节");
  // A line break becomes a backslash and the letter n, so no raw break is left to end the property
  // early. The backslash in the input is doubled, which keeps it apart from the ones that escaping
  // adds.
  EXPECT_EQ(EscapeIcsText("a,b;c\\d\ne"), "a\\,b\\;c\\\\d\\ne");
}

// One day with every kind of event: 清明 is both a term and a festival and
// comes as one event in both categories.
TEST(IcsExport, WholeFileOfOneDay) {
  const std::string expected =
      "BEGIN:VCALENDAR\r\n"
      "VERSION:2.0\r\n"
      "PRODID:-//Photoloom tools//lunarcal//ZH\r\n"
      "CALSCALE:GREGORIAN\r\n"
      "METHOD:PUBLISH\r\n"
      "X-WR-CALNAME:农历 · 二十四节气 · 传统节日\r\n"
      "BEGIN:VEVENT\r\n"
      "UID:20200404-lunar-day@lunarcal\r\n"
      "DTSTAMP:20231114T221320Z\r\n"
      "DTSTART;VALUE=DATE:20200404\r\n"
      "DTEND;VALUE=DATE:20200405\r\n"
      "SUMMARY:三月十二\r\n"
      "CATEGORIES:农历\r\n"
      "TRANSP:TRANSPARENT\r\n"
      "END:VEVENT\r\n"
      "BEGIN:VEVENT\r\n"
      "UID:2020-term-07@lunarcal\r\n"
      "DTSTAMP:20231114T221320Z\r\n"
      "DTSTART;VALUE=DATE:20200404\r\n"
      "DTEND;VALUE=DATE:20200405\r\n"
      "SUMMARY:清明\r\n"
      "CATEGORIES:节气,节日\r\n"
      "TRANSP:TRANSPARENT\r\n"
      "END:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  // The literal comparison also fixes the order of the properties and of the events. DTEND is the
  // day after, because the end of an all-day event is exclusive, and 07 is the term index 2 * 4 -
  // 1 for the first term of April.
  EXPECT_EQ(Export({2020, 4, 4}, {2020, 4, 4}, {true, true, true}), expected);
}

TEST(IcsExport, EventsOfEachKind) {
  struct Case {
    CivilDate day;
    IcsContent content;
    // The UID depends on what was chosen: 清明 is festival-04 when only festivals are exported and
    // term-07 as soon as terms are. Term UIDs carry the Gregorian year, festival UIDs the lunar
    // year.
    std::vector<std::string> lines;  // UID, DTSTART, DTEND, SUMMARY and CATEGORIES of each event
  } cases[] = {
      {{2020, 4, 4}, {false, false, true},
       {"UID:2020-festival-04@lunarcal", "DTSTART;VALUE=DATE:20200404", "DTEND;VALUE=DATE:20200405", "SUMMARY:清明",
        "CATEGORIES:节日"}},
      {{2020, 4, 4}, {false, true, false},
       {"UID:2020-term-07@lunarcal", "DTSTART;VALUE=DATE:20200404", "DTEND;VALUE=DATE:20200405", "SUMMARY:清明",
        "CATEGORIES:节气"}},
      // The first day of a leap month, as the month's name and day.
      {{2020, 5, 23}, {true, true, true},
       {"UID:20200523-lunar-day@lunarcal", "DTSTART;VALUE=DATE:20200523", "DTEND;VALUE=DATE:20200524",
        "SUMMARY:闰四月初一", "CATEGORIES:农历"}},
      // The eve belongs to the lunar year it ends.
      {{2020, 1, 24}, {false, true, true},
       {"UID:2019-festival-13@lunarcal", "DTSTART;VALUE=DATE:20200124", "DTEND;VALUE=DATE:20200125",
        "SUMMARY:除夕", "CATEGORIES:节日"}},
      {{2020, 1, 25}, {true, false, true},
       {"UID:20200125-lunar-day@lunarcal", "DTSTART;VALUE=DATE:20200125", "DTEND;VALUE=DATE:20200126",
        "SUMMARY:正月初一", "CATEGORIES:农历", "UID:2020-festival-01@lunarcal", "DTSTART;VALUE=DATE:20200125",
        "DTEND;VALUE=DATE:20200126", "SUMMARY:春节", "CATEGORIES:节日"}},
      {{2020, 6, 21}, {true, true, true},
       {"UID:20200621-lunar-day@lunarcal", "DTSTART;VALUE=DATE:20200621", "DTEND;VALUE=DATE:20200622",
        "SUMMARY:五月初一", "CATEGORIES:农历", "UID:2020-term-12@lunarcal", "DTSTART;VALUE=DATE:20200621",
        "DTEND;VALUE=DATE:20200622", "SUMMARY:夏至", "CATEGORIES:节气"}},
      // A day without term or festival.
      {{2020, 6, 22}, {false, true, true}, {}},
      // The first and last days of the range; the last ends in 2051.
      {{1901, 1, 1}, {true, true, true},
       {"UID:19010101-lunar-day@lunarcal", "DTSTART;VALUE=DATE:19010101", "DTEND;VALUE=DATE:19010102",
        "SUMMARY:十一月十一", "CATEGORIES:农历"}},
      {{2050, 12, 31}, {true, true, true},
       {"UID:20501231-lunar-day@lunarcal", "DTSTART;VALUE=DATE:20501231", "DTEND;VALUE=DATE:20510101",
        "SUMMARY:十一月十八", "CATEGORIES:农历"}},
      {{2020, 2, 29}, {true, false, false},
       {"UID:20200229-lunar-day@lunarcal", "DTSTART;VALUE=DATE:20200229", "DTEND;VALUE=DATE:20200301",
        "SUMMARY:二月初七", "CATEGORIES:农历"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const std::string& line : Lines(Export(c.day, c.day, c.content))) {
      for (const char* key : {"UID:", "DTSTART", "DTEND", "SUMMARY:", "CATEGORIES:"})
        if (line.rfind(key, 0) == 0) got.push_back(line);
    }
    EXPECT_EQ(got, c.lines) << c.day.year << "-" << c.day.month << "-" << c.day.day;
  }
}

TEST(IcsExport, RefusesBadRangesAndWritesNothing) {
  // Each end of the range is checked on its own: two cases have one end inside the tables and the
  // other just outside.
  struct Case {
    const char* what;
    CivilDate from, to;
    IcsContent content;
  } cases[] = {
      {"reversed", {2020, 5, 2}, {2020, 5, 1}, {true, true, true}},
      {"before the tables", {1900, 12, 31}, {1901, 1, 1}, {true, true, true}},
      {"after the tables", {2050, 12, 31}, {2051, 1, 1}, {true, true, true}},
      {"no such day", {2021, 2, 29}, {2021, 3, 1}, {true, true, true}},
      {"no such month", {2021, 13, 1}, {2021, 13, 2}, {true, true, true}},
      {"nothing chosen", {2021, 1, 1}, {2021, 1, 2}, {false, false, false}},
  };
  for (const auto& c : cases) {
    std::string out = "kept";
    EXPECT_FALSE(WriteLunarIcs(c.from, c.to, c.content, kStamp, &out)) << c.what;
    EXPECT_EQ(out, "kept") << c.what;
  }
}

// The 150-year file: one event a day, each term once, each festival once
// (清明 and 冬至 inside their terms' events), every UID once, every line
// within 75 octets and ended by CRLF.
TEST(IcsExport, WholeRange) {
  const std::string text = Export({1901, 1, 1}, {2050, 12, 31}, {true, true, true});
  int events = 0, days = 0, terms = 0, festivals = 0;
  // The views point into text, which must stay alive and unchanged while the set is in use.
  std::set<std::string_view> uids;
  std::size_t longest = 0, bareBreaks = 0, duplicateUids = 0;
  const std::string_view all(text);
  // The loop relies on this: with a CRLF at the very end, find() succeeds for each start.
  // Otherwise end would be npos, start would wrap round to 1 and the loop would not finish.
  ASSERT_TRUE(all.ends_with("\r\n"));
  for (std::size_t start = 0; start < all.size();) {
    const std::size_t end = all.find("\r\n", start);
    const std::string_view line = all.substr(start, end - start);
    start = end + 2;
    longest = std::max(longest, line.size());
    if (line.find_first_of("\r\n") != std::string_view::npos) ++bareBreaks;
    if (line == "BEGIN:VEVENT") ++events;
    if (line == "CATEGORIES:农历") ++days;
    // A prefix test, because 清明 and 冬至 carry "节气,节日". The next test looks for 节日 anywhere in the
    // list, so these two count as terms and as festivals.
    if (line.starts_with("CATEGORIES:节气")) ++terms;
    if (line.starts_with("CATEGORIES:") && line.find("节日") != std::string_view::npos) ++festivals;
    if (line.starts_with("UID:") && !uids.insert(line).second) ++duplicateUids;
  }
  EXPECT_LE(longest, 75u);
  EXPECT_EQ(bareBreaks, 0u);
  EXPECT_EQ(duplicateUids, 0u);
  // Day indexes 0 to 54786.
  EXPECT_EQ(days, 54787);
  EXPECT_EQ(terms, 150 * 24);
  // Lunar 1901 to 2049 have all 13 festivals, lunar 1900 only its last 3 and lunar 2050 only the
  // first 10: 1937 + 3 + 10 = 1950.
  EXPECT_EQ(festivals, 149 * 13 + 3 + 10);
  // 清明 and 冬至 were counted twice in each of the 150 years but have one event each: 54787 + 3600 +
  // 1950 - 300 = 60037.
  EXPECT_EQ(events, days + terms + festivals - 2 * 150);
  EXPECT_EQ(uids.size(), static_cast<std::size_t>(events));
}
