/*
 * Checks the Windows-style process and file calls against a real Linux process and real files. The
 * first tests compare module name, command line and Windows directory with values derived from
 * /proc/self/exe or fixed strings. The fixture then maps drive T: to a temporary directory, so a
 * file made through its Unix path can be deleted, queried or opened under the Windows sharing
 * rules.
 */
#include "platform/system/process.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/system/file_share.h"
#include "platform/testing/temp_drive.h"

namespace {

// readlink adds no terminator, so the string is built from the returned count; a failed call gives
// an empty string.
std::string ExePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

TEST(ProcessTest, ModuleFileNameIsTheExecutableOnDriveZ) {
  char buf[MAX_PATH * 4];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string expected = ToWindowsPath(ExePath().c_str());
  ASSERT_EQ(n, expected.size());
  EXPECT_EQ(std::string(buf), expected);
  EXPECT_EQ(std::string(buf, 3), "Z:\\");
  EXPECT_EQ(TranslatePath(buf), ExePath());
}

TEST(ProcessTest, ModuleFileNameTruncatesLikeWindows) {
  char buf[8];
  std::memset(buf, 'x', sizeof buf);
  DWORD n = GetModuleFileNameA(nullptr, buf, 5);
  // Size 5 holds four characters and the terminator, and the return value is the size itself
  // rather than the length 4. buf[5] must keep its 'x', which shows that nothing is written past
  // the given size.
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::string(buf), "Z:\\" + ToWindowsPath(ExePath().c_str()).substr(3, 1));
  EXPECT_EQ(buf[5], 'x');
  EXPECT_EQ(GetModuleFileNameA(nullptr, buf, 0), 0u);
}

TEST(ProcessTest, CommandLineAppendsExeAndArgumentsUnquoted) {
  struct Case {
    const char* module;
    std::vector<std::string> args;
    const char* line;
  };
  // ".exe" is added only when the last path component has no extension: "tool.bin" stays as it is,
  // while the dot in "opt.d" does not count. Arguments are joined with single spaces and no
  // quotes, so "a b" can't be told from two arguments afterwards.
  const Case cases[] = {
      {"Z:\\opt\\reelwright", {"all"}, "Z:\\opt\\reelwright.exe all"},
      {"Z:\\opt\\tool.bin", {}, "Z:\\opt\\tool.bin"},
      {"Z:\\opt.d\\reelwright", {"a b", "7<3>x*1|a1007?D:\\work"}, "Z:\\opt.d\\reelwright.exe a b 7<3>x*1|a1007?D:\\work"},
      // Arguments arrive as UTF-8 and are handed on in GBK.
      {"Z:\\r", {"\xE4\xB8\xAD"}, "Z:\\r.exe \xD6\xD0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCommandLine(c.module, c.args), c.line) << c.line;
  }
  char module[MAX_PATH * 4];
  GetModuleFileNameA(nullptr, module, sizeof module);
  std::string line = GetCommandLineA();
  EXPECT_EQ(line.compare(0, std::strlen(module), module), 0);
}

TEST(ProcessTest, WindowsDirectory) {
  char buf[MAX_PATH];
  EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  char small[4] = "abc";
  // A buffer that is too small gets the needed size including the terminator, 10 + 1 = 11, and
  // keeps its contents; a successful call returns the length without it.
  EXPECT_EQ(GetWindowsDirectoryA(small, sizeof small), 11u);
  EXPECT_STREQ(small, "abc");
}

class ProcessFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_drive.Ok());
    m_strDir = m_drive.Dir();
  }
  // Removing the drive here, and not just in the destructor, lets a directory that can't be
  // deleted fail the test.
  void TearDown() override { EXPECT_TRUE(m_drive.Remove()); }
  void Touch(const std::string& name) { m_drive.Write(name, "x"); }
  TempDrive m_drive{'T'};
  std::string m_strDir;
};

TEST_F(ProcessFileTest, DeleteFileTranslatesAndReportsFailure) {
  Touch("a.bmp");
  EXPECT_TRUE(DeleteFileA("T:\\a.bmp"));
  EXPECT_FALSE(DeleteFileA("T:\\a.bmp"));
  EXPECT_TRUE(CreateDirectoryA("T:\\sub", nullptr));
  EXPECT_FALSE(CreateDirectoryA("T:\\sub", nullptr));
  EXPECT_FALSE(DeleteFileA("T:\\sub"));
  EXPECT_EQ(GetFileAttributesA("T:\\sub"), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA("T:\\missing"), INVALID_FILE_ATTRIBUTES);
  Touch(".hidden");
  EXPECT_EQ(GetFileAttributesA("T:\\.hidden") & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(ProcessFileTest, DeleteFileFailsWhileTheFileIsOpen) {
  Touch("held.bmp");
  ShareOpenResult r;
  int fd = OpenFileShared(m_strDir + "/held.bmp", O_RDONLY, FILE_SHARE_READ | FILE_SHARE_WRITE, &r);
  ASSERT_GE(fd, 0);
  // The holder shares reading and writing but not deletion, so the delete must wait until the
  // descriptor is closed.
  EXPECT_FALSE(DeleteFileA("T:\\held.bmp"));
  close(fd);
  EXPECT_TRUE(DeleteFileA("T:\\held.bmp"));
}

TEST_F(ProcessFileTest, SharedOpenRefusesWhatTheHolderDenies) {
  Touch("f");
  std::string path = m_strDir + "/f";
  ShareOpenResult r;
  int fdShared = OpenFileShared(path, O_RDONLY, FILE_SHARE_READ, &r);
  ASSERT_GE(fdShared, 0);
  int fdShared2 = OpenFileShared(path, O_RDONLY, FILE_SHARE_READ | FILE_SHARE_WRITE, &r);
  EXPECT_GE(fdShared2, 0);
  // This open conflicts both ways: it wants to write, which the first holder denies, and it shares
  // nothing while others hold the file.
  EXPECT_EQ(OpenFileShared(path, O_RDWR | O_TRUNC, 0, &r), -1);
  EXPECT_EQ(r, ShareOpenResult::SharingViolation);
  // The refused open did not truncate.
  std::ifstream in(path);
  std::string content;
  in >> content;
  EXPECT_EQ(content, "x");
  close(fdShared);
  close(fdShared2);
  int fdExclusive = OpenFileShared(path, O_RDONLY, 0, &r);
  EXPECT_GE(fdExclusive, 0);
  EXPECT_EQ(OpenFileShared(path, O_RDONLY, FILE_SHARE_READ, &r), -1);
  close(fdExclusive);
  EXPECT_EQ(OpenFileShared(m_strDir, O_RDONLY, 0, &r), -1);
  EXPECT_EQ(r, ShareOpenResult::IsFolder);
}

}  // namespace
