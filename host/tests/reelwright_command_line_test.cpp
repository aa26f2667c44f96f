/*
 * Writes command lines with the host's functions and reads them back with Reelwright's own parser,
 * so that a change of the format on one side only makes a test fail. Each job is turned into an
 * argument, put behind a program path in GBK, sorted by ChooseJobMode and parsed into an
 * ExportJob, whose fields are then compared with the job.
 */
#include "host/reelwright_command_line.h"

#include <gtest/gtest.h>

#include <string>

#include "host/text_encoding.h"
#include "reelwright/command_line_job.h"
#include "reelwright/export_job.h"

namespace host {
namespace {

// The line Reelwright sees: its own path, then the argument in GBK.
std::string AsReelwrightSees(const std::string& strArgument) {
  // Only the argument needs converting: the path is plain ASCII, which GBK encodes the same way.
  return "Z:\\opt\\photoloom\\reelwright.exe " + Utf8ToGbk(strArgument);
}

// What the host writes, Reelwright reads back field for field, whatever
// format, effect and names (a Chinese one included).
TEST(ReelwrightCommandLine, NewOneReadsBackThroughReelwrightsReader) {
  struct Case {
    const char* format;
    int nFrameWidth;  // what Reelwright makes of the format
    int nEffect;
    const char* folder;
  };
  // 32767 is the largest signed 16-bit value, and the last folder holds characters that have to
  // survive the way into GBK and back.
  const Case cases[] = {
      {"vcd", 352, 0, "/v"},
      {"svcd", 480, 1, "/home/u/videos"},
      {"dvd", 720, 32767, "/home/u/视频"},
  };
  for (const Case& c : cases) {
    NewOneJob job;
    ASSERT_TRUE(CommandLineFormatByName(c.format, job.format));
    job.strBackgroundName = "bg.png";
    // The blank in the name shows that the reader does not end a name at the first space.
    job.strClipName = "clip 1.png";
    job.strOutput = std::string(c.folder) + "/new.avi";
    job.nEffect = c.nEffect;
    const std::string strLine = AsReelwrightSees(NewOneArgument(job));
    EXPECT_EQ(ChooseJobMode(strLine.c_str()), JobMode::NewOne) << strLine;
    ExportJob read;
    ParseNewOneCommandLine(strLine.c_str(), read);
    EXPECT_STREQ(read.m_strBgName, "bg.png");
    EXPECT_STREQ(read.m_strClipName, "clip 1.png");
    EXPECT_EQ(GbkToUtf8(static_cast<const char*>(read.m_strOutput)), ToWindowsPathUtf8(job.strOutput));
    // No clip folder is set in the job; the one read back is the folder of the output, /v for
    // /v/new.avi.
    EXPECT_EQ(GbkToUtf8(static_cast<const char*>(read.m_strClipDir)), ToWindowsPathUtf8(c.folder));
    EXPECT_EQ(read.m_nClipEffect, c.nEffect);
    EXPECT_EQ(CommandLineFrameSize(read.m_nFormat).cx, c.nFrameWidth) << c.format;
  }
  // MP4 has no command line form, so its name must be turned down.
  CommandLineFormat format{};
  EXPECT_FALSE(CommandLineFormatByName("mp4", format));
}

TEST(ReelwrightCommandLine, PlainReadsBackThroughReelwrightsReader) {
  struct Case {
    PlainJob job;
    int nFrameWidth;
  };
  // The last case takes long numbers, no clean-up and a base with a folder below the drive.
  const Case cases[] = {
      {{7, 3, CommandLineFormat::kVcd, true, 2, "P:"}, 352},
      {{0, 0, CommandLineFormat::kSvcd, true, 0, "P:"}, 480},
      {{999999999, 12, CommandLineFormat::kDvd, false, 999, "P:\\base"}, 720},
  };
  for (const Case& c : cases) {
    const std::string strLine = AsReelwrightSees(PlainArgument(c.job));
    EXPECT_EQ(ChooseJobMode(strLine.c_str()), JobMode::Plain) << strLine;
    ExportJob read;
    ASSERT_TRUE(ParsePlainCommandLine(strLine.c_str(), read)) << strLine;
    EXPECT_EQ(read.m_nClipNo, c.job.nClip) << strLine;
    EXPECT_EQ(read.m_nPictureNo, c.job.nPicture) << strLine;
    EXPECT_EQ(read.m_nCleanup, c.job.bCleanUp ? 1 : 0) << strLine;
    EXPECT_EQ(read.m_nEffect, c.job.nEffect) << strLine;
    // The bases are ASCII, so they compare directly, without a way back from GBK.
    EXPECT_STREQ(read.m_strBaseDir, c.job.strBase.c_str()) << strLine;
    EXPECT_EQ(CommandLineFrameSize(read.m_nFormat).cx, c.nFrameWidth) << strLine;
  }
}

}  // namespace
}  // namespace host
