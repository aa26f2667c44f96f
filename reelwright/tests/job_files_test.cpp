/*
 * Writes small job folders, reads them back through the job-file functions and compares the filled
 * records field by field. Tables of literal lines cover the header and single media lines; whole
 * files cover line numbers, job length and the picture-end list. The last test joins these parts:
 * ReadJobFolder fills the job and the lyrics, then calls a header handler and a media handler in
 * that order. Paths on "T:\\" refer to the folder that Write fills, so a test must write its files
 * before it reads them.
 */
#include "reelwright/job_files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <unistd.h>

#include "reelwright/lyric_file.h"
#include "reelwright/tests/reader_test_folder.h"

namespace {

// ReadJob fills m_job but does not clear it. A test that reads twice assigns a fresh record in
// between, because the job length is part of what it checks.
class JobFilesTest : public ReaderTestFolder {
 protected:
  // Reads a job file of the given content: header, then media lines.
  std::vector<MediaLine> ReadJob(const std::string& content) {
    CJobFile file;
    EXPECT_TRUE(file.Open(Write("finalvcdpass.ini", content).c_str()));
    // The header has to be read first: it takes the six leading lines, and the media reader goes
    // on from where it stopped.
    file.ReadHeader(m_job);
    std::vector<MediaLine> lines = file.ReadMediaLines(m_job);
    file.Close();
    return lines;
  }
  ExportJob m_job;
};

// The folder ends in a backslash and file names are appended to it directly. Folders passed to
// ReadJobFolder below have the same form.
TEST(JobFolderTest, FolderComesFromTheWindowsDrive) {
  EXPECT_STREQ(GetJobFolder(), "C:\\winpldll\\");
  EXPECT_STREQ(GetJobFilePath(), "C:\\winpldll\\finalvcdpass.ini");
  EXPECT_STREQ(GetPictureEndFilePath(), "C:\\winpldll\\finallrcpass.ini");
  EXPECT_STREQ(GetLyricFilePath(), "C:\\winpldll\\lrc.lrc");
}

TEST_F(JobFilesTest, HeaderLines) {
  struct Case {
    const char* name;
    std::string content;
    int nFormat;
    const char* output;
    BOOL bLyrics;
    const char* pictureDir;
    const char* alignName;
    double dAlignStart;
    double dAlignEnd;
    BOOL bCutMode;
  };
  // The six header lines are format, output, lyrics switch, picture folder, alignment and cut
  // mode. A switch is on only for exactly TRUE, so a lower-case word, a trailing blank, a tab or a
  // NUL leaves it off. Alignment is name|start|end: "name|5" has a single bar, so start stays 0
  // and 5 is read as the end. The NUL row passes its length, 12, because the string would
  // otherwise be cut at the NUL.
  const Case cases[] = {
      {"full", "2\nD:\\out.mpg\nTRUE\nD:\\pics\nsong|1.5|20.25\nTRUE\n", 2, "D:\\out.mpg", TRUE, "D:\\pics", "song",
       1.5, 20.25, TRUE},
      {"crlf and a lower-case switch", "1\r\nx.avi\r\ntrue\r\np\r\nempty||\r\nFALSE\r\n", 1, "x.avi", FALSE, "p", "", 0,
       0, FALSE},
      {"switch with a blank after it", "0\no\nTRUE \np\nn|1|2\nTRUE\t\n", 0, "o", FALSE, "p", "n", 1, 2, FALSE},
      {"empty|| anywhere", "0\no\nTRUE\np\nxx empty||0|0 yy\n", 0, "o", TRUE, "p", "", 0, 0, FALSE},
      {"alignment without bars", "7\no\nTRUE\np\nabc\n", 7, "o", TRUE, "p", "", 0, 0, FALSE},
      {"alignment with one bar", "7\no\nTRUE\np\nname|5\n", 7, "o", TRUE, "p", "name", 0, 5, FALSE},
      {"short file", "5\n", 5, "", FALSE, "", "", 0, 0, FALSE},
      {"empty file", "", 0, "", FALSE, "", "", 0, 0, FALSE},
      {"numbers with blanks and signs", "  -3x\no\nTRUE\np\n|  +2.5e1|-1.25\n", -3, "o", TRUE, "p", "", 25, -1.25,
       FALSE},
      {"NUL after TRUE", std::string("0\no\nTRUE\0\np\n", 12), 0, "o", FALSE, "p", "", 0, 0, FALSE},
  };
  for (const Case& c : cases) {
    // A new record for each row lets the short and empty files show the defaults instead of values
    // left by the row before.
    ExportJob job;
    CJobFile file;
    ASSERT_TRUE(file.Open(Write("finalvcdpass.ini", c.content).c_str()));
    file.ReadHeader(job);
    EXPECT_EQ(job.m_nFormat, c.nFormat) << c.name;
    EXPECT_STREQ(job.m_strOutput, c.output) << c.name;
    EXPECT_EQ(job.m_bLyrics, c.bLyrics) << c.name;
    EXPECT_STREQ(job.m_strPictureDir, c.pictureDir) << c.name;
    EXPECT_STREQ(job.m_strAlignName, c.alignName) << c.name;
    EXPECT_DOUBLE_EQ(job.m_dAlignStart, c.dAlignStart) << c.name;
    EXPECT_DOUBLE_EQ(job.m_dAlignEnd, c.dAlignEnd) << c.name;
    EXPECT_EQ(job.m_bCutMode, c.bCutMode) << c.name;
  }
}

TEST(MediaLineTest, KeywordsAndFields) {
  struct Case {
    const char* line;
    BOOL bMedia;
    MediaCall call;
    const char* path;
    double dStart;
    double dEnd;
    short nFlag;
  };
  // Keywords are case-sensitive and may stand anywhere in the line, as in "xAddAudio", but a line
  // without '|' is no media line. The flag is cut to 16 bits: 70000 becomes 70000 - 65536 = 4464.
  // An audio line has no flag field, so its flag stays 0.
  const Case cases[] = {
      {"AddVideo|v.avi|0|10|1", TRUE, MediaCall::AddVideo, "v.avi", 0, 10, 1},
      {"AddVideo|v.avi|0|10|1|extra", TRUE, MediaCall::AddVideo, "v.avi", 0, 10, 1},
      {"AddBgVideo|D:\\bg.avi|2.5|7.75|-1", TRUE, MediaCall::AddBgVideo, "D:\\bg.avi", 2.5, 7.75, -1},
      {"xAddAudio|a.mp3|1.5|20", TRUE, MediaCall::AddAudio, "a.mp3", 1.5, 20, 0},
      // Audio lines take the rest of the line as their end.
      {"AddBgAudio|b.wav|0|3|9", TRUE, MediaCall::AddBgAudio, "b.wav", 0, 3, 0},
      // The video keyword is tested first; the fields still start after the
      // line's first '|'.
      {"AddAudio|AddVideo|x", TRUE, MediaCall::AddVideo, "AddVideo", 0, 0, 0},
      {"AddVideo|v.avi|1|2|70000", TRUE, MediaCall::AddVideo, "v.avi", 1, 2, static_cast<short>(70000 - 65536)},
      // Missing separators: the bar split leaves the path empty.
      {"AddVideo|v.avi", TRUE, MediaCall::AddVideo, "", 0, 0, 0},
      {"AddAudio|", TRUE, MediaCall::AddAudio, "", 0, 0, 0},
      // A path whose double-byte character has the trail byte '|' (0x7C).
      {"AddAudio|\xD5\x7C.mp3|1|2", TRUE, MediaCall::AddAudio, "\xD5\x7C.mp3", 1, 2, 0},
      {"addvideo|v.avi|0|1|0", FALSE, MediaCall::AddVideo, "", 0, 0, 0},
      {"AddVideo v.avi", FALSE, MediaCall::AddVideo, "", 0, 0, 0},
      {"", FALSE, MediaCall::AddVideo, "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    MediaLine m;
    ASSERT_EQ(ParseMediaLine(c.line, m), c.bMedia) << c.line;
    // For a rejected line only the return value counts; the remaining columns of those rows are
    // fillers.
    if (!c.bMedia) continue;
    EXPECT_EQ(m.call, c.call) << c.line;
    EXPECT_STREQ(m.strPath, c.path) << c.line;
    EXPECT_DOUBLE_EQ(m.dStart, c.dStart) << c.line;
    EXPECT_DOUBLE_EQ(m.dEnd, c.dEnd) << c.line;
    EXPECT_EQ(m.nFlag, c.nFlag) << c.line;
  }
}

// The video lines' optional field after the flag: how the picture meets
// the frame. Unknown words, audio lines and lines without it give none.
TEST(MediaLineTest, TheFitField) {
  struct Case {
    const char* line;
    long nFit;
    short nFlag;
  };
  // The words map to 0 stretch, 1 contain, 2 contain-blur and 3 cover, and -1 means none. They
  // match by exact case, and a further bar ends the word.
  const Case cases[] = {
      {"AddVideo|v.jpg|0|10|1|stretch", 0, 1},
      {"AddVideo|v.jpg|0|10|0|contain", 1, 0},
      {"AddBgVideo|v.jpg|0|10|0|contain-blur", 2, 0},
      {"AddVideo|v.jpg|0|10|-3|cover", 3, -3},
      {"AddVideo|v.jpg|0|10|0|cover|later fields", 3, 0},
      {"AddVideo|v.jpg|0|10|1", -1, 1},
      {"AddVideo|v.jpg|0|10|1|extra", -1, 1},
      {"AddVideo|v.jpg|0|10|1|Cover", -1, 1},
      {"AddVideo|v.jpg|0|10|1|", -1, 1},
      {"AddAudio|a.mp3|0|10|contain", -1, 0},
  };
  for (const Case& c : cases) {
    MediaLine m;
    ASSERT_TRUE(ParseMediaLine(c.line, m)) << c.line;
    EXPECT_EQ(m.nFit, c.nFit) << c.line;
    EXPECT_EQ(m.nFlag, c.nFlag) << c.line;
    // Each row ends at 10, so a fit word must not disturb the end time, even on the audio line
    // where the end is read from "10|contain".
    EXPECT_DOUBLE_EQ(m.dEnd, 10.0) << c.line;
  }
}

TEST_F(JobFilesTest, MediaLinesInFileOrderAndTheLength) {
  std::vector<MediaLine> lines = ReadJob(
      "0\no\nFALSE\np\nempty||\nFALSE\n"
      "AddVideo|v.avi|0|12.5|1\n"
      "comment without keyword\n"
      "AddBgAudio|m.mp3|0|30.25\n"
      "AddAudio|a.mp3|3|8\n");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].call, MediaCall::AddVideo);
  // Line numbers start at 1 and include the header: six header lines put the first media line at
  // 7. The skipped comment line counts too, which makes the next one 9.
  EXPECT_EQ(lines[0].nLine, 7);
  EXPECT_EQ(lines[1].call, MediaCall::AddBgAudio);
  EXPECT_EQ(lines[1].nLine, 9);
  EXPECT_EQ(lines[2].call, MediaCall::AddAudio);
  // The length is the largest end of the media lines, here from the second of three, not the end
  // of the last one.
  EXPECT_FLOAT_EQ(m_job.m_fLength, 30.25f);

  ExportJob fresh;
  m_job = fresh;  // (a plain copy; the record has no owner semantics)
  EXPECT_TRUE(ReadJob("0\no\nFALSE\np\nempty||\nFALSE\n").empty());
  EXPECT_EQ(m_job.m_fLength, 0.0f);

  m_job = fresh;
  ReadJob("0\no\nFALSE\np\nempty||\nFALSE\nAddAudio|a|0|1e300\nAddAudio|a|0|-5\n");
  // 1e300 does not fit a float and becomes infinity; the later end of -5 does not lower it.
  EXPECT_TRUE(std::isinf(m_job.m_fLength));
}

TEST_F(JobFilesTest, PictureEnds) {
  ExportJob job;
  EXPECT_FALSE(ReadPictureEnds("T:\\finallrcpass.ini", job));
  EXPECT_EQ(job.m_nPictureEnd[0], -1);

  ASSERT_TRUE(ReadPictureEnds(Write("finallrcpass.ini", "4\r\n  9\nx\n-2\n99999999999\n").c_str(), job));
  // Text without digits reads as 0, and a number beyond int stops at the largest int. The sixth
  // entry has no line in the file and keeps its -1.
  const int want[] = {4, 9, 0, -2, 2147483647, -1};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(job.m_nPictureEnd[k], want[k]) << k;

  // 70,000 lines: the first 65535 fill the table, the rest are ignored.
  std::string many;
  for (int k = 0; k < 70000; ++k) many += std::to_string(k) + "\n";
  ExportJob big;
  ASSERT_TRUE(ReadPictureEnds(Write("many.ini", many).c_str(), big));
  EXPECT_EQ(big.m_nPictureEnd[65534], 65534);
  EXPECT_EQ(big.GetPictureEnd(65534), 65534);
  EXPECT_EQ(big.GetPictureEnd(65535), -1);
  EXPECT_EQ(big.GetPictureEnd(-1), -1);

  // Picture counts per lyric line, from the table's differences.
  ExportJob counts;
  const int ends[] = {4, 9, 9, 5, 2147483647, -2147483647 - 1};
  for (int k = 0; k < 6; ++k) counts.m_nPictureEnd[k] = ends[k];
  // Line 6 keeps -1 after the smallest int: a difference beyond int.
  const int wantCounts[] = {5, 5, 0, 0, 2147483647 - 5, 0, 2147483647};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(counts.GetPictureCount(k), wantCounts[k]) << k;
  counts.m_nPictureEnd[0] = 2147483647;
  // 2147483647 - (-1) is 2^31, one more than int holds, so the count stops at the largest int.
  EXPECT_EQ(counts.GetPictureCount(0), 2147483647);
  EXPECT_EQ(counts.GetPictureCount(-1), 0);
  EXPECT_EQ(counts.GetPictureCount(65535), 0);
  EXPECT_EQ(big.GetPictureCount(65534), 1);

  big.ResetForJob();
  EXPECT_EQ(big.m_nPictureEnd[0], -1);
  EXPECT_EQ(big.m_nPictureEnd[65534], -1);
}

TEST_F(JobFilesTest, JobFolderWithLyrics) {
  Write("finalvcdpass.ini", "0\nD:\\out.mpg\nTRUE\nD:\\pics\nempty||\nFALSE\nAddVideo|v.avi|0|10|0\n");
  Write("finallrcpass.ini", "1\n3\n");
  Write("lrc.lrc", "[00:01]a\n[00:04]b\n");
  ExportJob job;
  CLyricFile lyrics;
  std::vector<std::string> events;
  BOOL bRead = ReadJobFolder(
      "T:\\", job, lyrics, [&] { events.push_back("header " + std::to_string(lyrics.GetCount())); },
      [&](const MediaLine& m) { events.push_back("media " + m.strPath.Str()); });
  EXPECT_TRUE(bRead);
  // "header 2" shows that both lyric lines were already loaded when the header handler ran, before
  // the first media line was handed out.
  EXPECT_EQ(events, (std::vector<std::string>{"header 2", "media v.avi"}));
  EXPECT_EQ(job.m_nPictureEnd[1], 3);
  EXPECT_FLOAT_EQ(job.m_fLength, 10.0f);

  // Lyrics on without a picture-end list: every picture end stays -1.
  unlink((m_strDir + "/finallrcpass.ini").c_str());
  ExportJob job2;
  CLyricFile lyrics2;
  // Both handlers may be null; the job and the lyrics are filled all the same.
  EXPECT_TRUE(ReadJobFolder("T:\\", job2, lyrics2, nullptr, nullptr));
  EXPECT_EQ(job2.m_nPictureEnd[0], -1);
  EXPECT_EQ(lyrics2.GetCount(), 2);

  // The job file held open elsewhere cannot be read.
  CStdioFile holder;
  // The holder itself denies nothing to others, so the failure below comes from the sharing that
  // the job reader asks for.
  ASSERT_TRUE(holder.Open("T:\\finalvcdpass.ini", CFile::modeRead | CFile::shareDenyNone));
  ExportJob job3;
  EXPECT_FALSE(ReadJobFolder("T:\\", job3, lyrics2, nullptr, nullptr));
  EXPECT_FALSE(ReadJobFolder("T:\\nowhere\\", job3, lyrics2, nullptr, nullptr));
}

}  // namespace
