// Real exports through the video component on the headless driver: the
// file written, the lyric pictures in it, the host's messages, the exit
// request mid-export and failures that leave nothing behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "reelwright/reelwright_dlg.h"
#include "reelwright/tests/reelwright_fixture.h"
#include "videoedit/tests/media_check.h"

namespace reelwright_test {
namespace {

using ::testing::ElementsAre;
using Outcome = CReelwrightDlg::Outcome;
using videoedit_test::Capture;
using videoedit_test::ExtractFrames;
using videoedit_test::Fixture;
using videoedit_test::Picture;
using videoedit_test::Probe;

// A Unix path as the programs write it ("Z:\..." is the root folder).
std::string WindowsPath(const std::string& path) {
  // For example "/m/a.mkv" becomes "Z:\m\a.mkv", the form a job file needs.
  std::string out = "Z:" + path;
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

// The frames come from a lossy encoder, so a plain colour does not come back exact. The wanted
// channel must be above 160 and both others below 100, which keeps red, lime and blue well apart.
bool IsColour(const Picture& p, int x, int y, int channel) {
  int others = 0;
  for (int c = 0; c < 3; ++c) {
    if (c != channel) others = std::max(others, p.At(x, y, c));
  }
  return p.At(x, y, channel) > 160 && others < 100;
}

class ExportRunTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Registered after the base set-up, so the dialog gets the real video component and not the
    // recording one.
    RegisterVideoEditComponent();
  }
  Outcome RunAll() {
    // No steps are queued: the real export ends by itself and closes the dialog. The idle run
    // afterwards delivers the posts still on their way to the host.
    CReelwrightDlg dlg(nullptr, m_pJob.get(), "Z:\\opt\\pl\\reelwright.exe all");
    dlg.DoModal();
    headless::RunUntilIdle();
    return dlg.GetOutcome();
  }
  // The iterator gives no fixed order, so the result is compared only with an empty list or a
  // single name.
  std::vector<std::string> Folder(const std::string& name) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(m_strDir + "/" + name)) {
      names.push_back(e.path().filename().string());
    }
    return names;
  }
  // Small lyric pictures of plain colours (40 x 20).
  void WritePicture(const std::string& name, const char* pszColour) {
    // ffmpeg does not create missing folders, so this has to come first.
    std::filesystem::create_directories(m_strDir + "/c/pics/PLOutBuffer");
    const std::string path = m_strDir + "/c/pics/PLOutBuffer/" + name;
    // "ok" is printed only when ffmpeg succeeds, because of the &&. The ASSERT leaves this helper,
    // not the test that called it.
    ASSERT_NE(Capture(std::string("ffmpeg -nostdin -v error -y -f lavfi -i color=c=") + pszColour +
                      ":s=40x20 -frames:v 1 " + path + " && echo ok")
                  .find("ok"),
              std::string::npos);
  }
};

TEST_F(ExportRunTest, ModeAllWritesTheVideoWithItsLyricPictures) {
  WritePicture("0LRC.png", "red");
  WritePicture("1LRC.png", "lime");
  WritePicture("2LRC.png", "blue");
  std::filesystem::create_directories(m_strDir + "/c/out");
  Write("c/winpldll/finalvcdpass.ini", "0\r\nC:\\out\\job.mpg\r\nTRUE\r\nC:\\pics\r\nempty||\r\nFALSE\r\n"
                                       "AddVideo|" + WindowsPath(Fixture("ramp.mkv")) + "|0|2|0\r\n"
                                       "AddAudio|" + WindowsPath(Fixture("tone440.mp3")) + "|0|2\r\n");
  Write("c/winpldll/finallrcpass.ini", "1\r\n2\r\n");
  Write("c/winpldll/lrc.lrc", "[00:00.500]one\r\n[00:01.200]two\r\n");
  EXPECT_EQ(RunAll(), Outcome::kSucceeded);
  // The job is 2 s long and posts come a second apart: 50 at 1 s and 100 at 2 s.
  EXPECT_THAT(m_pHost->Notes("export"), ElementsAre(HostNote{"export", 50, 50}, HostNote{"export", 100, 100}));
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 838, 838}));

  const std::string out = m_strDir + "/c/out/job.mpg";
  std::map<std::string, std::string> info = Probe(out);
  EXPECT_EQ(info["video.codec_name"], "mpeg1video");
  EXPECT_EQ(info["video.width"], "352");
  EXPECT_EQ(info["video.height"], "288");
  EXPECT_EQ(info["audio.codec_name"], "mp2");
  // The finished video is alone in the folder, so no working file was left beside it.
  EXPECT_EQ(Folder("c/out"), std::vector<std::string>{"job.mpg"});
  // Line 0: picture 0 from 0.5 s (frame 13), picture 1 from 0.58 s (frame
  // 14); line 1: picture 2
  // from 1.2 s to the end; at row 258.
  const std::map<int, Picture> frames = ExtractFrames(out, {5, 13, 20, 40});
  for (const auto& [n, p] : frames) {
    ASSERT_TRUE(p.Valid()) << n;
    // Row 250 lies above the pictures, which cover rows 258 to 277, so none of their colours may
    // show there. Row 268 below is inside them.
    EXPECT_FALSE(IsColour(p, 10, 250, 0) || IsColour(p, 10, 250, 1) || IsColour(p, 10, 250, 2)) << n;
  }
  // Frame 5 is at 0.2 s, before the first lyric. Frame 20 is at 0.8 s, in the lime picture, and
  // frame 40 at 1.6 s, in the blue one.
  EXPECT_FALSE(IsColour(frames.at(5), 10, 268, 0));
  EXPECT_TRUE(IsColour(frames.at(13), 10, 268, 0));
  EXPECT_TRUE(IsColour(frames.at(20), 10, 268, 1));
  EXPECT_TRUE(IsColour(frames.at(40), 10, 268, 2));
}

TEST_F(ExportRunTest, TheExitRequestMidExportRemovesThePartialFile) {
  std::filesystem::create_directories(m_strDir + "/c/out");
  // The old file must survive a stopped export unchanged, so the new video may not be written over
  // it before it is complete.
  Write("c/out/job.mpg", "an earlier export");
  // A still picture held for 600 s makes the export long enough for the request to arrive while it
  // is running.
  Write("c/winpldll/finalvcdpass.ini", "0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|" +
                                           WindowsPath(Fixture("green.bmp")) + "|0|600|0\n");
  m_pHost->m_bStopOnFirstProgress = true;
  EXPECT_EQ(RunAll(), Outcome::kStopped);
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 100, 0}));
  EXPECT_EQ(Folder("c/out"), std::vector<std::string>{"job.mpg"});
  EXPECT_EQ(videoedit_test::ReadFile(m_strDir + "/c/out/job.mpg"), "an earlier export");
}

TEST_F(ExportRunTest, FailedExportsLeaveNothingAndStillEnd) {
  // Unreadable media; then an output folder that does not exist.
  std::filesystem::create_directories(m_strDir + "/c/out");
  Write("c/bad.avi", "not a video");
  Write("c/winpldll/finalvcdpass.ini", "0\nC:\\out\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|C:\\bad.avi|0|2|0\n");
  EXPECT_EQ(RunAll(), Outcome::kFailed);
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 838, 838}));
  EXPECT_TRUE(Folder("c/out").empty());
  // The clean-up after a failure must not touch the input.
  EXPECT_TRUE(Exists("c/bad.avi"));

  m_pHost->m_notes.clear();
  // The progress mark is kept in the job object, so the second run gets a new one that starts
  // afresh.
  m_pJob = std::make_unique<ExportJob>();
  Write("c/winpldll/finalvcdpass.ini", "0\nC:\\nowhere\\job.mpg\nFALSE\n\nempty||\nFALSE\nAddVideo|" +
                                           WindowsPath(Fixture("green.bmp")) + "|0|2|0\n");
  EXPECT_EQ(RunAll(), Outcome::kFailed);
  EXPECT_THAT(m_pHost->Notes("main"), ElementsAre(HostNote{"main", 838, 838}));
  // A missing output folder makes the export fail; it is not created on the way.
  EXPECT_FALSE(Exists("c/nowhere"));
}

}  // namespace
}  // namespace reelwright_test
