// Where the lyric pictures go: counts per line, capped steps, cut and shift
// mode, the job's end.
#include "reelwright/lyric_pictures.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "reelwright/job_files.h"
#include "reelwright/tests/reader_test_folder.h"
#include "videoedit/video_edit_ids.h"

namespace {

class LyricPicturesTest : public ReaderTestFolder {
 protected:
  void SetUp() override {
    ReaderTestFolder::SetUp();
    m_pJob = std::make_unique<ExportJob>();
    m_pJob->m_strPictureDir = "C:\\p";
  }
  std::vector<LyricPicture> Plan(const std::string& lrc) {
    EXPECT_TRUE(m_lyrics.Load(Write("l.lrc", lrc).c_str()));
    return PlanLyricPictures(*m_pJob, m_lyrics, LyricShift(*m_pJob));
  }
  std::unique_ptr<ExportJob> m_pJob;
  CLyricFile m_lyrics;
};

TEST_F(LyricPicturesTest, FivePicturesOfLineZeroOneCappedStepApart) {
  m_pJob->m_nPictureEnd[0] = 4;
  m_pJob->m_fLength = 30.0f;
  const std::vector<LyricPicture> p = Plan("[00:10]a\n[00:12]b\n");
  ASSERT_EQ(p.size(), 5u);  // line 1 lies outside the table (-1 - 4 < 0)
  const double kStarts[] = {10.00, 10.08, 10.16, 10.24, 10.32};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(p[j].nPicture, j);
    EXPECT_EQ(p[j].strPath, CString("C:\\p\\PLOutBuffer\\") + std::to_string(j).c_str() + "LRC.png");
    EXPECT_EQ(p[j].x, 0);
    EXPECT_EQ(p[j].y, 258);
    EXPECT_NEAR(p[j].dStart, kStarts[j], 1e-5);
    EXPECT_NEAR(p[j].dEnd, j < 4 ? kStarts[j] + 0.08 : 12.0, 1e-5);
  }
}

TEST(LyricPictureStepTest, StepsAreCappedOnlyWhenTheyExceedACapByMoreThanAMillisecond) {
  struct Case {
    float fStep;
    float fWant;
  };
  // A step near a cap falls to the next one it exceeds enough.
  const Case cases[] = {{0.4f, 0.08f},  {0.0812f, 0.08f}, {0.0805f, 0.07f}, {0.075f, 0.07f},
                        {0.05f, 0.04f}, {0.0505f, 0.04f}, {0.045f, 0.04f},  {0.0409f, 0.0409f},
                        {0.03f, 0.03f}, {0.0f, 0.0f},     {-1.0f, -1.0f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(CapPictureStep(c.fStep), c.fWant) << c.fStep;
}

TEST_F(LyricPicturesTest, LinesSharePictureNumbersInOneRun) {
  // Line 0: pictures 0..1; line 1 (a tag) none; line 2: 2..4.
  m_pJob->m_nPictureEnd[0] = 1;
  m_pJob->m_nPictureEnd[1] = 1;
  m_pJob->m_nPictureEnd[2] = 4;
  m_pJob->m_fLength = 10.0f;
  const std::vector<LyricPicture> p = Plan("[00:01]a\n[ti:t]\n[00:02]b\n");
  ASSERT_EQ(p.size(), 5u);
  for (int j = 0; j < 5; ++j) EXPECT_EQ(p[j].nPicture, j);
  // Line 2 runs to the job's end: step (10 - 2) / 3 capped to 0.08.
  EXPECT_NEAR(p[2].dStart, 2.0, 1e-6);
  EXPECT_NEAR(p[3].dStart, 2.08, 1e-5);
  EXPECT_NEAR(p[4].dEnd, 10.0, 1e-6);
}

TEST_F(LyricPicturesTest, CutModeSkipsEarlyEntriesAndMapsFromTheStart) {
  m_pJob->m_bCutMode = TRUE;
  m_pJob->m_strAlignName = "song";
  m_pJob->m_dAlignStart = 20.0;
  m_pJob->m_dAlignEnd = 30.0;
  m_pJob->m_fLength = 40.0f;
  m_pJob->m_nPictureEnd[0] = 0;
  m_pJob->m_nPictureEnd[1] = 1;
  EXPECT_EQ(LyricShift(*m_pJob), 0.0);
  const std::vector<LyricPicture> p = Plan("[00:25]early\n[00:35]late\n");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].nPicture, 1);
  EXPECT_NEAR(p[0].dStart, 15.0, 1e-6);
  EXPECT_NEAR(p[0].dEnd, 40.0, 1e-6);
}

TEST_F(LyricPicturesTest, ShiftModeMovesEveryEntryOnlyWithAName) {
  m_pJob->m_dAlignStart = 5.0;
  m_pJob->m_dAlignEnd = 12.0;
  m_pJob->m_fLength = 60.0f;
  m_pJob->m_nPictureEnd[0] = 0;
  m_pJob->m_nPictureEnd[1] = 1;
  m_pJob->m_strAlignName = "song";
  EXPECT_EQ(LyricShift(*m_pJob), 7.0);
  std::vector<LyricPicture> p = Plan("[00:01]a\n[00:03]b\n");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].dStart, 8.0, 1e-6);
  EXPECT_NEAR(p[0].dEnd, 10.0, 1e-6);
  EXPECT_NEAR(p[1].dStart, 10.0, 1e-6);
  m_pJob->m_strAlignName.Empty();
  EXPECT_EQ(LyricShift(*m_pJob), 0.0);
  p = Plan("[00:01]a\n[00:03]b\n");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].dStart, 1.0, 1e-6);
}

// The video is as long as its media: nothing is shown from the job's length
// on, so lyric pictures never lengthen it with black, silent frames.
TEST_F(LyricPicturesTest, NothingIsShownFromTheJobLengthOn) {
  m_pJob->m_nPictureEnd[0] = 1;  // line 0: pictures 0, 1
  m_pJob->m_nPictureEnd[1] = 3;  // line 1: pictures 2, 3
  m_pJob->m_nPictureEnd[2] = 5;  // line 2: pictures 4, 5
  m_pJob->m_fLength = 3.0f;
  // Stamped after the end, and exactly at it.
  EXPECT_TRUE(Plan("[00:05]late\n").empty());
  EXPECT_TRUE(Plan("[00:03]at the end\n").empty());
  // A line running past the end stops with it; a stray stamp far beyond it
  // shows nothing.
  const std::vector<LyricPicture> p = Plan("[00:02.900]a\n[00:04]b\n[28:33.75]c\n");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_NEAR(p[0].dStart, 2.9, 1e-6);
  EXPECT_NEAR(p[0].dEnd, 2.98, 1e-6);
  EXPECT_NEAR(p[1].dStart, 2.98, 1e-6);
  EXPECT_NEAR(p[1].dEnd, 3.0, 1e-6);
  // Pictures whose step would start them after the end are left out.
  m_pJob->m_nPictureEnd[0] = 39;
  const std::vector<LyricPicture> q = Plan("[00:01]many\n[00:10]next\n");
  ASSERT_EQ(q.size(), 25u);  // 1.00, 1.08, ... 2.92
  for (const LyricPicture& picture : q) EXPECT_LE(picture.dEnd, 3.0);
}

// A list asking for more pictures than a line's frames can show (2^31 - 1
// of them) is planned in bounded time: at most 60 a second, the last always
// shown last.
TEST_F(LyricPicturesTest, MorePicturesThanTheLineCanShowAreThinnedOut) {
  m_pJob->m_nPictureEnd[0] = 2147483646;
  m_pJob->m_fLength = 100.0f;
  const std::vector<LyricPicture> p = Plan("[00:10]a\n[00:12]b\n");
  ASSERT_EQ(p.size(), 121u);  // 2 s at 60 a second, and one
  EXPECT_EQ(p.front().nPicture, 0);
  EXPECT_EQ(p.back().nPicture, 2147483646);
  for (size_t i = 1; i < p.size(); ++i) EXPECT_GT(p[i].nPicture, p[i - 1].nPicture);
  EXPECT_NEAR(p.back().dEnd, 12.0, 1e-5);
  // Counts a line can show are untouched.
  m_pJob->m_nPictureEnd[0] = 119;
  EXPECT_EQ(Plan("[00:10]a\n[00:12]b\n").size(), 120u);
}

// 2^31 in the picture-end list reads as the largest int and is planned as
// any other count beyond what the line shows.
TEST_F(LyricPicturesTest, APictureEndOfTwoToTheThirtyFirstFromTheListIsBounded) {
  ASSERT_TRUE(ReadPictureEnds(Write("finallrcpass.ini", "2147483648\n").c_str(), *m_pJob));
  EXPECT_EQ(m_pJob->m_nPictureEnd[0], 2147483647);
  m_pJob->m_fLength = 600.0f;
  const std::vector<LyricPicture> p = Plan("[00:10]a\n[00:12]b\n");
  ASSERT_EQ(p.size(), 121u);
  EXPECT_EQ(p.back().nPicture, 2147483647);
  // Alone, the line lasts to the job's end.
  ASSERT_TRUE(m_lyrics.Load(Write("l.lrc", "[00:00]a\n").c_str()));
  long long nCount = 0;
  ForEachLyricPicture(*m_pJob, m_lyrics, 0.0, [&nCount](const LyricPicture&) { ++nCount; });
  EXPECT_EQ(nCount, 600LL * kMaxPicturesPerSecond + 1);
}

// A media line beyond the float range makes the job endless; the video
// component still takes nothing from its limit on, so no picture is planned
// after it (rather than millions that it would refuse).
TEST_F(LyricPicturesTest, AnEndlessJobShowsNothingFromTheComponentsLimitOn) {
  m_pJob->m_nPictureEnd[0] = 2147483646;
  m_pJob->m_fLength = std::numeric_limits<float>::infinity();
  const std::vector<LyricPicture> p = Plan("[599:50]a\n");
  ASSERT_EQ(p.size(), 125u);  // 35990.00, 35990.08, ... 35999.92
  EXPECT_NEAR(p.front().dStart, 35990.0, 1e-3);
  for (const LyricPicture& picture : p) EXPECT_LE(picture.dEnd, kVideoEditMaxSeconds);
  EXPECT_DOUBLE_EQ(p.back().dEnd, kVideoEditMaxSeconds);
}

// An alignment beyond the reals shifts every entry to no time at all: they
// give no pictures (not ones whose times are not numbers).
TEST_F(LyricPicturesTest, EntriesShiftedToNoTimeGiveNoPictures) {
  m_pJob->m_nPictureEnd[0] = 3;
  m_pJob->m_fLength = 30.0f;
  m_pJob->m_strAlignName = "intro";
  m_pJob->m_dAlignStart = std::numeric_limits<double>::infinity();
  m_pJob->m_dAlignEnd = 0.0;
  EXPECT_TRUE(Plan("[00:01]a\n[00:02]b\n").empty());
  m_pJob->m_dAlignEnd = std::numeric_limits<double>::infinity();  // inf - inf
  EXPECT_TRUE(Plan("[00:01]a\n[00:02]b\n").empty());
}

TEST_F(LyricPicturesTest, LinesOutsideThePictureTableGiveNoPictures) {
  std::string lrc;
  for (int i = 0; i < ExportJob::kPictureEndCount; ++i) lrc += "\n";
  lrc += "[00:01]beyond\n";
  m_pJob->m_fLength = 10.0f;
  for (int& n : m_pJob->m_nPictureEnd) n = 7;
  EXPECT_TRUE(Plan(lrc).empty());
  EXPECT_EQ(m_lyrics.GetCount(), 1);
  EXPECT_EQ(m_lyrics.GetAt(0)->nLine, ExportJob::kPictureEndCount);
}

TEST_F(LyricPicturesTest, RowsByFormatCode) {
  EXPECT_EQ(LyricPictureRow(0), 258);
  EXPECT_EQ(LyricPictureRow(2), 538);
  EXPECT_EQ(LyricPictureRow(1), 526);
  EXPECT_EQ(LyricPictureRow(8), 526);
  EXPECT_EQ(LyricPictureRow(-1), 526);
  // The codes for today's screens: the row ends at 90 % of the height.
  EXPECT_EQ(LyricPictureRow(10), 194);   // 352 x 240, rows of 22
  EXPECT_EQ(LyricPictureRow(12), 390);   // 720 x 480, rows of 42
  EXPECT_EQ(LyricPictureRow(20), 584);   // 1280 x 720, rows of 64
  EXPECT_EQ(LyricPictureRow(23), 878);   // 1920 x 1080, rows of 94
  EXPECT_EQ(LyricPictureRow(24), 1634);  // 1080 x 1920, rows of 94
}

}  // namespace
