/*
 * Tests path translation in both directions, mostly as pure text: the folders named for drives C
 * and D need not exist, because only a default drive folder is ever created. The fixture sets
 * those two drives through the environment and clears them after each test. One test takes the
 * default route and so works on a real temporary folder. The round trip of names needs no drives
 * and runs without the fixture.
 */
#include "platform/system/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // C is given with a final slash and D without; the expected paths show that neither doubles
    // nor loses a separator.
    setenv("PLATFORM_DRIVE_C", "/drives/c/", 1);
    setenv("PLATFORM_DRIVE_D", "/drives/d", 1);
  }
  void TearDown() override {
    unsetenv("PLATFORM_DRIVE_C");
    unsetenv("PLATFORM_DRIVE_D");
  }
};

struct PathCase {
  const char* windows;
  const char* unix;
};

TEST_F(PathsTest, TranslatesDrivesAndSeparators) {
  const PathCase cases[] = {
      {"C:\\winpldll\\lrc.lrc", "/drives/c/winpldll/lrc.lrc"},
      {"c:\\winpldll\\", "/drives/c/winpldll/"},
      {"C:\\", "/drives/c/"},
      {"C:", "/drives/c"},
      {"D:/work//x", "/drives/d/work/x"},
      {"Z:\\usr\\bin\\x", "/usr/bin/x"},
      {"z:\\", "/"},
      {"\\usr\\bin", "/usr/bin"},
      {"/already/unix\\kept", "/already/unix\\kept"},
      {"sub\\file.txt", "sub/file.txt"},
      {"..\\up", "../up"},
      // ".." never climbs out of a drive's folder.
      {"C:\\..\\..\\etc\\passwd", "/drives/c/etc/passwd"},
      {"C:\\a\\.\\b\\..\\c", "/drives/c/a/c"},
      {"Z:\\usr\\..\\..\\etc", "/etc"},
      // GBK names become UTF-8: \xD6\xD0\xCE\xC4 is "zhongwen" (Chinese).
      {"C:\\\xD6\xD0\xCE\xC4\\a.txt", "/drives/c/\xE4\xB8\xAD\xE6\x96\x87/a.txt"},
      // A trail byte 0x5C is not a separator: 0x81 0x5C is one character.
      {"C:\\x\x81\\y", "/drives/c/x\xE4\xB9\x97y"},
      {"", ""},
      {"1:\\x", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(TranslatePath(c.windows), c.unix) << c.windows;
  }
  EXPECT_EQ(TranslatePath(nullptr), "");
}

TEST_F(PathsTest, DefaultDriveFolderLivesUnderXdgDataHome) {
  char tmpl[] = "/tmp/paths_test_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  setenv("XDG_DATA_HOME", tmpl, 1);
  // With no variable for Q, GetDriveFolder has to take the default route, which also creates the
  // folder.
  unsetenv("PLATFORM_DRIVE_Q");
  std::string folder = GetDriveFolder('q');
  EXPECT_EQ(folder, std::string(tmpl) + "/photoloom-tools/drive_q");
  struct stat st;
  EXPECT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(TranslatePath("Q:\\x"), folder + "/x");
  // rmdir removes only empty folders, so the innermost goes first.
  rmdir(folder.c_str());
  rmdir((std::string(tmpl) + "/photoloom-tools").c_str());
  rmdir(tmpl);
  unsetenv("XDG_DATA_HOME");
}

TEST_F(PathsTest, ToWindowsPathGivesDriveZ) {
  EXPECT_EQ(ToWindowsPath("/usr/bin/x"), "Z:\\usr\\bin\\x");
  EXPECT_EQ(ToWindowsPath("/"), "Z:\\");
  EXPECT_EQ(ToWindowsPath("/a/./b/../c/"), "Z:\\a\\c\\");
  EXPECT_EQ(ToWindowsPath("/\xE4\xB8\xAD/x"), "Z:\\\xD6\xD0\\x");
  // A character GBK lacks, and bytes that are not UTF-8.
  EXPECT_EQ(ToWindowsPath("/\xF0\x9F\x98\x80"), "Z:\\?");
  EXPECT_EQ(ToWindowsPath("/a\xFF"), "Z:\\a\xFF");
  char* cwd = getcwd(nullptr, 0);
  ASSERT_NE(cwd, nullptr);
  // The relative name gains the current folder on the way to drive Z:, and translating back must
  // give the absolute Unix path.
  EXPECT_EQ(TranslatePath(ToWindowsPath("rel").c_str()), std::string(cwd) + "/rel");
  std::free(cwd);
}

TEST(PathNamesTest, RoundTripKeepsEveryByte) {
  // Invalid GBK (a lone lead byte, 0x80, 0xFF) passes through both ways.
  const std::string names[] = {"plain", "\xD6\xD0\xCE\xC4", "a\x81", "\x80x", "\xFF\xFE", "\xB9\x5D]"};
  // The lone 0x81 stays as it is, is not valid UTF-8 either, and so returns unchanged. 0x80
  // instead travels as the euro sign and comes back as one byte. In the last name 0x5D is first a
  // trail byte and then a plain ']'.
  for (const std::string& name : names) {
    EXPECT_EQ(Utf8NameToGbk(GbkNameToUtf8(name)), name) << name;
  }
}

}  // namespace
