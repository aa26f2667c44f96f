/*
 * Drives the host's two windows as the exporter would, finding them by title and giving them the
 * registered progress message, then checks the notes they recorded and the pixels of the bar.
 * Posted notes and repaints wait in the queue, so RunUntilIdle has to run before pixels are read.
 * The JudgeSession test needs no window: a table of session facts goes in, and the exit code and
 * the start of the message are compared.
 */
#include "host/host_windows.h"

#include <gtest/gtest.h>

#include <csignal>

#include "host/export_session.h"
#include "platform/core/user.h"
#include "platform/testing/headless_test_api.h"

namespace host {
namespace {

class HostWindowsTest : public ::testing::Test {
 protected:
  // The platform starts before the windows are made, and RunUntilIdle then works off the messages
  // of their creation, so a test begins with a quiet queue.
  void SetUp() override {
    headless::Start();
    ASSERT_TRUE(m_windows.Create(true));
    headless::RunUntilIdle();
    // Registering the same string gives the same number throughout the session, so this matches
    // the number the windows know.
    m_uNote = RegisterWindowMessageA(kProgressMessage);
  }
  void TearDown() override {
    m_windows.Destroy();
    headless::Reset();
  }
  // What Reelwright does: find the window by its title and post or send.
  void Post(const char* pszTitle, WPARAM w, LPARAM l) {
    HWND h = FindWindowA(nullptr, pszTitle);
    ASSERT_NE(h, nullptr) << pszTitle;
    PostMessageA(h, m_uNote, w, l);
  }
  // Counts fill-coloured pixels along the bar's middle row, with the right edge exclusive. It sees
  // only what is already painted.
  int FilledColumns() {
    const ProgressLayout l = GetProgressLayout();
    const int y = (l.rcBar.top + l.rcBar.bottom) / 2;
    int n = 0;
    for (int x = l.rcBar.left; x < l.rcBar.right; ++x) {
      if (headless::ClientPixel(m_windows.ExportWindow(), x, y) == kBarFillColor) ++n;
    }
    return n;
  }
  HostWindows m_windows;
  UINT m_uNote = 0;
};

TEST_F(HostWindowsTest, ReelwrightFindsBothWindowsByTitle) {
  EXPECT_EQ(FindWindowA(nullptr, kMainWindowTitle), m_windows.MainWindow());
  EXPECT_EQ(FindWindowA(nullptr, kExportWindowTitle), m_windows.ExportWindow());
  EXPECT_FALSE(IsWindowVisible(m_windows.MainWindow()));
  EXPECT_TRUE(IsWindowVisible(m_windows.ExportWindow()));
}

// The bar fills with the percent the export window receives; every note is
// kept in order with the window it came to.
TEST_F(HostWindowsTest, TheBarFollowsThePercentAndTheNotesAreKept) {
  const ProgressLayout l = GetProgressLayout();
  EXPECT_EQ(FilledColumns(), 0);
  Post(kExportWindowTitle, 25, 25);
  headless::RunUntilIdle();
  // Four columns of the bar's width never fill. For a bar 204 wide nInner is 200: 25 percent gives
  // 50 columns, 60 percent gives 120, rounded down.
  const int nInner = l.rcBar.right - l.rcBar.left - 4;
  EXPECT_EQ(FilledColumns(), nInner * 25 / 100);
  Post(kExportWindowTitle, 60, 60);
  headless::RunUntilIdle();
  EXPECT_EQ(FilledColumns(), nInner * 60 / 100);
  EXPECT_EQ(m_windows.Percent(), 60);
  EXPECT_FALSE(m_windows.Finished());
  // On the main window, 838 in both parameters is the finish note, not a percent. SendMessageA has
  // it handled before returning, but the repaint still waits for RunUntilIdle.
  SendMessageA(FindWindowA(nullptr, kMainWindowTitle), m_uNote, 838, 838);
  headless::RunUntilIdle();
  EXPECT_TRUE(m_windows.Finished());
  // Reelwright's finish note comes after a failed export too: only the
  // host's verdict fills the bar.
  EXPECT_EQ(FilledColumns(), nInner * 99 / 100);
  m_windows.ShowVerdict(true);
  headless::RunUntilIdle();
  EXPECT_EQ(FilledColumns(), nInner);
  ASSERT_EQ(m_windows.Notes().size(), 3u);
  EXPECT_TRUE(m_windows.Notes()[0].bExportWindow);
  EXPECT_EQ(m_windows.Notes()[1].wParam, 60u);
  EXPECT_FALSE(m_windows.Notes()[2].bExportWindow);
  EXPECT_TRUE(headless::KeepPng(m_windows.ExportWindow(), "export_window.png"));
}

// A failed export never shows a whole bar, whatever percent came.
TEST_F(HostWindowsTest, AFailedExportNeverShowsAWholeBar) {
  const int nInner = GetProgressLayout().rcBar.right - GetProgressLayout().rcBar.left - 4;
  // This note is only queued, while the SendMessageA below goes straight to the window. The 100
  // percent is therefore handled after the finish note and the failed verdict, and must still be
  // held at 99.
  Post(kExportWindowTitle, 100, 100);
  SendMessageA(FindWindowA(nullptr, kMainWindowTitle), m_uNote, 838, 838);
  m_windows.ShowVerdict(false);
  headless::RunUntilIdle();
  EXPECT_EQ(m_windows.ShownPercent(), 99);
  EXPECT_EQ(FilledColumns(), nInner * 99 / 100);
}

TEST_F(HostWindowsTest, TheStopNoteAndTheCloseButton) {
  bool bCloseAsked = false;
  m_windows.onCloseRequested = [&] { bCloseAsked = true; };
  // 100 with 0 on the main window is the stop note, which must not count as a finish.
  SendMessageA(m_windows.MainWindow(), m_uNote, 100, 0);
  EXPECT_TRUE(m_windows.Stopped());
  EXPECT_FALSE(m_windows.Finished());
  // Closing the export window asks to stop; the window stays for the answer.
  SendMessageA(m_windows.ExportWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(bCloseAsked);
  EXPECT_TRUE(IsWindow(m_windows.ExportWindow()));
}

TEST(JudgeSession, ExitsZeroOnlyWhenEverythingSaysDone) {
  struct Case {
    SessionFacts facts;
    int code;
    const char* start;
  };
  SessionFacts done;
  done.bFinishNote = true;
  done.nExitCode = 0;
  done.nOutputSize = 1000;
  // Changes a copy of the good session, so each case differs from it only in the fields it sets.
  auto with = [&](auto change) {
    SessionFacts f = done;
    change(f);
    return f;
  };
  const Case cases[] = {
      {done, 0, "exported /o.mpg"},
      {with([](SessionFacts& f) { f.bFinishNote = false; }), 1, "export failed: Reelwright ended without"},
      {with([](SessionFacts& f) { f.nExitCode = 1; }), 1, "export failed: Reelwright exited with status 1"},
      {with([](SessionFacts& f) { f.nOutputSize = 0; }), 1, "export failed: Reelwright reported the export done"},
      {with([](SessionFacts& f) { f.nOutputSize = -1; }), 1, "export failed: Reelwright reported the export done"},
      {with([](SessionFacts& f) { f.bStopNote = true; }), 1, "export failed: Reelwright stopped the export"},
      {with([](SessionFacts& f) {
         f.nExitCode = -1;
         f.nSignal = 9;
       }),
       1, "export failed: Reelwright was ended by signal 9"},
      {with([](SessionFacts& f) {
         // An interruption outranks the stop note in the message. The code is 130, the shell's 128
         // + 2 for SIGINT, with nInterruptSignal left at its default.
         f.bInterrupted = true;
         f.bFinishNote = false;
         f.bStopNote = true;
         f.nOutputSize = -1;
       }),
       130, "export interrupted: Reelwright stopped and no video was written"},
      {with([](SessionFacts& f) {
         f.bRefused = true;
         f.bFinishNote = false;
         f.nExitCode = 1;
       }),
       1, "export failed: Reelwright refused the job"},
      {with([](SessionFacts& f) {
         // 128 + 15, the number of SIGTERM, gives 143.
         f.bInterrupted = true;
         f.nInterruptSignal = SIGTERM;
         f.bFinishNote = false;
         f.nOutputSize = -1;
       }),
       143, "export ended by SIGTERM: Reelwright stopped and no video was written"},
      // Reelwright's own reason stands in for how it ended.
      {with([](SessionFacts& f) {
         f.nExitCode = 1;
         f.strFailure = "/o.mpg: no sound in /a.png";
       }),
       1, "export failed: /o.mpg: no sound in /a.png"},
      {with([](SessionFacts& f) {
         f.bFinishNote = false;
         f.strFailure = "/o.mpg: disk full";
       }),
       1, "export failed: /o.mpg: disk full"},
      {with([](SessionFacts& f) {
         // Here strFailure does not replace the message, as it does in the two cases above: the
         // interruption still leads.
         f.bInterrupted = true;
         f.bFinishNote = false;
         f.nOutputSize = -1;
         f.strFailure = "/o.mpg: stopped";
       }),
       130, "export interrupted"},
      // Finished just before the request came: the file is good.
      {with([](SessionFacts& f) { f.bInterrupted = true; }), 0, "exported"},
  };
  for (const Case& c : cases) {
    std::string strLine;
    EXPECT_EQ(JudgeSession(c.facts, "/o.mpg", strLine), c.code) << c.start;
    EXPECT_EQ(strLine.rfind(c.start, 0), 0u) << strLine;
  }
}

}  // namespace
}  // namespace host
