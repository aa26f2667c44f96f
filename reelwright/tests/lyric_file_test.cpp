/*
 * Loads lyric texts through CLyricFile and checks the time-ordered entries, tags and offset it
 * keeps. Entries flattens the loaded file into plain values that whole tables can be compared
 * with. The fixture's one lyric object is loaded again and again, so its tests also rely on each
 * successful load starting from empty. Order among equal times depends on the order of insertion,
 * and the random test at the end checks it against PlainWalk, a simple model of the same rule.
 */
#include "reelwright/lyric_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "platform/afx/afx_file.h"
#include "reelwright/tests/reader_test_folder.h"
#include "reelwright/text_numbers.h"

namespace {

// Byte strings used below: "\xB9\x5D" and "\xB1\x5B" are double-byte
// characters whose trail bytes are ']' and '['; "\xD6\xD0\xCE\xC4" is
// "zhongwen" (Chinese).

struct Entry {
  double dTime;
  std::string strText;
  // Counted from 0 over all lines of the file, unlike MediaLine's nLine, which starts at 1.
  int nLine;
  bool operator==(const Entry& o) const {
    // Times are sums of decimal fractions such as 0.123 that a double cannot hold exactly, hence
    // the tolerance.
    return std::fabs(dTime - o.dTime) < 1e-9 && strText == o.strText && nLine == o.nLine;
  }
};

// GoogleTest prints mismatching entries through this operator. It must stay in the namespace of
// Entry to be found.
std::ostream& operator<<(std::ostream& os, const Entry& e) {
  return os << "{" << e.dTime << ", \"" << e.strText << "\", " << e.nLine << "}";
}

std::vector<Entry> Entries(const CLyricFile& lyrics) {
  std::vector<Entry> out;
  for (int i = 0; i < lyrics.GetCount(); ++i) {
    const LyricEntry* p = lyrics.GetAt(i);
    // An entry does not carry its text; the lyric object looks it up. Str() keeps embedded NUL
    // bytes, which the "NUL bytes" row needs.
    out.push_back({p->dTime, lyrics.GetText(p).Str(), p->nLine});
  }
  return out;
}

class LyricFileTest : public ReaderTestFolder {
 protected:
  std::vector<Entry> LoadEntries(const std::string& content) {
    EXPECT_TRUE(m_lyrics.Load(Write("lrc.lrc", content).c_str()));
    return Entries(m_lyrics);
  }
  CLyricFile m_lyrics;
};

TEST_F(LyricFileTest, StampedLines) {
  struct Case {
    const char* name;
    std::string content;
    std::vector<Entry> entries;
  };
  // A new offset replaces the old one: after -500 and +250 the stamp 3.00 becomes 3.25, where
  // adding both up would give 2.75. Fractions count to three digits, so .12345 is 0.123. A
  // double-byte character is taken as a whole: in "[00:01\xB9]x" the ']' belongs to \xB9 and the
  // stamp never closes. "\x31" spells the digit 1 in hex because a plain 1 would extend the escape
  // before it. The NUL row gives its length, 20, to keep both NULs.
  const Case cases[] = {
      {"stamp without text is a tag line", "[01:02.03]\n", {}},
      {"several stamps share text and line", "[00:05.00][00:01.00]Hello\n", {{1.0, "Hello", 0}, {5.0, "Hello", 0}}},
      {"hundredths", "[01:02.50]a", {{62.5, "a", 0}}},
      {"milliseconds", "[01:02.500]a", {{62.5, "a", 0}}},
      {"tenths", "[1:00:00.5]x", {{3600.5, "x", 0}}},
      {"more digits than three", "[00:00.12345]x", {{0.123, "x", 0}}},
      {"seconds only and minutes", "[75]a\r\n[2:05]b\r\n", {{75.0, "a", 0}, {125.0, "b", 1}}},
      {"field without digits", "[abc]x", {{0.0, "x", 0}}},
      {"no stamp before the text", "abc]def", {}},
      {"text keeps the part after its last ']'", "[00:01]a]b", {{1.0, "b", 0}}},
      {"trail byte ']' inside the text", "[00:01.00]\xB9\x5D\xB9\x5D", {{1.0, "\xB9\x5D\xB9\x5D", 0}}},
      {"trail bytes '[' and ']' in text and stamp",
       "[00:0\xB1\x5B\x31]\xB1\x5B\xB9\x5D",
       {{0.0, "\xB1\x5B\xB9\x5D", 0}}},
      {"']' as a trail byte closes nothing", "[00:01\xB9]x", {}},
      {"lead byte at the end of the line", "[00:01]\x81\n[00:02]\xD6", {{1.0, "\x81", 0}, {2.0, "\xD6", 1}}},
      {"line numbers count every line",
       "[ti:t]\n\nnothing\n[00:03]c\n[00:01]a\n",
       {{1.0, "a", 4}, {3.0, "c", 3}}},
      {"offset applies to later lines only",
       "[00:01.00]a\n[offset:-500]\n[00:02.00]b\n[offset:+250]\n[00:03.00]c\n",
       {{1.0, "a", 0}, {1.5, "b", 2}, {3.25, "c", 4}}},
      {"text before the first stamp", "x[00:02][00:01]y", {{1.0, "y", 0}, {2.0, "y", 0}}},
      {"NUL bytes", std::string("[00:01]a\0b\n[00\0:02]c", 20), {{1.0, std::string("a\0b", 3), 0}, {2.0, "c", 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadEntries(c.content), c.entries) << c.name;
  }
}

TEST_F(LyricFileTest, TagLines) {
  struct Case {
    std::string content;
    const char* tag;
    const char* value;
  };
  // Tag names match by exact case, while values come back in lower case with double-byte text
  // unchanged. One line sets at most its first tag, so "[ti:a][ar:b]" leaves ar empty. The value
  // starts after the first ':' and may contain more of them, as "x:y" does.
  const Case cases[] = {
      {"[ti:My Song]", "ti", "my song"},
      {"[TI:My Song]", "ti", ""},
      {"[ti:a][ar:b]", "ti", "a"},
      {"[ti:a][ar:b]", "ar", ""},
      {"[ar:x:y]", "ar", "x:y"},
      {"[al:\xD6\xD0\xCE\xC4 ABC]", "al", "\xD6\xD0\xCE\xC4 abc"},
      {"[by:\xB9\x5D]", "by", "\xB9\x5D"},
      {"[ki:]", "ki", ""},
      {":x[ti:y]", "ti", ""},  // the first ':' comes before the '['
      {"[la]", "la", ""},
      {"[xx:y]", "xx", ""},
  };
  for (const Case& c : cases) {
    LoadEntries(c.content);
    EXPECT_STREQ(m_lyrics.GetTag(c.tag), c.value) << c.content;
    EXPECT_EQ(m_lyrics.GetCount(), 0) << c.content;
  }
  // The values count up in the order of kTagNames, so a value stored under the wrong tag shows up
  // below. Keep both orders the same when a tag is added.
  const char* kAll = "[ti:1]\n[ar:2]\n[al:3]\n[by:4]\n[wm:5]\n[wl:6]\n[co:7]\n[fm:8]\n[la:9]\n[ad:10]\n[li:11]\n[ki:12]\n";
  LoadEntries(kAll);
  for (int i = 0; i < CLyricFile::kTagCount; ++i) {
    EXPECT_EQ(ReadInt(m_lyrics.GetTag(CLyricFile::kTagNames[i])), i + 1) << CLyricFile::kTagNames[i];
  }
}

TEST(LyricParseTimeTest, Fields) {
  struct Case {
    const char* stamp;
    double dSeconds;
  };
  // Fields count from the right as seconds, minutes and hours, and anything further left is
  // ignored: "9:1:2:3" is 3600 + 120 + 3 = 3723. The sign belongs to its own field, so "-1:30" is
  // -60 + 30 = -30 and "00:01.-5" is 1 - 0.5. The fraction follows the last dot, which makes
  // "1.2.3" 1.3.
  const Case cases[] = {
      {"01:02.50", 62.5},  {"01:02.500", 62.5},   {"01:02.05", 62.05},       {"01:02.5", 62.5},
      {"01:02.", 62.0},    {".25", 0.25},         {"75", 75.0},              {"2:05", 125.0},
      {"1:2:3", 3723.0},   {"9:1:2:3", 3723.0},   {"", 0.0},                 {"abc", 0.0},
      {"-1:30", -30.0},    {" 1: 2. 5", 62.5},    {"00:01.-5", 0.5},         {"1.2.3", 1.3},
      {"0:0:0.999", 0.999},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CLyricFile::ParseTime(c.stamp), c.dSeconds, 1e-9) << c.stamp;
  }
  // Fields beyond the int range saturate; the sum never wraps.
  double dHuge = CLyricFile::ParseTime("99999999999999999999:99999999999:99999999999.99999");
  // The saturated hours alone give 2147483647 * 3600, about 7.73e12.
  EXPECT_GT(dHuge, 7.0e12);
  EXPECT_TRUE(std::isfinite(dHuge));
}

TEST_F(LyricFileTest, EqualTimesOrderByInsertionDirection) {
  // 2 (a), then 1 (b) goes before it, 2 (c) exceeds the last insertion and
  // goes after a, 2 (d) does not and goes before the entries of time 2.
  std::vector<Entry> got = LoadEntries("[00:02]a\n[00:01]b\n[00:02]c\n[00:02]d\n");
  std::vector<Entry> want = {{1.0, "b", 1}, {2.0, "d", 3}, {2.0, "a", 0}, {2.0, "c", 2}};
  EXPECT_EQ(got, want);
}

TEST_F(LyricFileTest, OutOfOrderStampsEndSorted) {
  std::string content;
  // Times must stay single digits, because the stamp below puts a fixed 0 before each. The 7
  // occurs twice to include a tie.
  const int kTimes[] = {5, 3, 9, 1, 7, 7, 2, 8, 0, 6, 4};
  for (int t : kTimes) content += "[00:0" + std::to_string(t) + "]x\n";
  std::vector<Entry> got = LoadEntries(content);
  // A wrong size ends the test here, before the loops below index both lists.
  ASSERT_EQ(got.size(), std::size(kTimes));
  for (std::size_t i = 1; i < got.size(); ++i) EXPECT_LE(got[i - 1].dTime, got[i].dTime);
  // Reading backwards by index still finds every entry.
  for (int i = m_lyrics.GetCount() - 1; i >= 0; --i) EXPECT_DOUBLE_EQ(m_lyrics.GetAt(i)->dTime, got[i].dTime);
  EXPECT_EQ(m_lyrics.GetAt(m_lyrics.GetCount()), nullptr);
  EXPECT_EQ(m_lyrics.GetAt(-1), nullptr);
}

TEST_F(LyricFileTest, MissingFileChangesNothingUnopenableFileEmpties) {
  LoadEntries("[00:01]a\n");
  ASSERT_EQ(m_lyrics.GetCount(), 1);
  EXPECT_FALSE(m_lyrics.Load("T:\\missing.lrc"));
  EXPECT_EQ(m_lyrics.GetCount(), 1);

  // Held open elsewhere: found, but the exclusive open fails.
  CStdioFile holder;
  ASSERT_TRUE(holder.Open("T:\\lrc.lrc", CFile::modeRead | CFile::shareDenyNone));
  EXPECT_FALSE(m_lyrics.Load("T:\\lrc.lrc"));
  // The object was emptied although the open failed, whereas the missing file above left the old
  // entry in place.
  EXPECT_EQ(m_lyrics.GetCount(), 0);
  // The next loads use the same file name and would fail while it is held.
  holder.Close();

  // A later load starts again from empty, offset included.
  LoadEntries("[offset:1000]\n[00:01]a\n");
  // With the earlier offset of 1000 ms still in force, b would land at 2.0.
  EXPECT_EQ(LoadEntries("[00:01]b\n"), (std::vector<Entry>{{1.0, "b", 0}}));
  EXPECT_EQ(m_lyrics.GetOffset(), 0);
  m_lyrics.Reset();
  EXPECT_EQ(m_lyrics.GetCount(), 0);
  // Reset drops the stored texts as well as the entries that refer to them.
  EXPECT_EQ(m_lyrics.GetTexts().GetCount(), 0);
}

TEST_F(LyricFileTest, HostileLinesDoNotBreakTheReader) {
  std::string content;
  // A line of only opening brackets and one of only closing brackets contain no complete stamp, so
  // neither adds to the count checked at the end.
  content += std::string(300000, '[') + "\n";
  content += std::string(300000, ']') + "x\n";
  content += "[" + std::string(100000, '9') + ":" + std::string(50000, '9') + "." + std::string(5000, '9') + "]big\n";
  content += "[offset:99999999999999]\n[00:01]late\n";
  content += std::string(1000, '\x81') + "]\n";
  // Many stamps on one line are read in one pass.
  std::string stamps;
  for (int i = 0; i < 20000; ++i) stamps += "[" + std::to_string(i) + "]";
  content += stamps + "many\n";
  LoadEntries(content);
  POSITION pos = m_lyrics.GetHeadPosition();
  double dLast = -1e300;
  int n = 0;
  // GetNext moves pos on and returns null after the last entry, which ends the loop.
  while (const LyricEntry* p = m_lyrics.GetNext(pos)) {
    EXPECT_GE(p->dTime, dLast);
    EXPECT_TRUE(std::isfinite(p->dTime));
    dLast = p->dTime;
    ++n;
  }
  EXPECT_EQ(n, m_lyrics.GetCount());
  EXPECT_EQ(n, 20002);  // "big", "late" and the many stamps
}


// The reader's order, held against a plain walk from the entry inserted
// last (forward past equal times for a later time, backward before them
// otherwise) on random files with many equal times.
struct WalkEntry {
  double dTime;
  int nLine;
};

std::vector<WalkEntry> PlainWalk(const std::vector<WalkEntry>& inserted) {
  std::list<WalkEntry> list;
  // The entry inserted last. A std::list keeps this iterator valid through later inserts.
  std::list<WalkEntry>::iterator cursor = list.end();
  double dLast = 0.0;
  for (const WalkEntry& e : inserted) {
    // The first entry has no neighbour to walk from, so dLast is not consulted until it holds a
    // real time.
    if (list.empty()) {
      cursor = list.insert(list.end(), e);
    } else if (e.dTime > dLast) {
      // With times 2 (a), 1 (b), 2 (c), the walk for c starts at b, passes b and a, and puts c
      // last. A following 2 (d) takes the other branch: back from c over a to b, then in just
      // after b, giving b, d, a, c.
      auto it = cursor;
      while (it != list.end() && it->dTime <= e.dTime) ++it;
      cursor = list.insert(it, e);
    } else {
      // Backward to the first smaller time, then just after it.
      auto it = cursor;
      for (;;) {
        if (it->dTime < e.dTime) {
          ++it;
          break;
        }
        // Tested before stepping back, since decrementing begin() is undefined. The new entry then
        // becomes the first.
        if (it == list.begin()) break;
        --it;
      }
      cursor = list.insert(it, e);
    }
    dLast = e.dTime;
  }
  return {list.begin(), list.end()};
}

TEST_F(LyricFileTest, OrderMatchesAPlainWalkOnRandomFiles) {
  // The fixed seed and plain remainders make the same files on every run, so a failing round can
  // be repeated.
  std::mt19937 random(20261216);
  for (int round = 0; round < 30; ++round) {
    std::string file;
    std::vector<WalkEntry> inserted;
    const int nLines = 1 + static_cast<int>(random() % 200);
    for (int line = 0; line < nLines; ++line) {
      if (random() % 10 == 0) {
        // A tag line gives no entry but still uses up a line number, so the numbers in the
        // expected list have gaps.
        file += "[ar:someone]\r\n";
        continue;
      }
      const int nStamps = 1 + static_cast<int>(random() % 4);
      std::vector<double> times;
      for (int s = 0; s < nStamps; ++s) {
        // Few distinct times, so that equal times are common.
        const int nSeconds = static_cast<int>(random() % 8);
        const int nMs = static_cast<int>(random() % 2) * 500;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[00:%02d.%03d]", nSeconds, nMs);
        file += stamp;
        // Results are compared with == below, which works because these times are multiples of 0.5
        // and exact in a double.
        times.push_back(static_cast<double>(nSeconds) + nMs * 0.001);
      }
      file += "line " + std::to_string(line) + "\r\n";
      // Stamps are taken from the last to the first.
      for (auto it = times.rbegin(); it != times.rend(); ++it) inserted.push_back({*it, line});
    }
    CLyricFile lyrics;
    ASSERT_TRUE(lyrics.Load(Write("walk.lrc", file).c_str()));
    const std::vector<WalkEntry> expected = PlainWalk(inserted);
    // The loop indexes the expected list by the reader's count, so a mismatch has to end the test
    // first.
    ASSERT_EQ(lyrics.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < lyrics.GetCount(); ++i) {
      const LyricEntry* pEntry = lyrics.GetAt(i);
      ASSERT_EQ(pEntry->dTime, expected[i].dTime) << "round " << round << " entry " << i;
      ASSERT_EQ(pEntry->nLine, expected[i].nLine) << "round " << round << " entry " << i;
    }
  }
}

}  // namespace
