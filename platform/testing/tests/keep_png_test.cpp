#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/user.h"
#include "platform/testing/headless_test_api.h"
#include "platform/testing/temp_drive.h"
#include "platform/testing/test_png.h"

namespace {

namespace fs = std::filesystem;

// Sets the picture folder variable for one test and puts back what was there.
class ScopedPngDir {
 public:
  explicit ScopedPngDir(const char* pszDir) {
    if (const char* pszOld = std::getenv(headless::kTestPngDirVariable)) m_old = pszOld;
    if (pszDir != nullptr) {
      setenv(headless::kTestPngDirVariable, pszDir, 1);
    } else {
      unsetenv(headless::kTestPngDirVariable);
    }
  }
  ~ScopedPngDir() {
    if (m_old) {
      setenv(headless::kTestPngDirVariable, m_old->c_str(), 1);
    } else {
      unsetenv(headless::kTestPngDirVariable);
    }
  }

 private:
  std::optional<std::string> m_old;
};

// Width and height from a PNG file's header; 0 x 0 when it is not one.
std::pair<std::uint32_t, std::uint32_t> PngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof(head));
  if (!in || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return {0, 0};
  auto be32 = [&](int i) {
    return std::uint32_t{head[i]} << 24 | std::uint32_t{head[i + 1]} << 16 | std::uint32_t{head[i + 2]} << 8 |
           std::uint32_t{head[i + 3]};
  };
  return {be32(16), be32(20)};
}

class KeepPngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Start();
    m_hTop = CreateWindowExA(0, "Static", "top", WS_POPUP | WS_VISIBLE, 10, 10, 80, 60, nullptr, nullptr, nullptr,
                             nullptr);
    m_hChild = CreateWindowExA(0, "Static", "child", WS_CHILD | WS_VISIBLE, 5, 7, 30, 20, m_hTop, nullptr, nullptr,
                               nullptr);
    headless::RunUntilIdle();
  }
  void TearDown() override { headless::Reset(); }

  HWND m_hTop = nullptr;
  HWND m_hChild = nullptr;
};

TEST_F(KeepPngTest, WritesNothingUnlessAFolderIsNamed) {
  ASSERT_NE(m_hChild, nullptr);
  TempDrive drive('T');
  ASSERT_TRUE(drive.Ok());
  // Not in the working folder either, where such pictures used to go.
  const fs::path oldCwd = fs::current_path();
  fs::current_path(drive.Dir());
  for (const char* pszValue : {static_cast<const char*>(nullptr), ""}) {
    SCOPED_TRACE(pszValue == nullptr ? "unset" : "empty");
    ScopedPngDir dir(pszValue);
    EXPECT_TRUE(headless::KeepPng(m_hChild, "child.png"));
    EXPECT_TRUE(fs::is_empty(drive.Dir()));
  }
  fs::current_path(oldCwd);
}

TEST_F(KeepPngTest, WritesTheWindowIntoTheNamedFolder) {
  TempDrive drive('T');
  ASSERT_TRUE(drive.Ok());
  ScopedPngDir dir(drive.Dir().c_str());
  EXPECT_TRUE(headless::KeepPng(m_hChild, "child.png"));
  EXPECT_TRUE(headless::KeepPng(m_hTop, "top.png"));
  EXPECT_EQ(PngSize(fs::path(drive.Dir()) / "child.png"), std::make_pair(30u, 20u));
  EXPECT_EQ(PngSize(fs::path(drive.Dir()) / "top.png"), std::make_pair(80u, 60u));
  // A folder that is not there is a failure the test hears of.
  ScopedPngDir missing((drive.Dir() + "/no/such").c_str());
  EXPECT_FALSE(headless::KeepPng(m_hTop, "top.png"));
}

// The path a test with a bare surface writes to: none unless a folder is named.
TEST(TestPngPath, NamesAFileInTheFolderOnlyWhenOneIsNamed) {
  {
    ScopedPngDir dir(nullptr);
    EXPECT_EQ(headless::TestPngPath("lyric.png"), "");
  }
  {
    ScopedPngDir dir("");
    EXPECT_EQ(headless::TestPngPath("lyric.png"), "");
  }
  ScopedPngDir dir("/tmp/pictures");
  EXPECT_EQ(headless::TestPngPath("lyric.png"), "/tmp/pictures/lyric.png");
}

}  // namespace
