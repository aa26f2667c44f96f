#include "host/output_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/tests/temp_folder.h"

namespace host {
namespace {

class OutputCheckTest : public TempFolderTest {};

// An output may be a new name or a file of its own; a device, pipe, folder
// or one of the project's files (however it is spelt) is refused.
TEST_F(OutputCheckTest, OnlyANewNameOrAFileOfItsOwn) {
  Write("song.lrc", "[00:01.00]x\n");
  Write("project.json", "{}");
  Write("old.mpg", "old");
  ASSERT_EQ(mkfifo(Path("pipe.mpg").c_str(), 0644), 0);
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  ASSERT_EQ(symlink(Path("project.json").c_str(), Path("link.mpg").c_str()), 0);
  const std::vector<std::string> inputs = {Path("project.json"), Path("song.lrc")};
  struct Case {
    std::string output;
    bool ok;
    const char* why;
  };
  const Case cases[] = {
      {Path("new.mpg"), true, ""},
      {Path("old.mpg"), true, ""},
      {Path("pipe.mpg"), false, "is a pipe, not a file"},
      {Path("sub"), false, "is a folder, not a file"},
      {"/dev/null", false, "is a character device, not a file"},
      {Path("sub/../song.lrc"), false, "is the project's own"},
      {Path("link.mpg"), false, "is the project's own"},
      {Path("gone/out.mpg"), false, "is in no folder"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(CheckOutputFile(c.output, inputs, &why), c.ok) << c.output;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.output << ": " << why;
  }
  struct stat st {};
  ASSERT_EQ(stat(Path("pipe.mpg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Read(Path("song.lrc")), "[00:01.00]x\n");
}

}  // namespace
}  // namespace host
