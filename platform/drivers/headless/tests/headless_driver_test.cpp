/*
 * Checks the headless driver through ordinary window, message and time calls: its settable clock,
 * its PNG files, idle steps with the stall limit, and the free clock with timed closing. The tests
 * share one driver and one window class, so the fixture starts the environment before a test and
 * puts changed driver settings back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/user.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/gbk_text.h"
#include "platform/testing/headless_test_api.h"

namespace {

namespace fs = std::filesystem;

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Start(); }
  void TearDown() override {
    headless::Driver().SetSnapshotDir(nullptr);
    headless::Driver().SetExitAfterMs(-1);
    headless::Driver().SetManualClock(true);
    headless::Driver().SetStallLimitMs(5000);
    headless::Reset();
  }
  static HWND Window(const char* pszTitle, DWORD dwStyle = WS_POPUP | WS_VISIBLE) {
    // The static initializer runs once per process, so the class is registered by the first window
    // and reused by later tests.
    static const bool s_bClass = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      // Win32 takes a system colour index plus one as a class brush, because index 0 would
      // otherwise look like no brush.
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1));
      wc.lpszClassName = "HeadlessTestWnd";
      RegisterClassA(&wc);
      return true;
    }();
    (void)s_bClass;
    return CreateWindowExA(0, "HeadlessTestWnd", pszTitle, dwStyle, 10, 10, 30, 20, nullptr, nullptr, nullptr,
                           nullptr);
  }
};

TEST_F(HeadlessTest, TheClockIsVirtualAndSettable) {
  headless::SetLocalTime(headless::MakeTime(2024, 12, 31, 23, 59, 59));
  const DWORD nTick = GetTickCount();
  SYSTEMTIME t;
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2024);
  EXPECT_EQ(t.wSecond, 59);
  EXPECT_EQ(t.wDayOfWeek, 2);  // a Tuesday
  // 23:59:59 plus 1500 ms is 00:00:00.500 on the next day, so this one step carries through
  // second, day, month and year.
  headless::AdvanceClock(1500);
  EXPECT_EQ(GetTickCount() - nTick, 1500u);
  GetLocalTime(&t);
  EXPECT_EQ(t.wYear, 2025);
  EXPECT_EQ(t.wMonth, 1);
  EXPECT_EQ(t.wDay, 1);
  EXPECT_EQ(t.wHour, 0);
  EXPECT_EQ(t.wSecond, 0);
  EXPECT_EQ(t.wMilliseconds, 500);
  EXPECT_EQ(t.wDayOfWeek, 3);
}

TEST_F(HeadlessTest, SnapshotsAreWrittenWhenWindowsGoAndAtTheEnd) {
  const fs::path dir = fs::path(::testing::TempDir()) / "headless_snapshots";
  fs::remove_all(dir);
  fs::create_directories(dir);
  headless::Driver().SetSnapshotDir(dir.c_str());
  HWND hA = Window(Gbk(u8"新旧").c_str());
  HWND hB = Window("a/b c");
  HWND hHidden = Window("never shown", WS_POPUP);
  headless::RunUntilIdle();
  DestroyWindow(hA);
  DestroyWindow(hHidden);
  // The numbers show which windows were pictured: hA took 1, the hidden window took none although
  // it was destroyed next, and hB therefore gets 2.
  EXPECT_TRUE(fs::exists(dir / "新旧_1.png"));  // named in UTF-8
  headless::Driver().WriteSnapshots();
  EXPECT_TRUE(fs::exists(dir / "a_b_c_2.png"));
  size_t nFiles = 0;
  for (const auto& e : fs::directory_iterator(dir)) nFiles += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(nFiles, 2u);
  // The picture holds the window's pixels: a PNG signature and some bytes.
  std::ifstream in(dir / "a_b_c_2.png", std::ios::binary);
  char sig[4] = {};
  in.read(sig, 4);
  // The first signature byte is not a letter, so the comparison starts at the second.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  DestroyWindow(hB);
}

TEST_F(HeadlessTest, IdleStepsRunInsideNestedLoops) {
  HWND h = Window("loop");
  int nStep = 0;
  headless::WhenIdle([&] { nStep = 1; });
  headless::WhenIdle([&] {
    // The first step posts nothing, so GetMessageA has to wait again before this one runs and
    // supplies the message that ends the loop.
    nStep = 2;
    PostMessageA(h, WM_USER, 0, 0);
  });
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) {
    if (msg.message == WM_USER) break;
    DispatchMessageA(&msg);
  }
  EXPECT_EQ(nStep, 2);
  // A loop nothing will ever end is ended with WM_QUIT.
  headless::Driver().SetStallLimitMs(20);
  // GetMessageA returns 0 only for WM_QUIT, which the driver posts after 20 ms of real time
  // without a wake or step.
  BOOL bGot = TRUE;
  while ((bGot = GetMessageA(&msg, nullptr, 0, 0)) != 0) DispatchMessageA(&msg);
  EXPECT_EQ(bGot, FALSE);
}

TEST_F(HeadlessTest, AFreeClockFollowsRealTimeAndCanEndTheProgram) {
  headless::Driver().SetManualClock(false);
  HWND h = Window("free");
  // Read before the timer is set: the timer counts from its own reading of
  // the clock, which a later reading may pass by a millisecond.
  const DWORD nStart = GetTickCount();
  SetTimer(h, 1, 15, nullptr);
  MSG msg;
  // Other messages may arrive before the timer's, so the loop dispatches them until WM_TIMER
  // comes.
  do {
    ASSERT_TRUE(GetMessageA(&msg, nullptr, 0, 0));
    DispatchMessageA(&msg);
  } while (msg.message != WM_TIMER);
  EXPECT_GE(GetTickCount() - nStart, 15u);
  KillTimer(h, 1);
  // Closing after a while, as PLATFORM_HEADLESS_EXIT_AFTER_MS asks.
  headless::Driver().SetExitAfterMs(10);
  while (IsWindow(h) && GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  // DefWindowProcA answers WM_CLOSE by destroying the window and posts no WM_QUIT, so the loop
  // above ends through its IsWindow check.
  EXPECT_FALSE(IsWindow(h));
}

}  // namespace
