/*
 * Checks the job folder from both ends: the host writes it from a manifest, and Reelwright's own
 * readers load it again, so a change in either format shows up here. MakeManifest supplies the
 * same media for the tests and takes the lyrics part as text; ReadJob points the platform's C:
 * drive at the written folder and fills a ReadBack. Other tests look at the files directly,
 * chiefly to see that finalvcdpass.ini, the job file, is absent whenever writing was refused,
 * stopped or not yet finished.
 */
#include "host/job_folder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "host/lyric_picture.h"
#include "host/tests/temp_folder.h"
#include "reelwright/export_job.h"
#include "reelwright/job_files.h"
#include "reelwright/lyric_file.h"
#include "reelwright/lyric_pictures.h"
#include "platform/system/paths.h"

namespace host {
namespace {

// Holds the media files the manifests name and an empty drive_c, the folder that stands for drive
// C: when a job is written and read back.
class JobFolderTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    Write("a.png", "x");
    Write("tone.wav", "x");
    ASSERT_EQ(mkdir(Path("drive_c").c_str(), 0755), 0);
  }
  // The lyrics text is pasted in before the closing brace, so it must begin with a comma or be
  // empty. The sound ending at 12.25 outlasts the other media and sets the length of the video.
  // EXPECT is used because ASSERT cannot be used in a function that returns a value.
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

// Reads the job folder of drive_c back through Reelwright's own readers.
struct ReadBack {
  std::unique_ptr<ExportJob> job = std::make_unique<ExportJob>();
  CLyricFile lyrics;
  std::vector<MediaLine> lines;
  std::vector<LyricPicture> pictures;
};
// The variable must be set before GetJobFolder is called, as it decides where C: leads. The
// pictures are planned last because the plan needs both the job and the lyrics that ReadJobFolder
// fills in.
void ReadJob(const std::string& strDriveC, ReadBack& r) {
  setenv("PLATFORM_DRIVE_C", strDriveC.c_str(), 1);
  r.job->ResetForJob();
  bool bHeaderSeen = false;
  ASSERT_TRUE(ReadJobFolder(GetJobFolder(), *r.job, r.lyrics, [&] { bHeaderSeen = true; },
                            [&](const MediaLine& line) { r.lines.push_back(line); }));
  r.pictures = PlanLyricPictures(*r.job, r.lyrics, LyricShift(*r.job));
  unsetenv("PLATFORM_DRIVE_C");
  EXPECT_TRUE(bHeaderSeen);
}

// The folder the host writes reads back through Reelwright's own readers.
TEST_F(JobFolderTest, ReelwrightReadsTheJobTheHostWrote) {
  Write("song.lrc",
        "[ti:t]\n"
        "[00:01.00]月亮光\n"
        "\n"
        "[00:04.00][00:08.00]a b\n"  // shown twice
        "[00:06.00]\n");             // clears
  // The alignment says that what is stamped 1 s is sung at 3 s, so every line is shown 2 s later
  // than its stamp.
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc", "align": {"name": "n", "start": 1, "end": 3}})");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  EXPECT_TRUE(report.warnings.empty());
  EXPECT_NE(Read(Path("drive_c/winpldll/finalvcdpass.ini")).find("\r\n"), std::string::npos);

  ReadBack r;
  ReadJob(Path("drive_c"), r);
  const ExportJob& job = *r.job;
  EXPECT_EQ(job.m_nFormat, 0);
  EXPECT_EQ(job.m_strOutput.GetAt(0), 'Z');
  // This works although ReadJob has unset the C: folder again, because the output path is on Z:.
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
  ASSERT_EQ(r.lines.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.lines[i].call, expected[i].call) << i;
    EXPECT_DOUBLE_EQ(r.lines[i].dStart, expected[i].start) << i;
    EXPECT_DOUBLE_EQ(r.lines[i].dEnd, expected[i].end) << i;
    EXPECT_EQ(r.lines[i].nFlag, expected[i].flag) << i;
  }
  EXPECT_EQ(std::string(TranslatePath(r.lines[0].strPath)), m_strDir + "/a.png");

  // One lyric line per stamp, in time order, shifted by the alignment: the
  // screen clears at 6 + 2 s.
  ASSERT_EQ(r.lyrics.GetCount(), 4);
  // The stamps stay as they are in the file; the 2 s of alignment are added only when the pictures
  // are planned. The line with two stamps fills entries 1 and 3.
  const double times[] = {1.0, 4.0, 6.0, 8.0};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(r.lyrics.GetAt(i)->dTime, times[i], 1e-9) << i;
    EXPECT_EQ(r.lyrics.GetAt(i)->nLine, i);
  }
  // Entry 2 is the line without text at 6 s, which clears the screen and so gets no pictures.
  EXPECT_EQ(job.GetPictureCount(2), 0);
  // Every picture Reelwright places exists, numbered in one run, none more.
  ASSERT_EQ(static_cast<int>(r.pictures.size()), report.nPictures);
  for (size_t n = 0; n < r.pictures.size(); ++n) {
    EXPECT_EQ(r.pictures[n].nPicture, static_cast<int>(n));
    // 3.0 is the first stamp at 1 s plus the shift of 2 s, and 12.25 is the end of the video.
    EXPECT_GE(r.pictures[n].dStart, 3.0 - 1e-6);
    EXPECT_LE(r.pictures[n].dEnd, 12.25 + 1e-6);
  }
  const LyricPictureLayout layout = LyricLayoutForFormat(0);
  for (int n : {0, report.nPictures - 1}) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    const std::string strPicture = Path("drive_c/pictures/PLOutBuffer/" + std::to_string(n) + "LRC.png");
    ASSERT_TRUE(png_image_begin_read_from_file(&image, strPicture.c_str())) << strPicture;
    // The text is centred and the picture reaches only as far right as its ink, so its width lies
    // between half the row and the whole.
    EXPECT_GT(static_cast<int>(image.width), layout.nWidth / 2);
    EXPECT_LE(static_cast<int>(image.width), layout.nWidth);
    EXPECT_EQ(static_cast<int>(image.height), layout.nHeight);
    png_image_free(&image);
  }
  // One number past the last must not exist, or there would be more files than the report counts.
  EXPECT_EQ(access(Path("drive_c/pictures/PLOutBuffer/" + std::to_string(report.nPictures) + "LRC.png").c_str(), F_OK),
            -1);
}

// What Reelwright's reader makes of the lyric file is what a player shows:
// every line at the player's time, with its text.
TEST_F(JobFolderTest, ReelwrightReadsThePlayersTimes) {
  Write("song.lrc",
        "\xEF\xBB\xBF[ti:月]\n"       // a byte-order mark, a tag line
        "[offset:+1000]\n"            // the player's offset
        "[00:02.50][00:10.00]月亮\n"  // two stamps
        "just words\n"
        "[00:05.05]a [b] <c> <00:05.50>d\n"  // brackets, a word stamp
        "[00:07.00]\n"                       // a line that clears
        "[00:08.00]🌙 x\n");                  // a character GBK lacks
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("line 7"), std::string::npos) << report.warnings[0];
  // The offset is already worked into the written stamps. If the tag were kept as well, the reader
  // would apply it twice.
  EXPECT_EQ(Read(Path("drive_c/winpldll/lrc.lrc")).find("offset"), std::string::npos);

  ReadBack r;
  ReadJob(Path("drive_c"), r);
  EXPECT_EQ(r.lyrics.GetOffset(), 0);
  struct Expected {
    double time;
    std::string text;
  };
  const Expected expected[] = {
      {1.5, "月亮"}, {4.05, "a ［b］ <c> d"}, {6.0, " "}, {7.0, "? x"}, {9.0, "月亮"},
  };
  ASSERT_EQ(r.lyrics.GetCount(), 5);
  for (int i = 0; i < 5; ++i) {
    const LyricEntry* e = r.lyrics.GetAt(i);
    EXPECT_NEAR(e->dTime, expected[i].time, 1e-9) << i;
    EXPECT_EQ(std::string(r.lyrics.GetText(e)), Utf8ToGbk(expected[i].text)) << i;
  }
}

// Lines whose stamps lie at or after the end of the video are left out, and
// the host says how many; the last line shown ends with the video.
TEST_F(JobFolderTest, LinesAfterTheEndOfTheVideoAreLeftOut) {
  // The video ends at 12.25 s, so the stamp at exactly 12.25 is already too late, while the one at
  // 11 stays.
  Write("song.lrc", "[00:01.00]a\n[00:11.00]b\n[00:12.25]c\n[28:33.75]d\n");
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  ASSERT_EQ(report.warnings.size(), 1u);
  EXPECT_NE(report.warnings[0].find("2 lyric stamps (2 lines) after the end of the video at 12.250 s left out"),
            std::string::npos)
      << report.warnings[0];
  ReadBack r;
  ReadJob(Path("drive_c"), r);
  EXPECT_EQ(r.lyrics.GetCount(), 2);
  ASSERT_FALSE(r.pictures.empty());
  EXPECT_NEAR(r.pictures.back().dEnd, 12.25, 1e-6);
}

TEST_F(JobFolderTest, MoreLinesThanReelwrightsTableHoldsAreRefused) {
  std::string lrc;
  // One stamp every 100 ms, without text: a line that only clears the screen counts towards the
  // limit too.
  for (int i = 0; i < 70000; ++i) lrc += FormatStamp(i * 100) + "\n";
  Write("song.lrc", lrc);
  Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  // The last stamp is at 6999.9 s. With the usual 12.25 s video nearly all lines would be left out
  // as too late and the limit never reached.
  m.audio[0].dEnd = 8000;
  JobFolderReport report;
  std::string error;
  EXPECT_FALSE(WriteJobFolder(m, Path("drive_c"), report, &error));
  EXPECT_NE(error.find("70000 timed lines; Reelwright takes at most 65535"), std::string::npos) << error;
  EXPECT_EQ(access(Path("drive_c/winpldll/finalvcdpass.ini").c_str(), F_OK), -1);
}

// Drawn in steps, as the host does while its X server starts, the job is
// the job written at once; the job file only comes with Finish.
TEST_F(JobFolderTest, AJobDrawnInStepsIsTheJobWrittenAtOnce) {
  Write("song.lrc", "[00:01.00]月亮\n[00:02.00]ab\n[00:03.00]c\n");
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  JobFolderReport report;
  std::string error;
  ASSERT_TRUE(WriteJobFolder(m, Path("drive_c"), report, &error)) << error;
  ASSERT_EQ(mkdir(Path("steps").c_str(), 0755), 0);
  JobFolderWriter writer;
  ASSERT_TRUE(writer.Begin(m, Path("steps"), &error)) << error;
  // The number of pictures is known from planning in Begin, before any line is drawn.
  EXPECT_EQ(writer.Report().nPictures, report.nPictures);
  int nAsked = 0;
  // Stopping through this callback is a pause, not a failure: DrawLines still returns true and
  // Finish draws what is left. A stop request set with SetStopRequest makes the step fail instead.
  ASSERT_TRUE(writer.DrawLines([&] { return ++nAsked == 2; }, &error)) << error;
  EXPECT_EQ(nAsked, 2);  // one line drawn, then asked to stop
  EXPECT_EQ(access(Path("steps/winpldll/finalvcdpass.ini").c_str(), F_OK), -1);
  ASSERT_TRUE(writer.Finish(&error)) << error;
  std::vector<std::string> names = {"winpldll/finalvcdpass.ini", "winpldll/finallrcpass.ini", "winpldll/lrc.lrc"};
  for (int n = 0; n < report.nPictures; ++n) names.push_back("pictures/PLOutBuffer/" + std::to_string(n) + "LRC.png");
  // Whole files are compared, so the pictures have to match byte for byte.
  for (const std::string& name : names)
    EXPECT_EQ(Read(Path("steps/" + name)), Read(Path("drive_c/" + name))) << name;
  EXPECT_EQ(access(Path("steps/pictures/PLOutBuffer/" + std::to_string(report.nPictures) + "LRC.png").c_str(), F_OK),
            -1);
}

// A stop request is heard in every step (reading, planning, drawing,
// writing): the step gives up at once, and no job file is written.
TEST_F(JobFolderTest, AStopRequestIsHeardBetweenLinesInEveryStep) {
  std::string lrc;
  // The last stamp is 1000 + 39 * 250 = 10750 ms, before the end at 12.25 s, so all 40 lines are
  // planned and drawn.
  for (int i = 0; i < 40; ++i) lrc += FormatStamp(1000 + i * 250) + "月亮\n";
  Write("song.lrc", lrc);
  const Manifest m = MakeManifest(R"(, "lyrics": {"file": "song.lrc"})");
  int nAsks = 0;
  {
    JobFolderWriter counting;
    // Never true, as the count only rises: this run finishes and tells how often a whole job asks.
    counting.SetStopRequest([&] { return ++nAsks < 0; });
    std::string error;
    ASSERT_TRUE(counting.Begin(m, Path("drive_c"), &error) && counting.Finish(&error)) << error;
  }
  ASSERT_GT(nAsks, 80);  // at least a plan and a drawing per line
  // Stops at the first asks, in the middle and at the last two, so early and late steps are
  // covered, even the very last ask before the job would be complete.
  for (int nAt : {1, 2, 30, nAsks / 2, nAsks - 1, nAsks}) {
    const std::string strDrive = Path("stop" + std::to_string(nAt));
    ASSERT_EQ(mkdir(strDrive.c_str(), 0755), 0);
    JobFolderWriter writer;
    int nAsked = 0;
    // Once reached, the answer stays true, as a real stop request does. If Begin gives up, the &&
    // skips Finish.
    writer.SetStopRequest([&] { return ++nAsked >= nAt; });
    std::string error;
    EXPECT_FALSE(writer.Begin(m, strDrive, &error) && writer.Finish(&error)) << nAt;
    EXPECT_EQ(error, "stopped") << nAt;
    // Allows one more ask after the first yes, but no further work through the remaining lines.
    EXPECT_LE(nAsked, nAt + 1) << nAt;
    EXPECT_EQ(access((strDrive + "/winpldll/finalvcdpass.ini").c_str(), F_OK), -1) << nAt;
  }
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
  // The byte FF occurs in no UTF-8 text and starts no GBK character, so neither reading can
  // succeed.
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

}  // namespace
}  // namespace host
