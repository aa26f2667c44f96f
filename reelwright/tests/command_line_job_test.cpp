/*
 * Checks how a command line becomes a job: the mode it selects, the fields and file paths that the
 * newone and plain forms fill in, and the frame size each format code gives. The tests walk tables
 * of cases, and the two parsers get a new ExportJob for each line, so no field carries over from
 * the case before. Paths, which join several fields, are checked after the table on one complete
 * line.
 */
#include "reelwright/command_line_job.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineJobTest, ModeChoice) {
  struct Case {
    const char* line;
    JobMode mode;
  };
  // The mode is read after ".exe" and a blank, in lower case, so ".EXE all" and a line ending in
  // ".exe" give None. With both words present "all" wins, whichever comes first.
  const Case cases[] = {
      {"Z:\\opt\\reelwright.exe all", JobMode::All},
      {"Z:\\opt\\reelwright.exe newone|a|b|c|1|2", JobMode::NewOne},
      {"Z:\\r.exe all .exe newone", JobMode::All},
      {"Z:\\r.exe newone .exe all", JobMode::All},
      {"Z:\\r.exe 7<3>x*1|a1007?D:\\work", JobMode::Plain},
      {"\"Z:\\r.exe\" all", JobMode::None},  // a quote between ".exe" and the blank
      {"Z:\\r.EXE all", JobMode::None},
      {"Z:\\r.exe", JobMode::None},
      {"", JobMode::None},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseJobMode(c.line), c.mode) << c.line;
}

TEST(CommandLineJobTest, NewOneFields) {
  struct Case {
    const char* line;
    const char* bg;
    const char* clip;
    const char* output;
    const char* clipDir;
    int nFormat;
    int nEffect;
  };
  // The fields run background, clip, output, format, effect. The clip folder is the output path
  // cut before its last backslash, so "D:\o.mpg" gives "D:" and a bare "plain.mpg" gives an empty
  // folder. A number field without digits gives 0, and "7|more" still reads as effect 7.
  const Case cases[] = {
      {"Z:\\r.exe newone|bg.avi|clip.avi|D:\\out\\x.mpg|2|15", "bg.avi", "clip.avi", "D:\\out\\x.mpg", "D:\\out", 2, 15},
      {"Z:\\r.exe newone|b|c|D:\\o.mpg|1|7|more", "b", "c", "D:\\o.mpg", "D:", 1, 7},
      {"Z:\\r.exe newone|b|c|plain.mpg|x|", "b", "c", "plain.mpg", "", 0, 0},
      // Missing separators: the bar split fills the fields from the front,
      // the remainder is the last one.
      {"Z:\\r.exe newone|b|c", "b", "", "", "", 0, 0},
      {"Z:\\r.exe newone", "", "", "", "", 0, 0},
      {"Z:\\r.exe newone|", "", "", "", "", 0, 0},
      // A folder name whose double-byte character ends in 0x5C ('\').
      {"Z:\\r.exe newone|b|c|D:\\\x81\\\\x.mpg|0|0", "b", "c", "D:\\\x81\\\\x.mpg", "D:\\\x81\\", 0, 0},
  };
  for (const Case& c : cases) {
    ExportJob job;
    ParseNewOneCommandLine(c.line, job);
    EXPECT_STREQ(job.m_strBgName, c.bg) << c.line;
    EXPECT_STREQ(job.m_strClipName, c.clip) << c.line;
    EXPECT_STREQ(job.m_strOutput, c.output) << c.line;
    EXPECT_STREQ(job.m_strClipDir, c.clipDir) << c.line;
    EXPECT_EQ(job.m_nFormat, c.nFormat) << c.line;
    EXPECT_EQ(job.m_nClipEffect, c.nEffect) << c.line;
  }
  // The line names both inputs without a folder; they are looked for beside the output, here in
  // D:\out.
  ExportJob job;
  ParseNewOneCommandLine("Z:\\r.exe newone|bg.avi|clip.avi|D:\\out\\x.mpg|2|15", job);
  EXPECT_STREQ(job.GetClipPath(), "D:\\out\\clip.avi");
  EXPECT_STREQ(job.GetBgPath(), "D:\\out\\bg.avi");
}

TEST(CommandLineJobTest, PlainFields) {
  struct Case {
    const char* line;
    BOOL bAccepted;
    int nClip;
    int nPicture;
    int nFormat;
    int nCleanup;
    int nEffect;
    const char* base;
  };
  // Of the flags, the second character is the clean-up digit and the effect number starts at the
  // third: "a1007" gives clean-up 1 and effect 7, "ab1" gives 0 and 1, and "x0123tail" gives 0 and
  // 123.
  const Case cases[] = {
      {"Z:\\r.exe 7<3>x*1|a1007?D:\\work", TRUE, 7, 3, 1, 1, 7, "D:\\work"},
      {"Z:\\r.exe 12<5>unused*2|x0123tail?E:\\b", TRUE, 12, 5, 2, 0, 123, "E:\\b"},
      {"Z:\\r.exe 1<2>3*4|a1?C:\\", TRUE, 1, 2, 4, 1, 0, "C:\\"},
      {"Z:\\r.exe 1<2>3*4|ab1?C:\\", TRUE, 1, 2, 4, 0, 1, "C:\\"},
      {"Z:\\r.exe 1<2>3*4|?", TRUE, 1, 2, 4, 0, 0, ""},
      // Cut at the last separator: earlier ones stay in the first field.
      {"Z:\\r.exe 1<9<2>3*4|a1005?D:\\x", TRUE, 1, 2, 4, 1, 5, "D:\\x"},
      // A base folder with a double-byte character whose trail byte is '|'.
      {"Z:\\r.exe 1<2>3*4|a1005?D:\\\xD5\x7C", TRUE, 1, 2, 4, 1, 5, "D:\\\xD5\x7C"},
      // Missing separators refuse the job.
      {"Z:\\r.exe 7>3*1|a1007?D:\\work", FALSE, 0, 0, 0, 0, 0, ""},
      {"Z:\\r.exe 7<3*1|a1007?D:\\work", FALSE, 0, 0, 0, 0, 0, ""},
      {"Z:\\r.exe 7<3>x1|a1007?D:\\work", FALSE, 0, 0, 0, 0, 0, ""},
      {"Z:\\r.exe 7<3>x*1a1007?D:\\work", FALSE, 0, 0, 0, 0, 0, ""},
      {"Z:\\r.exe 7<3>x*1|a1007D:\\work", FALSE, 0, 0, 0, 0, 0, ""},
      {"Z:\\r.exe", FALSE, 0, 0, 0, 0, 0, ""},
      // Separators in the wrong order: '?' before '|' leaves no '?' after it.
      {"Z:\\r.exe 7<3>x*?1|a", FALSE, 0, 0, 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ExportJob job;
    // A refused line must leave the fields checked below at 0 or empty, even where its first
    // numbers could be read, as the 7 and 3 of "7<3>x1|a1007?D:\work".
    EXPECT_EQ(ParsePlainCommandLine(c.line, job), c.bAccepted) << c.line;
    EXPECT_EQ(job.m_nClipNo, c.nClip) << c.line;
    EXPECT_EQ(job.m_nPictureNo, c.nPicture) << c.line;
    EXPECT_EQ(job.m_nFormat, c.nFormat) << c.line;
    EXPECT_EQ(job.m_nCleanup, c.nCleanup) << c.line;
    EXPECT_EQ(job.m_nEffect, c.nEffect) << c.line;
    EXPECT_STREQ(job.m_strBaseDir, c.base) << c.line;
  }
  // The output goes to mpgbuffer on the base folder's drive, outside D:\work itself, while both
  // pictures are read from the buffer folder inside it.
  ExportJob job;
  ASSERT_TRUE(ParsePlainCommandLine("Z:\\r.exe 7<3>x*1|a1007?D:\\work", job));
  EXPECT_STREQ(job.GetPlainOutputPath(), "D:\\mpgbuffer\\7.avi");
  EXPECT_STREQ(job.GetPlainPicturePath(), "D:\\work\\buffer\\3.bmp");
  EXPECT_STREQ(job.GetPlainBackgroundPath(), "D:\\work\\buffer\\DirectPic.bmp");
}

// Codes 1 and 2 swap their widths of 720 and 480 between job file and command line. Codes just
// outside the known ranges, such as -1, 13, 19 and 26, check the fallback: 720 by 576 for a job
// file, 352 by 288 for a command line.
TEST(CommandLineJobTest, FrameSizes) {
  struct Case {
    int nFormat;
    LONG jobW, jobH, cmdW, cmdH;
  };
  // The older codes differ between the two; the codes for today's screens
  // are the same in both.
  const Case cases[] = {
      {0, 352, 288, 352, 288},     {1, 720, 576, 480, 576},     {2, 480, 576, 720, 576},
      {8, 720, 576, 352, 288},     {-1, 720, 576, 352, 288},    {9, 720, 576, 352, 288},
      {10, 352, 240, 352, 240},    {11, 480, 480, 480, 480},    {12, 720, 480, 720, 480},
      {13, 720, 576, 352, 288},    {19, 720, 576, 352, 288},    {20, 1280, 720, 1280, 720},
      {21, 1280, 720, 1280, 720},  {22, 1920, 1080, 1920, 1080}, {23, 1920, 1080, 1920, 1080},
      {24, 1080, 1920, 1080, 1920}, {25, 1080, 1920, 1080, 1920}, {26, 720, 576, 352, 288},
  };
  for (const Case& c : cases) {
    SIZE a = JobFileFrameSize(c.nFormat);
    SIZE b = CommandLineFrameSize(c.nFormat);
    EXPECT_EQ(a.cx, c.jobW);
    EXPECT_EQ(a.cy, c.jobH);
    EXPECT_EQ(b.cx, c.cmdW);
    EXPECT_EQ(b.cy, c.cmdH);
  }
}

}  // namespace
