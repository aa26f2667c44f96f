#include "host/lyric_song.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/text_encoding.h"

namespace host {
namespace {

TEST(LyricSong, StampsCountTheFractionByItsDigits) {
  struct Case {
    const char* text;
    bool ok;
    int ms;
  };
  const Case cases[] = {
      {"01:02.50", true, 62500}, {"01:02.5", true, 62500},    {"01:02.505", true, 62505},
      {"01:02", true, 62000},    {"1:00:00.5", true, 3600500}, {"75:00.00", true, 4500000},
      {"12", false, 0},          {"ti:x", false, 0},           {"01:xx.00", false, 0},
      {"", false, 0},            {"1:2:3:4", false, 0},        {"01:02.5x", false, 0},
  };
  for (const Case& c : cases) {
    int nMs = -1;
    EXPECT_EQ(ParseStamp(c.text, nMs), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(nMs, c.ms) << c.text;
    }
  }
  EXPECT_EQ(FormatStamp(62505), "[01:02.505]");
  EXPECT_EQ(FormatStamp(4500000), "[75:00.000]");
}

TEST(LyricSong, ThePlayersOffsetShowsEveryLineSoonerWhereverItStands) {
  const LyricSong song = ParseUserLyrics(
      "[ti:Song]\r\n"
      "[00:01.00]one\r\n"
      "[offset:+500]\r\n"
      "[00:00.20][00:03.00]two\r\n");
  EXPECT_EQ(song.nOffsetMs, 500);
  ASSERT_EQ(song.lines.size(), 4u);
  EXPECT_EQ(song.lines[0].kind, LyricLine::Kind::kTag);
  EXPECT_EQ(song.lines[1].stampsMs, std::vector<int>{500});
  EXPECT_EQ(song.lines[2].kind, LyricLine::Kind::kOther);
  // A stamp that the offset moves before the start shows from the start.
  EXPECT_EQ(song.lines[3].stampsMs, (std::vector<int>{0, 2500}));
  EXPECT_EQ(song.lines[3].text, "two");
  EXPECT_EQ(ParseUserLyrics("[offset:-250]\n[00:01.00]x\n").lines[1].stampsMs, std::vector<int>{1250});
}

TEST(LyricSong, WipeCharactersLeaveOutBlanks) {
  EXPECT_EQ(CountWipeCharacters("月亮"), 2);
  // U+3000, the ideographic space, is a blank too.
  EXPECT_EQ(CountWipeCharacters("a b\xE3\x80\x80" "c"), 3);
  EXPECT_EQ(CountWipeCharacters(""), 0);
}

// Word stamps of the enhanced form are taken out of the text and kept as
// the wipe characters before them and their delay after the line's first
// stamp (so the player's offset moves them with the line); anything else in
// angle brackets is text.
TEST(LyricSong, WordStampsPaceTheLineAndAreNeverText) {
  struct Case {
    const char* line;
    const char* text;
    std::vector<std::pair<int, int>> words;  // position, delay
  };
  const Case cases[] = {
      {"[00:10.00]<00:10.00>月<00:10.50>光<00:11.20>", "月光", {{0, 0}, {1, 500}, {2, 1200}}},
      {"[00:10.00]<00:10.40>moon <00:11.00>light", "moon light", {{0, 400}, {4, 1000}}},
      {"[00:10.00]a<0x:1>b <00:09.00>c", "a<0x:1>b c", {{8, 0}}},  // before its line: at the line's stamp
      {"[00:10.00]<b>bold</b> <00:12.00>", "<b>bold</b>", {{11, 2000}}},
      {"[00:40.00][00:10.00]<00:10.50>x", "x", {{0, 500}}},  // repeats keep the distance from the first
  };
  for (const Case& c : cases) {
    const LyricSong song = ParseUserLyrics(std::string("[offset:+300]\n") + c.line);
    const LyricLine& line = song.lines[1];
    EXPECT_EQ(line.text, c.text) << c.line;
    std::vector<std::pair<int, int>> words;
    for (const WordStamp& w : line.words) words.emplace_back(w.nPosition, w.nDelayMs);
    EXPECT_EQ(words, c.words) << c.line;
  }
  EXPECT_EQ(ParseUserLyrics("[offset:+300]\n[00:10.00]<00:10.50>x\n").lines[1].stampsMs, std::vector<int>{9700});
}

// Stamps and word stamps are read in one pass: a line of thousands of them
// comes out whole.
TEST(LyricSong, ALineOfManyStampsIsReadWhole) {
  std::string line;
  for (int i = 0; i < 20000; ++i) line += "[00:01.00]";
  line += "x";
  for (int i = 0; i < 20000; ++i) line += "<00:02.00>y";
  const LyricSong song = ParseUserLyrics(line);
  ASSERT_EQ(song.lines.size(), 1u);
  EXPECT_EQ(song.lines[0].stampsMs.size(), 20000u);
  EXPECT_EQ(song.lines[0].words.size(), 20000u);
  EXPECT_EQ(song.lines[0].words.back().nPosition, 20000);
  EXPECT_EQ(CountWipeCharacters(song.lines[0].text), 20001);
}

// A long file is read in stretches between which the reader may be
// stopped; the lines read until then are kept.
TEST(LyricSong, AStopRequestEndsTheReadingEarly) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += FormatStamp(i * 10) + "x\n";
  int nAsked = 0;
  const LyricSong stopped = ParseUserLyrics(text, [&] { return ++nAsked == 2; });
  EXPECT_EQ(nAsked, 2);
  EXPECT_GT(stopped.lines.size(), 4096u);
  EXPECT_LT(stopped.lines.size(), 10000u);
  EXPECT_EQ(stopped.lines.back().stampsMs, std::vector<int>{static_cast<int>(stopped.lines.size() - 1) * 10});
  EXPECT_EQ(ParseUserLyrics(text, [] { return false; }).lines.size(), 20000u);
}

// A '<' opens a word stamp only with a '>' close by: a long line of them
// (with or without a far '>') is text, read once.
TEST(LyricSong, ALineOfManyOpeningAngleBracketsIsText) {
  for (const char* pszEnd : {"", ">", "<00:01.00>"}) {
    const std::string text = std::string(1000000, '<') + pszEnd;
    const LyricSong song = ParseUserLyrics("[00:01.00]" + text);
    ASSERT_EQ(song.lines.size(), 1u);
    EXPECT_EQ(song.lines[0].text.size(), 1000000u + (pszEnd[0] == '>' ? 1 : 0)) << pszEnd;
    EXPECT_EQ(song.lines[0].words.size(), pszEnd[0] == '<' ? 1u : 0u) << pszEnd;
  }
}

}  // namespace
}  // namespace host
