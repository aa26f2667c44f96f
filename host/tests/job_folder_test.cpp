#include "host/job_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "host/lyric_picture.h"
#include "host/tests/temp_folder.h"
#include "reelwright/export_job.h"
#include "reelwright/job_files.h"
#include "reelwright/lyric_file.h"
#include "platform/system/paths.h"

namespace host {
namespace {

class JobFolderTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("a.png", "x");
    Write("tone.wav", "x");
    ASSERT_EQ(mkdir(Path("drive_c").c_str(), 0755), 0);
  }
  Manifest MakeManifest(const std::string& lyrics) {
    Manifest m;
    std::string error;
    const std::string text = R"({"output": "out.mpg", "format": "vcd",
      "clips": [{"path": "a.png", "start": 0, "end": 4, "flag": 3}],
      "background_clips": [{"path": "a.png", "start": 0, "end": 12}],
      "audio": [{"path": "tone.wav", "start": 0.5, "end": 12.25}],
      "background_audio": [{"path": "tone.wav", "start": 0, "end": 6}])" +
                             lyrics + "}";
    EXPECT_TRUE(ParseManifest(text, m_strDir, m, &error)) << error;
    return m;
  }
};

// The folder the host writes reads back through Reelwright's own readers.
TEST_F(JobFolderTest, ReelwrightReadsTheJobTheHostWrote) {
  Write("song.lrc",
        "[ti:t]\n"
        "[00:01.00]\xE6\x9C\x88\xE4\xBA\xAE\xE5\x85\x89\n"  // 月亮光: three pictures
        "\n"
        "[00:04.00][00:08.00]a b\n"                           // two pictures, shared by two stamps
        "[00:06.00]\n");                                      // none
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc", "align": {"name": "n", "start": 1, "end": 3}})");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  EXPECT_EQ(report.nPictures, 5);
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_NE(Read(Path("drive_c/winpldll/finalvcdpass.ini")).find("\r\n"), std::string::npos);

  setenv("PLATFORM_DRIVE_C", Path("drive_c").c_str(), 1);
  ExportJob job;
  job.ResetForJob();
  CLyricFile lyrics;
  std::vector<MediaLine> lines;
  bool bHeaderSeen = false;
  ASSERT_TRUE(ReadJobFolder(GetJobFolder(), job, lyrics, [&] { bHeaderSeen = true; },
                            [&](const MediaLine& line) { lines.push_back(line); }));
  unsetenv("PLATFORM_DRIVE_C");

  EXPECT_TRUE(bHeaderSeen);
  EXPECT_EQ(job.m_nFormat, 0);
  EXPECT_EQ(job.m_strOutput.GetAt(0), 'Z');
  EXPECT_EQ(TranslatePath(job.m_strOutput), m_strDir + "/out.mpg");
  EXPECT_TRUE(job.m_bLyrics);
  EXPECT_FALSE(job.m_bCutMode);
  EXPECT_EQ(std::string(job.m_strAlignName), "n");
  EXPECT_DOUBLE_EQ(job.m_dAlignStart, 1.0);
  EXPECT_DOUBLE_EQ(job.m_dAlignEnd, 3.0);
  EXPECT_FLOAT_EQ(job.m_fLength, 12.25f);

  struct Expected {
    MediaCall call;
    double start;
    double end;
    short flag;
  };
  const Expected expected[] = {{MediaCall::AddVideo, 0, 4, 3},
                               {MediaCall::AddBgVideo, 0, 12, 0},
                               {MediaCall::AddAudio, 0.5, 12.25, 0},
                               {MediaCall::AddBgAudio, 0, 6, 0}};
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].call, expected[i].call) << i;
    EXPECT_DOUBLE_EQ(lines[i].dStart, expected[i].start) << i;
    EXPECT_DOUBLE_EQ(lines[i].dEnd, expected[i].end) << i;
    EXPECT_EQ(lines[i].nFlag, expected[i].flag) << i;
  }
  EXPECT_EQ(std::string(TranslatePath(lines[0].strPath)), m_strDir + "/a.png");

  // Every entry finds its pictures: line 1 has 0..2, line 3 has 3..4.
  ASSERT_EQ(lyrics.GetCount(), 4);
  const int counts[] = {3, 2, 0, 2};
  const int lastPicture[] = {2, 4, 4, 4};
  for (int i = 0; i < 4; ++i) {
    const LyricEntry* e = lyrics.GetAt(i);
    EXPECT_EQ(job.GetPictureCount(e->nLine), counts[i]) << i;
    EXPECT_EQ(job.GetPictureEnd(e->nLine), lastPicture[i]) << i;
  }
  const LyricPictureLayout layout = LyricLayoutForFormat(0);
  for (int n = 0; n < 5; ++n) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string strPicture = Path("drive_c/pictures/PLOutBuffer/" + std::to_string(n) + "LRC.png");
    ASSERT_TRUE(png_image_begin_read_from_file(&image, strPicture.c_str())) << strPicture;
    EXPECT_GT(static_cast<int>(image.width), layout.nWidth / 2);
    EXPECT_LE(static_cast<int>(image.width), layout.nWidth);
    EXPECT_EQ(static_cast<int>(image.height), layout.nHeight);
    png_image_free(&image);
  }
  EXPECT_NE(access(Path("drive_c/pictures/PLOutBuffer/4LRC.png").c_str(), F_OK), -1);
  EXPECT_EQ(access(Path("drive_c/pictures/PLOutBuffer/5LRC.png").c_str(), F_OK), -1);
}

// Drawn in steps, as the host does while its X server starts, the job is
// the job written at once; the job file only comes with Finish.
TEST_F(JobFolderTest, AJobDrawnInStepsIsTheJobWrittenAtOnce) {
  Write("song.lrc", "[00:01.00]\xE6\x9C\x88\xE4\xBA\xAE\n[00:02.00]ab\n[00:03.00]c\n");
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  ASSERT_EQ(mkdir(Path("steps").c_str(), 0755), 0);
  JobFolderWriter writer;
  ASSERT_TRUE(writer.Begin(m, Path("steps"), &error)) << error;
  EXPECT_EQ(writer.Report().nPictures, 5);
  int nAsked = 0;
  ASSERT_TRUE(writer.DrawLines([&] { return ++nAsked == 2; }, &error)) << error;
  EXPECT_EQ(nAsked, 2);  // one line drawn, then asked to stop
  EXPECT_EQ(access(Path("steps/winpldll/finalvcdpass.ini").c_str(), F_OK), -1);
  ASSERT_TRUE(writer.Finish(&error)) << error;
  for (const char* name : {"winpldll/finalvcdpass.ini", "winpldll/finallrcpass.ini", "winpldll/lrc.lrc",
                           "pictures/PLOutBuffer/0LRC.png", "pictures/PLOutBuffer/2LRC.png",
                           "pictures/PLOutBuffer/4LRC.png"})
    EXPECT_EQ(Read(Path(std::string("steps/") + name)), Read(Path(std::string("drive_c/") + name))) << name;
  EXPECT_EQ(access(Path("steps/pictures/PLOutBuffer/5LRC.png").c_str(), F_OK), -1);
}

TEST_F(JobFolderTest, WithoutLyricsOnlyTheJobFileIsWritten) {
  const Manifest m = MakeManifest("");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  const std::string text = Read(Path("drive_c/winpldll/finalvcdpass.ini"));
  EXPECT_EQ(text.substr(0, text.find("AddVideo")).substr(text.find("\r\nFALSE\r\n")),
            "\r\nFALSE\r\nC:\\pictures\r\nempty||\r\nFALSE\r\n");
  EXPECT_EQ(access(Path("drive_c/winpldll/lrc.lrc").c_str(), F_OK), -1);
}

TEST_F(JobFolderTest, ALyricFileInNeitherEncodingStopsTheJob) {
  Write("song.lrc", "[00:01.00]\xFF\xFF\n");
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  JobFolderReport report;
  std::string error;
  EXPECT_FALSE(WriteJobFolder(m, Path("drive_c"), report, &error));
  EXPECT_EQ(error.rfind("lyrics.file: ", 0), 0u) << error;
  EXPECT_EQ(access(Path("drive_c/winpldll/finalvcdpass.ini").c_str(), F_OK), -1);
}

// Lines 3 to 6 of the job file for each way the lyrics may be timed.
TEST_F(JobFolderTest, TheLyricHeaderLinesForEachTiming) {
  Write("song.lrc", "[00:01.00]x\n");
  struct Case {
    std::string lyrics;
    std::string header;
  };
  const Case cases[] = {
      {"", "FALSE\r\nC:\\pictures\r\nempty||\r\nFALSE\r\n"},
      {R"(, "lyrics": {"file": "song.lrc"})", "TRUE\r\nC:\\pictures\r\nempty||\r\nFALSE\r\n"},
      {R"(, "lyrics": {"file": "song.lrc", "align": {"name": "v", "start": 1.5, "end": 4}})",
       "TRUE\r\nC:\\pictures\r\nv|1.500|4.000\r\nFALSE\r\n"},
      {R"(, "lyrics": {"file": "song.lrc", "timing": "cut", "align": {"name": "v", "start": 20, "end": 30}})",
       "TRUE\r\nC:\\pictures\r\nv|20.000|30.000\r\nTRUE\r\n"},
  };
  for (const Case& c : cases) {
    const std::string text = FormatJobFile(MakeManifest(c.lyrics));
    const size_t nLine3 = text.find("\r\n", text.find("\r\n") + 2) + 2;
    EXPECT_EQ(text.substr(nLine3, text.find("AddVideo") - nLine3), c.header) << c.lyrics;
  }
}

TEST(PictureEnds, LinesWithoutPicturesRepeatThePreviousEnd) {
  const LyricSong song = ParseUserLyrics("[ti:x]\n[00:01.00]ab\n[00:02.00] \nfoo\n[00:03.00]c\n");
  EXPECT_EQ(FormatPictureEnds(song), "-1\r\n1\r\n1\r\n1\r\n2\r\n");
}

}  // namespace
}  // namespace host
