// The driver a program gets from its environment, and the loud failure when
// the display it names cannot be reached. Each case runs in a fresh process
// (the choice happens once per process).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/driver.h"

namespace {

// A display number with no server: no socket and no lock file for it.
std::string UnusedDisplay() {
  for (int n = 917; n < 1917; ++n) {
    struct stat st {};
    const std::string strSocket = "/tmp/.X11-unix/X" + std::to_string(n);
    const std::string strLock = "/tmp/.X" + std::to_string(n) + "-lock";
    if (stat(strSocket.c_str(), &st) != 0 && stat(strLock.c_str(), &st) != 0) return ":" + std::to_string(n);
  }
  return ":1916";
}

// Chooses the driver in the given environment and exits 0, naming it.
[[noreturn]] void ChooseIn(const char* pszDriver, const char* pszDisplay) {
  if (pszDriver != nullptr) setenv("PLATFORM_DRIVER", pszDriver, 1);
  else unsetenv("PLATFORM_DRIVER");
  if (pszDisplay != nullptr) setenv("DISPLAY", pszDisplay, 1);
  else unsetenv("DISPLAY");
  std::fprintf(stderr, "driver=%s\n", core::GetDriver().Name());
  std::exit(0);
}

class DriverChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(DriverChoiceTest, UnreachableDisplayFailsNamingIt) {
  const std::string strDisplay = UnusedDisplay();
  EXPECT_EXIT(ChooseIn(nullptr, strDisplay.c_str()), ::testing::ExitedWithCode(EXIT_FAILURE),
              "^[^\n]*: cannot open display \"" + strDisplay + "\"\n$");
}

TEST_F(DriverChoiceTest, AskedForX11WithoutDisplayFails) {
  EXPECT_EXIT(ChooseIn("x11", nullptr), ::testing::ExitedWithCode(EXIT_FAILURE), ": cannot open display \"\"\n$");
  const std::string strDisplay = UnusedDisplay();
  EXPECT_EXIT(ChooseIn("x11", strDisplay.c_str()), ::testing::ExitedWithCode(EXIT_FAILURE),
              ": cannot open display \"" + strDisplay + "\"\n$");
}

TEST_F(DriverChoiceTest, UnknownDriverNameFails) {
  EXPECT_EXIT(ChooseIn("wayland", nullptr), ::testing::ExitedWithCode(EXIT_FAILURE),
              ": no display driver named \"wayland\"\n$");
}

TEST_F(DriverChoiceTest, HeadlessWhenAskedForOrNoDisplayNamed) {
  const std::string strDisplay = UnusedDisplay();
  EXPECT_EXIT(ChooseIn("headless", strDisplay.c_str()), ::testing::ExitedWithCode(0), "^driver=headless\n$");
  EXPECT_EXIT(ChooseIn(nullptr, nullptr), ::testing::ExitedWithCode(0), "^driver=headless\n$");
  EXPECT_EXIT(ChooseIn(nullptr, ""), ::testing::ExitedWithCode(0), "^driver=headless\n$");
  EXPECT_EXIT(ChooseIn("", nullptr), ::testing::ExitedWithCode(0), "^driver=headless\n$");
}

TEST_F(DriverChoiceTest, NamedDisplayThatAnswersGetsX11) {
  const char* pszDisplay = std::getenv("DISPLAY");
  if (pszDisplay == nullptr || pszDisplay[0] == '\0') GTEST_SKIP() << "no DISPLAY: needs an X server";
  const std::string strDisplay = pszDisplay;
  EXPECT_EXIT(ChooseIn(nullptr, strDisplay.c_str()), ::testing::ExitedWithCode(0), "^driver=x11\n$");
}

}  // namespace
