#include "lunadesk/shell/resolve_picture_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/system/paths.h"

namespace {

// The executable's folder the Windows way, found independently of the code
// under test.
std::string ExeFolder() {
  const std::string strExe = ToWindowsPath(std::filesystem::read_symlink("/proc/self/exe").c_str());
  return strExe.substr(0, strExe.rfind('\\'));
}

TEST(ResolvePicturePathTest, RelativePathsGoBesideTheExecutable) {
  const std::string strFolder = ExeFolder();
  struct Case {
    const char* pszPath;
    std::string strExpected;
  };
  const Case aCases[] = {
      {"PictureFile\\a.png", strFolder + "\\PictureFile\\a.png"},
      {"\\PictureFile\\a.png", strFolder + "\\PictureFile\\a.png"},
      {"/PictureFile/a.png", strFolder + "/PictureFile/a.png"},
      {"PictureFile/a.png", strFolder + "\\PictureFile/a.png"},
      {"x", strFolder + "\\x"},
      {"", strFolder + "\\"},
      // Paths with a drive (or any colon) stay as they are.
      {"Z:\\p\\a.png", "Z:\\p\\a.png"},
      {"c:a.png", "c:a.png"},
      {"dir\\a:b.png", "dir\\a:b.png"},
  };
  for (const Case& c : aCases) EXPECT_EQ(std::string(ResolvePicturePath(c.pszPath)), c.strExpected) << c.pszPath;
}

TEST(ResolvePicturePathTest, GbkTrailBytesAreNotSeparators) {
  // 0x81 0x5C is one double-byte character whose trail byte has the value
  // of a backslash; it is no separator and no colon.
  const std::string strName = "PictureFile\\\x81\x5C" "a.png";
  EXPECT_EQ(std::string(ResolvePicturePath(strName.c_str())), ExeFolder() + "\\" + strName);
}

}  // namespace
