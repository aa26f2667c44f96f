#include "videoedit/media_path.h"

#include <gtest/gtest.h>

namespace videoedit {
namespace {

TEST(MediaPathTest, WindowsPathsBecomeUtf8FileSystemPaths) {
  std::string path;
  ASSERT_TRUE(MediaPathFromBstr("/tmp/a/b.avi", &path));
  EXPECT_EQ(path, "/tmp/a/b.avi");
  ASSERT_TRUE(MediaPathFromBstr("Z:\\tmp\\a\\b.avi", &path));
  EXPECT_EQ(path, "/tmp/a/b.avi");
  // "Z:\tmp\视频.avi" in GBK.
  ASSERT_TRUE(MediaPathFromBstr("Z:\\tmp\\\xCA\xD3\xC6\xB5.avi", &path));
  EXPECT_EQ(path, "/tmp/\xE8\xA7\x86\xE9\xA2\x91.avi");
  // "\x95\x5C" is one GBK character whose trail byte is a backslash: it is
  // no separator.
  ASSERT_TRUE(MediaPathFromBstr("Z:\\tmp\\\x95\x5C.png", &path));
  EXPECT_EQ(path.find('\\'), std::string::npos);
  EXPECT_EQ(path.rfind('/'), std::string("/tmp").size());
}

TEST(MediaPathTest, EmptyNulAndMalformedPathsAreRefused) {
  std::string path = "keep";
  EXPECT_FALSE(MediaPathFromBstr("", &path));
  EXPECT_FALSE(MediaPathFromBstr(std::string("/tmp/a\0b", 8), &path));
  EXPECT_FALSE(MediaPathFromBstr("1:\\x.avi", &path));
  EXPECT_EQ(path, "keep");
  EXPECT_FALSE(MediaPathFromBstr("/tmp/x", nullptr));
}

}  // namespace
}  // namespace videoedit
