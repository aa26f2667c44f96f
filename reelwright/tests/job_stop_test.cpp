// The stop the job's long loops look at: when the poller runs, and each
// loop ending before its next item once the stop is requested.
#include "reelwright/job_stop.h"

#include <gtest/gtest.h>

#include <string>

#include "reelwright/job_files.h"
#include "reelwright/lyric_file.h"
#include "reelwright/lyric_pictures.h"
#include "reelwright/tests/reader_test_folder.h"

namespace {

TEST(JobStopTest, ThePollerRunsAtLeastEverySoManyItemsAndItsStopHolds) {
  int nPolls = 0;
  bool bFound = false;
  JobStop stop([&] {
    ++nPolls;
    return bFound;
  });
  for (unsigned i = 0; i < 4 * JobStop::kPollEvery; ++i) EXPECT_FALSE(stop.ShouldStop());
  // The period may add polls on a slow machine, never take any away.
  EXPECT_GE(nPolls, 4);
  bFound = true;
  unsigned nItems = 0;
  while (!stop.ShouldStop()) ++nItems;
  EXPECT_LT(nItems, JobStop::kPollEvery);
  EXPECT_TRUE(stop.IsRequested());
  bFound = false;
  EXPECT_TRUE(stop.ShouldStop());
  EXPECT_TRUE(stop.PollNow());
}

TEST(JobStopTest, ARequestNeedsNoPoll) {
  JobStop stop;
  EXPECT_FALSE(stop.ShouldStop());
  EXPECT_FALSE(StopRequested(nullptr));
  stop.Request();
  EXPECT_TRUE(StopRequested(&stop));
  EXPECT_TRUE(stop.PollNow());
}

class JobStopLoopTest : public ReaderTestFolder {
 protected:
  ExportJob m_job;
  CLyricFile m_lyrics;
  JobStop m_stop;
};

// Each loop takes no item after the request: a handler that asks for the
// stop at its tenth item is called ten times.
TEST_F(JobStopLoopTest, TheMediaLinesEndAtTheRequest) {
  std::string strJob = "0\nC:\\o.mpg\nFALSE\n\nempty||\nFALSE\n";
  for (int i = 0; i < 1000; ++i) strJob += "AddAudio|C:\\a.mp3|0|" + std::to_string(i + 1) + "\n";
  Write("finalvcdpass.ini", strJob);
  int nLines = 0;
  bool bHeader = false;
  EXPECT_TRUE(ReadJobFolder(
      "T:\\", m_job, m_lyrics, [&] { bHeader = true; },
      [&](const MediaLine&) {
        if (++nLines == 10) m_stop.Request();
      },
      &m_stop));
  EXPECT_TRUE(bHeader);
  EXPECT_EQ(nLines, 10);
  EXPECT_EQ(m_job.m_fLength, 10.0f);
}

TEST_F(JobStopLoopTest, AStopBeforeTheMediaSkipsThemAndTheSetUp) {
  Write("finalvcdpass.ini", "0\nC:\\o.mpg\nTRUE\nC:\\p\nempty||\nFALSE\nAddAudio|C:\\a.mp3|0|4\n");
  Write("finallrcpass.ini", "3\n5\n");
  Write("lrc.lrc", "[00:01]a\n[00:02]b\n");
  m_stop.Request();
  int nCalls = 0;
  EXPECT_TRUE(ReadJobFolder(
      "T:\\", m_job, m_lyrics, [&] { ++nCalls; }, [&](const MediaLine&) { ++nCalls; }, &m_stop));
  EXPECT_EQ(nCalls, 0);
  EXPECT_EQ(m_job.m_nPictureEnd[0], -1);
  EXPECT_EQ(m_lyrics.GetCount(), 0);
}

TEST_F(JobStopLoopTest, TheLyricPicturesEndAtTheRequest) {
  m_job.m_nPictureEnd[0] = 2147483646;
  m_job.m_fLength = 100.0f;
  ASSERT_TRUE(m_lyrics.Load(Write("l.lrc", "[00:10]a\n[00:12]b\n").c_str()));
  int nPictures = 0;
  ForEachLyricPicture(
      m_job, m_lyrics, 0.0,
      [&](const LyricPicture&) {
        if (++nPictures == 5) m_stop.Request();
      },
      &m_stop);
  EXPECT_EQ(nPictures, 5);
}

}  // namespace
