#include "host/lyric_song.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "host/tests/temp_folder.h"
#include "host/text_encoding.h"
#include "reelwright/lyric_file.h"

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
  EXPECT_EQ(CountWipeCharacters("\xE6\x9C\x88\xE4\xBA\xAE"), 2);
  EXPECT_EQ(CountWipeCharacters("a b\xE3\x80\x80" "c"), 3);
  EXPECT_EQ(CountWipeCharacters(""), 0);
}

class LyricFileRoundTrip : public TempFolderTest {};

// What Reelwright's reader makes of the written file is what a player shows:
// every entry at the player's time, on the line it came from, with its text.
TEST_F(LyricFileRoundTrip, ReelwrightReadsThePlayersTimes) {
  const std::string user =
      "\xEF\xBB\xBF[ti:\xE6\x9C\x88]\n"            // a tag line
      "[offset:+1000]\n"                            // the player's offset
      "[00:02.50][00:10.00]\xE6\x9C\x88\xE4\xBA\xAE\n"  // two stamps
      "just words\n"
      "[00:05.05]a [b] c\n"                         // brackets in the text
      "[00:07.00]\n"                                // a line that clears
      "[00:08.00]\xF0\x9F\x8C\x99 x\n";             // a character GBK lacks
  std::string utf8;
  TextEncoding encoding{};
  ASSERT_TRUE(DecodeUserText(user, utf8, encoding, nullptr));
  const LyricSong song = ParseUserLyrics(utf8);
  std::vector<std::string> warnings;
  const std::string strFile = FormatLyricFile(song, &warnings);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("line 7"), std::string::npos) << warnings[0];
  EXPECT_EQ(strFile.find("offset"), std::string::npos);

  Write("lrc.lrc", strFile);
  setenv("PLATFORM_DRIVE_T", m_strDir.c_str(), 1);
  CLyricFile reader;
  ASSERT_TRUE(reader.Load("T:\\lrc.lrc"));
  unsetenv("PLATFORM_DRIVE_T");
  EXPECT_EQ(reader.GetOffset(), 0);

  struct Expected {
    double time;
    int line;
    std::string text;
  };
  const Expected expected[] = {
      {1.5, 2, "\xE6\x9C\x88\xE4\xBA\xAE"},
      {4.05, 4, "a \xEF\xBC\xBB" "b\xEF\xBC\xBD c"},
      {6.0, 5, " "},
      {7.0, 6, "? x"},
      {9.0, 2, "\xE6\x9C\x88\xE4\xBA\xAE"},
  };
  ASSERT_EQ(reader.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const LyricEntry* e = reader.GetAt(i);
    EXPECT_NEAR(e->dTime, expected[i].time, 1e-9) << i;
    EXPECT_EQ(e->nLine, expected[i].line) << i;
    EXPECT_EQ(std::string(reader.GetText(e)), Utf8ToGbk(expected[i].text)) << i;
  }
  EXPECT_EQ(std::string(reader.GetTag("ti")), Utf8ToGbk("\xE6\x9C\x88"));
}

}  // namespace
}  // namespace host
