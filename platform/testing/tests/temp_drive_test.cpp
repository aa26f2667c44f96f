/*
 * Checks drives against the real file system and environment: the letter resolves to the folder,
 * and removal, explicit or by destructor, deletes it with its contents.
 */
#include "platform/testing/temp_drive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/paths.h"

namespace {

TEST(TempDriveTest, MapsTheLetterAndRemovesEverythingWithoutAShell) {
  std::string strDir;
  {
    TempDrive drive('T');
    ASSERT_TRUE(drive.Ok());
    strDir = drive.Dir();
    EXPECT_EQ(TranslatePath("T:\\sub\\a.txt"), strDir + "/sub/a.txt");
    std::filesystem::create_directories(drive.UnixPath("sub/deeper"));
    EXPECT_EQ(drive.Write("sub/a.txt", "bytes"), "T:\\sub\\a.txt");
    EXPECT_EQ(drive.Read("sub/a.txt"), "bytes");
    EXPECT_TRUE(drive.Remove());
    EXPECT_FALSE(std::filesystem::exists(strDir));
    // Holds only if the variable was unset before the test, since Remove puts an earlier value
    // back.
    EXPECT_EQ(std::getenv("PLATFORM_DRIVE_T"), nullptr);
    EXPECT_TRUE(drive.Remove());  // once is enough
  }
  {
    TempDrive drive('T');
    strDir = drive.Dir();
  }
  EXPECT_FALSE(std::filesystem::exists(strDir)) << "the destructor removes it too";
}

TEST(TempDriveTest, RestoresTheLettersEarlierMapping) {
  setenv("PLATFORM_DRIVE_S", "/earlier", 1);
  {
    TempDrive drive('S');
    ASSERT_TRUE(drive.Ok());
    EXPECT_EQ(GetDriveFolder('S'), drive.Dir());
    // The inner drive saves the outer folder as the earlier mapping, so the two must unwind in
    // reverse order to get back to "/earlier".
    TempDrive inner('S');
    EXPECT_EQ(GetDriveFolder('S'), inner.Dir());
    EXPECT_TRUE(inner.Remove());
    EXPECT_EQ(GetDriveFolder('S'), drive.Dir());
  }
  EXPECT_EQ(GetDriveFolder('S'), "/earlier");
  unsetenv("PLATFORM_DRIVE_S");
}

}  // namespace
