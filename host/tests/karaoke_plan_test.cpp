#include "host/karaoke_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/tests/temp_folder.h"
#include "reelwright/export_job.h"
#include "reelwright/lyric_file.h"
#include "reelwright/lyric_pictures.h"

namespace host {
namespace {

TEST(WipeCurve, EvenlyOverTheLineButAtMostASecondACharacter) {
  struct Case {
    int n;
    std::vector<WordStamp> words;
    double span;
    double t;
    double sung;
  };
  const Case cases[] = {
      {7, {}, 3.5, 1.75, 3.5},   // sung through until the next line
      {7, {}, 3.5, 3.5, 7.0},
      {5, {}, 30.0, 2.5, 2.5},   // a long pause after it: a second a character
      {5, {}, 30.0, 5.0, 5.0},
      {5, {}, 30.0, 20.0, 5.0},
      // Word stamps: each stamped character reached at its time, evenly
      // between, the rest at most a second each.
      {4, {{0, 0}, {1, 2000}, {2, 2500}}, 10.0, 1.0, 0.5},
      {4, {{0, 0}, {1, 2000}, {2, 2500}}, 10.0, 2.25, 1.5},
      {4, {{0, 0}, {1, 2000}, {2, 2500}}, 10.0, 3.5, 3.0},
      {4, {{0, 0}, {1, 2000}, {2, 2500}}, 10.0, 4.5, 4.0},
      {2, {{0, 500}}, 5.0, 0.4, 0.0},  // the first word comes late
      // Stamps past the next line are reached as it starts.
      {2, {{1, 9000}}, 3.0, 1.5, 0.5},
      {2, {{1, 9000}}, 3.0, 3.0, 2.0},
  };
  for (const Case& c : cases) {
    const WipeCurve curve(c.n, c.words, c.span);
    EXPECT_NEAR(curve.At(c.t), c.sung, 1e-9) << c.n << " chars at " << c.t;
  }
  EXPECT_DOUBLE_EQ(WipeCurve(5, {}, 30.0).End(), 5.0);
  EXPECT_DOUBLE_EQ(WipeCurve(7, {}, 3.5).End(), 3.5);
}

TEST(LyricCues, LinesSharingAStampAreOneCueInFileOrder) {
  const LyricSong song = ParseUserLyrics(
      "[00:05.00]second\n"
      "[00:01.00][00:09.00]chorus\n"
      "[00:01.00]chorus, translated\n"
      "[00:03.00]\n"
      "[00:05.00]\n");
  const std::vector<LyricCue> cues = BuildLyricCues(song);
  ASSERT_EQ(cues.size(), 4u);
  EXPECT_EQ(cues[0].nMs, 1000);
  EXPECT_EQ(cues[0].lines, (std::vector<size_t>{1, 2}));
  EXPECT_EQ(cues[1].nMs, 3000);
  EXPECT_TRUE(cues[1].lines.empty());  // clears the screen
  EXPECT_EQ(cues[2].lines, std::vector<size_t>{0});
  EXPECT_EQ(cues[3].nMs, 9000);
  EXPECT_EQ(cues[3].lines, std::vector<size_t>{1});
}

class PicturePlanTest : public TempFolderTest {
 protected:
  // Reelwright's own plan of a line stamped at dStart with nCount pictures,
  // the next line at dEnd.
  std::vector<LyricPicture> ReelwrightPlan(int nStartMs, int nEndMs, int nCount) {
    Write("l.lrc", FormatStamp(nStartMs) + "x\r\n" + FormatStamp(nEndMs) + "y\r\n");
    CLyricFile lyrics;
    EXPECT_TRUE(lyrics.Load((m_strDir + "/l.lrc").c_str()));
    auto job = std::make_unique<ExportJob>();
    job->m_nPictureEnd[0] = nCount - 1;
    job->m_nPictureEnd[1] = nCount - 1;
    job->m_fLength = 1000.0f;
    return PlanLyricPictures(*job, lyrics, 0.0);
  }
};

// Across a line, every frame shows the wipe within a tenth of the line of
// where the song is, by Reelwright's own timing of the pictures.
TEST_F(PicturePlanTest, EveryFrameShowsTheWipeWhereTheSongIs) {
  struct Case {
    int startMs, endMs, n;
    std::vector<WordStamp> words;
  };
  const Case cases[] = {
      {10000, 13200, 7, {}},  {10000, 11000, 12, {}}, {10000, 20000, 5, {}}, {61230, 65480, 9, {}},
      {10000, 20000, 24, {}}, {5000, 9000, 4, {{0, 0}, {1, 2000}, {2, 2500}, {4, 3800}}},
  };
  for (const Case& c : cases) {
    const LyricTimeline timeline;
    const float fStart = timeline.Start(c.startMs);
    const float fEnd = timeline.Start(c.endMs);
    const WipeCurve curve(c.n, c.words, static_cast<double>(fEnd) - fStart);
    const PicturePlan plan = PlanCuePictures(fStart, fEnd, curve.End(), c.n, 0.04);
    ASSERT_EQ(plan.sampleTimes.size(), static_cast<size_t>(plan.nCount - 1));
    EXPECT_GE(plan.nCount, c.n);
    const std::vector<LyricPicture> pictures = ReelwrightPlan(c.startMs, c.endMs, plan.nCount);
    ASSERT_EQ(pictures.size(), static_cast<size_t>(plan.nCount)) << c.startMs;
    for (int j = 0; j + 1 < plan.nCount; ++j) {
      // Each picture shows a moment of its own span.
      const double t = fStart + plan.sampleTimes[static_cast<size_t>(j)];
      EXPECT_GE(t, pictures[static_cast<size_t>(j)].dStart - 1e-6) << j;
      EXPECT_LE(t, pictures[static_cast<size_t>(j)].dEnd + 1e-6) << j;
      EXPECT_LE(pictures[static_cast<size_t>(j)].dEnd - pictures[static_cast<size_t>(j)].dStart, 0.08 + 1e-5);
    }
    size_t j = 0;
    for (double t = fStart; t < fEnd; t += 0.04) {
      while (j + 1 < pictures.size() && t >= pictures[j].dEnd) ++j;
      const double shown = j + 1 < pictures.size() ? curve.At(plan.sampleTimes[j]) : c.n;
      EXPECT_NEAR(shown / c.n, curve.At(t - fStart) / c.n, 0.1) << c.startMs << " at " << t;
    }
  }
}

TEST(PicturePlan, OnePictureAPieceOfWipeAndOneAtLeastPerCharacter) {
  // 3.2 s sung through: about one picture per 0.08 s.
  PicturePlan plan = PlanCuePictures(10.0f, 13.2f, 3.2, 7, 0.04);
  EXPECT_GE(plan.nCount, 36);
  EXPECT_LE(plan.nCount, 41);
  EXPECT_FLOAT_EQ(ReelwrightPictureStep(10.0f, 13.2f, plan.nCount), 0.08f);
  // A 5 s wipe before a long pause: the last picture comes once it is sung.
  plan = PlanCuePictures(0.0f, 30.0f, 5.0, 5, 0.04);
  EXPECT_EQ(plan.nCount, 64);
  // A short line of many characters: one picture each, but no more than
  // Reelwright shows in its time (60 a second, and one).
  EXPECT_EQ(PlanCuePictures(0.0f, 0.5f, 0.5, 20, 0.04).nCount, 20);
  EXPECT_EQ(PlanCuePictures(0.0f, 0.25f, 0.25, 20, 0.04).nCount, 16);
  // Nothing to wipe: one picture.
  EXPECT_EQ(PlanCuePictures(0.0f, 2.0f, 0.0, 0, 0.04).nCount, 1);
}

}  // namespace
}  // namespace host
