#include "host/display_claim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "host/child_process.h"
#include "host/host_windows.h"
#include "host/private_display.h"

// After the test framework: Xlib's macros (None, Bool) would rename its
// names.
#include <X11/Xlib.h>

namespace host {
namespace {

// Each case on a server of its own, so that nothing else running on the
// test display can hold a claim.
class DisplayClaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The server names itself in DISPLAY: the test display comes back after.
    if (const char* p = std::getenv("DISPLAY")) m_strDisplayBefore = p;
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "needs Xvfb";
    std::string strError;
    ASSERT_TRUE(m_server.Start(&strError)) << strError;
    // Xvfb starts afresh when its last client leaves, and refuses
    // connections meanwhile: one stays for the whole case.
    m_pKeeper = XOpenDisplay(Name());
    ASSERT_NE(m_pKeeper, nullptr);
  }
  void TearDown() override {
    if (m_pKeeper != nullptr) XCloseDisplay(m_pKeeper);
    m_server.Stop();
    if (m_strDisplayBefore.empty()) {
      unsetenv("DISPLAY");
    } else {
      setenv("DISPLAY", m_strDisplayBefore.c_str(), 1);
    }
  }
  const char* Name() const { return m_server.Name().c_str(); }

  PrivateDisplay m_server;
  Display* m_pKeeper = nullptr;
  std::string m_strDisplayBefore;
};

TEST_F(DisplayClaimTest, OneExportAtATimeHoldsTheClaim) {
  DisplayClaim first;
  DisplayClaim second;
  EXPECT_EQ(first.Claim(Name()), DisplayClaim::Result::kClaimed);
  EXPECT_EQ(second.Claim(Name()), DisplayClaim::Result::kBusy);
  first.Release();
  EXPECT_EQ(second.Claim(Name()), DisplayClaim::Result::kClaimed);
}

// A program that takes no claim is known by its window's title.
TEST_F(DisplayClaimTest, AWindowWithAnExportTitleMakesTheDisplayBusy) {
  for (const char* pszTitle : {kMainWindowTitle, kReelwrightTitle}) {
    Display* pDisplay = XOpenDisplay(Name());
    ASSERT_NE(pDisplay, nullptr);
    const Window w = XCreateSimpleWindow(pDisplay, DefaultRootWindow(pDisplay), 0, 0, 10, 10, 0, 0, 0);
    XStoreName(pDisplay, w, pszTitle);
    XSync(pDisplay, False);
    DisplayClaim claim;
    EXPECT_EQ(claim.Claim(Name()), DisplayClaim::Result::kBusy) << pszTitle;
    XDestroyWindow(pDisplay, w);
    XSync(pDisplay, False);
    EXPECT_EQ(claim.Claim(Name()), DisplayClaim::Result::kClaimed) << pszTitle;
    XCloseDisplay(pDisplay);
  }
}

TEST(DisplayClaim, ADisplayThatIsNotThereIsUnreachable) {
  DisplayClaim claim;
  EXPECT_EQ(claim.Claim(":9876"), DisplayClaim::Result::kUnreachable);
}

}  // namespace
}  // namespace host
