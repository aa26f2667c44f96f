#include "videoedit/media_path.h"

#include <gtest/gtest.h>

namespace videoedit {
namespace {

TEST(MediaPathTest, GbkTextBecomesUtf8) {
  std::string utf8;
  // "视频" in GBK.
  ASSERT_TRUE(GbkToUtf8("\xCA\xD3\xC6\xB5", &utf8));
  EXPECT_EQ(utf8, "\xE8\xA7\x86\xE9\xA2\x91");
  EXPECT_FALSE(GbkToUtf8("\x81", &utf8));  // a lead byte without its trail
}

TEST(MediaPathTest, WindowsPathsBecomeFileSystemPaths) {
  std::string path;
  ASSERT_TRUE(MediaPathFromBstr("/tmp/a/b.avi", &path));
  EXPECT_EQ(path, "/tmp/a/b.avi");
  ASSERT_TRUE(MediaPathFromBstr("dir\\clip.avi", &path));
  EXPECT_EQ(path, "dir/clip.avi");
  // "\x95\x5C" is one GBK character whose trail byte is a backslash: it
  // is no separator.
  ASSERT_TRUE(MediaPathFromBstr("/tmp/\x95\x5C.png", &path));
  EXPECT_EQ(path.find('\\'), std::string::npos);
  EXPECT_EQ(path.rfind("/tmp/", 0), 0u);
  EXPECT_EQ(path.size(), std::string("/tmp/").size() + 3 + 4);  // one 3-byte character
  EXPECT_FALSE(MediaPathFromBstr("", &path));
  EXPECT_FALSE(MediaPathFromBstr(std::string("a\0b", 3), &path));
}

}  // namespace
}  // namespace videoedit
