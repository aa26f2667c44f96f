/*
 * Tests file access, sharing rules, wildcard matching and folder search against real files. The
 * classes under test get paths on drive T:, while the raw helpers reach the same folder through
 * its host path, so bytes on disk can be set up and checked without the code being tested. Sharing
 * is tried both between two objects in one process and between two processes.
 */
#include "platform/afx/afx_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/testing/gbk_text.h"
#include "platform/testing/temp_drive.h"

namespace {

// Files live on drive T:, a fresh temporary folder per test.
class AfxFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_drive.Ok());
    m_strDir = m_drive.Dir();
  }
  void TearDown() override { EXPECT_TRUE(m_drive.Remove()); }
  // Binary mode keeps CR, LF and NUL bytes as given, and the stream closes on return, so the
  // content is on disk before a test opens the file.
  void WriteRaw(const std::string& name, const std::string& bytes) {
    std::ofstream out(m_strDir + "/" + name, std::ios::binary);
    out << bytes;
  }
  std::string ReadRaw(const std::string& name) {
    std::ifstream in(m_strDir + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // A file that cannot be opened gives no lines, as an empty one does. The file closes on return,
  // which lets the next case rewrite it.
  std::vector<std::string> ReadLines(const char* path) {
    CStdioFile f;
    std::vector<std::string> lines;
    if (!f.Open(path, CFile::modeRead | CFile::typeText | CFile::shareExclusive)) return lines;
    CString line;
    while (f.ReadString(line)) lines.push_back(line.Str());
    return lines;
  }
  TempDrive m_drive{'T'};
  std::string m_strDir;
};

TEST_F(AfxFileTest, ReadStringStripsLineEndsAsTextMode) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only a CR directly before LF belongs to the line end: "a\r\r\nb\r" keeps one CR after a and
  // the final one after b. A last line without LF still counts, but a closing LF adds no empty
  // line. The NUL case needs an explicit length, or the string would stop at "x".
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\n", {"a"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"\n\n", {"", ""}},
      {"a\r\r\nb\r", {"a\r", "b\r"}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
      {std::string(200000, 'L') + "\nz", {std::string(200000, 'L'), "z"}},
  };
  for (const Case& c : cases) {
    WriteRaw("t.txt", c.bytes);
    EXPECT_EQ(ReadLines("T:\\t.txt"), c.lines) << c.bytes.substr(0, 20);
  }
}

TEST_F(AfxFileTest, WriteSeekReadAndLength) {
  CStdioFile f;
  ASSERT_TRUE(f.Open("T:\\w.txt", CFile::modeCreate | CFile::modeReadWrite | CFile::typeText));
  EXPECT_TRUE(f.WriteString("one\ntwo\n"));
  // Each LF is stored as one byte, so two lines of three letters make 8.
  EXPECT_EQ(f.GetLength(), 8u);
  f.SeekToBegin();
  CString line;
  EXPECT_TRUE(f.ReadString(line));
  EXPECT_STREQ(line, "one");
  // Writing after a buffered read continues at the logical position.
  EXPECT_TRUE(f.WriteString("TWO"));
  f.Close();
  // Reading "one" consumed bytes 0 to 3, so "TWO" replaced bytes 4 to 6 and the LF at 7 survived.
  // Close comes first so that buffered output has reached the disk.
  EXPECT_EQ(ReadRaw("w.txt"), "one\nTWO\n");

  CFile b;
  ASSERT_TRUE(b.Open("T:\\w.txt", CFile::modeRead));
  char buf[16] = {};
  EXPECT_EQ(b.Seek(4, CFile::begin), 4);
  // Sixteen bytes are asked for but only 8 - 4 = 4 remain; the zeroed buffer ends the text. The
  // next read, at the end of the file, gives 0.
  EXPECT_EQ(b.Read(buf, sizeof buf), 4u);
  EXPECT_STREQ(buf, "TWO\n");
  EXPECT_EQ(b.Read(buf, sizeof buf), 0u);
  // 7 is no valid seek origin, so the call returns -1.
  EXPECT_EQ(b.Seek(-1, 7), -1);
  EXPECT_STREQ(b.GetFileName(), "w.txt");
}

TEST_F(AfxFileTest, OpenFailuresReportTheirCause) {
  CFile f;
  CFileException e;
  EXPECT_FALSE(f.Open("T:\\missing.txt", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
  // A folder is reported as access denied rather than as not found.
  EXPECT_FALSE(f.Open("T:\\", CFile::modeRead, &e));
  EXPECT_EQ(e.m_cause, CFileException::accessDenied);
  EXPECT_FALSE(f.Open("", CFile::modeRead, &e));
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(AfxFileTest, SharingInsideOneProcess) {
  WriteRaw("s.txt", "data");
  CStdioFile a;
  CStdioFile b;
  CFileException e;
  ASSERT_TRUE(a.Open("T:\\s.txt", CFile::modeRead | CFile::shareDenyWrite));
  EXPECT_TRUE(b.Open("T:\\s.txt", CFile::modeRead | CFile::shareDenyNone));
  b.Close();
  // Exclusive access is refused even to a reader, because a already has the file open.
  EXPECT_FALSE(b.Open("T:\\s.txt", CFile::modeRead | CFile::shareExclusive, &e));
  EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
  // No share flag shares nothing.
  EXPECT_FALSE(b.Open("T:\\s.txt", CFile::modeRead, &e));
  a.Close();
  EXPECT_TRUE(b.Open("T:\\s.txt", CFile::modeRead | CFile::shareExclusive));
  // The newcomer's own flags do not help: b holds the file and shares nothing.
  EXPECT_FALSE(a.Open("T:\\s.txt", CFile::modeRead | CFile::shareDenyNone));
}

TEST_F(AfxFileTest, ExclusiveOpenFailsWhileAnotherProcessHoldsTheFile) {
  WriteRaw("held.ini", "1\n");
  // One pipe for each direction carries single-byte messages: the child reports its open, the
  // parent tells it to let go, and the child answers once the file is closed. Neither side depends
  // on timing.
  int toChild[2];
  int toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  // The child must leave through _exit. Returning would run the rest of the test and TearDown in
  // both processes, and the folder would be removed under the parent. Exit codes 2 to 4 tell which
  // pipe step failed.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The child holds the file with a shared open until told to let go.
    CStdioFile f;
    char c = f.Open("T:\\held.ini", CFile::modeRead | CFile::shareDenyNone) ? 'y' : 'n';
    if (write(toParent[1], &c, 1) != 1) _exit(2);
    if (read(toChild[0], &c, 1) != 1) _exit(3);
    f.Close();
    if (write(toParent[1], &c, 1) != 1) _exit(4);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  ASSERT_EQ(c, 'y');
  CStdioFile f;
  CFileException e;
  EXPECT_FALSE(f.Open("T:\\held.ini", CFile::modeRead | CFile::typeText | CFile::shareExclusive, &e));
  EXPECT_EQ(e.m_cause, CFileException::sharingViolation);
  // A shared open is still fine.
  EXPECT_TRUE(f.Open("T:\\held.ini", CFile::modeRead | CFile::shareDenyNone));
  f.Close();
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  // This byte is written after the child's Close, so the exclusive open below cannot come too
  // early.
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_TRUE(f.Open("T:\\held.ini", CFile::modeRead | CFile::typeText | CFile::shareExclusive));
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST(FileNamePatternTest, WildcardsMatchWholeCharacters) {
  struct Case {
    const char* pattern;
    const char* name;
    BOOL bMatch;
  };
  const Case cases[] = {
      {"*.*", "noext", TRUE},
      {"*.ini", "finalvcdpass.ini", TRUE},
      {"*.INI", "a.ini", TRUE},
      {"*.ini", "a.ini.bak", FALSE},
      {"?.lrc", "\xD6\xD0.lrc", TRUE},  // 中, one double-byte character
      {"??.lrc", "\xD6\xD0.lrc", FALSE},
      {"a*b*c", "aXbYbZc", TRUE},
      {"lrc.*", "lrc", TRUE},
      {"lrc.lrc", "LRC.LRC", TRUE},
      {"\xC4\x61", "\xC4\x41", FALSE},  // trail bytes are not folded
      {"*", ".", TRUE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MatchFileNamePattern(c.pattern, c.name), c.bMatch) << c.pattern << " " << c.name;
  }
}

TEST_F(AfxFileTest, FindFileListsMatchesWithTheirPaths) {
  WriteRaw("b.ini", "12345");
  WriteRaw("a.ini", "");
  WriteRaw("c.txt", "");
  ASSERT_EQ(mkdir((m_strDir + "/sub.ini").c_str(), 0755), 0);
  WriteRaw("中.ini", "");  // a UTF-8 name on disk

  CFileFind ff;
  std::vector<std::string> names;
  BOOL bMore = ff.FindFile("T:\\*.ini");
  EXPECT_TRUE(bMore);
  // FindFile only tells whether there is a match. FindNextFile loads the next entry and returns
  // whether another follows, so the entry is read after the call, and the last one arrives
  // together with FALSE.
  while (bMore) {
    bMore = ff.FindNextFile();
    names.push_back(ff.GetFileName().Str());
    if (ff.GetFileName() == "b.ini") {
      EXPECT_STREQ(ff.GetFilePath(), "T:\\b.ini");
      EXPECT_EQ(ff.GetLength(), 5u);
      EXPECT_STREQ(ff.GetFileTitle(), "b");
    }
    EXPECT_EQ(ff.IsDirectory(), ff.GetFileName() == "sub.ini");
  }
  // The order is by name, not by creation, as b.ini was written before a.ini. The UTF-8 name on
  // disk comes back in GBK.
  EXPECT_EQ(names, (std::vector<std::string>{"a.ini", "b.ini", "sub.ini", Gbk(u8"中.ini")}));

  EXPECT_TRUE(ff.FindFile("T:\\c.txt"));
  EXPECT_FALSE(ff.FindNextFile());
  EXPECT_STREQ(ff.GetFilePath(), "T:\\c.txt");
  EXPECT_TRUE(ff.FindFile("T:\\C.TXT"));  // by ASCII case, as on Windows
  EXPECT_FALSE(ff.FindFile("T:\\missing.txt"));
  EXPECT_FALSE(ff.FindFile("T:\\nofolder\\*.*"));
  EXPECT_FALSE(ff.FindFile("T:\\"));

  int nDots = 0;
  bMore = ff.FindFile("T:\\sub.ini\\*.*");
  while (bMore) {
    bMore = ff.FindNextFile();
    nDots += ff.IsDots();
  }
  // The folder is empty, so just "." and ".." are counted.
  EXPECT_EQ(nDots, 2);
}

}  // namespace
